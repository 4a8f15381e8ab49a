/*
 * Reads whole files in binary mode and copies bytes into and out of movable global memory, holding
 * each lock only for the length of one copy.
 */
#include "host_files.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace cssfilter::tool {

bool readWholeFile(const char* path, std::vector<char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cssfilter: cannot read %s\n", path);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

MovableBlock MovableBlock::copyOf(const std::vector<char>& bytes) {
    // A movable block of size zero would come back discarded and could not be locked, so empty
    // input asks for one byte.
    MovableBlock block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.empty() ? 1 : bytes.size()));
    if (block.handle_ != nullptr && !bytes.empty()) {
        std::memcpy(GlobalLock(block.handle_), bytes.data(), bytes.size());
        GlobalUnlock(block.handle_);
    }
    return block;
}

std::vector<char> MovableBlock::contents() const {
    std::vector<char> bytes;
    if (handle_ == nullptr) return bytes;
    // GlobalSize may exceed the size first requested, so the copy can be longer than the original
    // bytes.
    bytes.resize(GlobalSize(handle_));
    if (!bytes.empty()) {
        std::memcpy(bytes.data(), GlobalLock(handle_), bytes.size());
        GlobalUnlock(handle_);
    }
    return bytes;
}

}  // namespace cssfilter::tool
