#include "cssread/parse_pool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace cssfilter {

ParsePool::~ParsePool() {
    releaseAll();
}

void* ParsePool::allocate(std::size_t size) {
    if (size == 0) return nullptr;
    void* block = std::malloc(size);
    if (block == nullptr) throw std::bad_alloc();
    try {
        blocks_.push_back(block);
    } catch (...) {
        std::free(block);
        throw;
    }
    return block;
}

char* ParsePool::duplicate(const char* text) {
    if (text == nullptr) return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(allocate(size));
    std::memcpy(copy, text, size);
    return copy;
}

char* ParsePool::textRoomInNewBlock(std::size_t length) {
    const std::size_t size = length + 1;
    // A text longer than a quarter block gets its own block, so that the room
    // left in the current one is not given up for it.
    const bool own = size > kTextBlock / 4;
    const std::size_t blockSize = own ? size : kTextBlock;
    char* room = static_cast<char*>(std::malloc(blockSize));
    if (room == nullptr) throw std::bad_alloc();
    try {
        textBlocks_.push_back(room);
    } catch (...) {
        std::free(room);
        throw;
    }
    if (!own) {
        textNext_ = room + size;
        textFree_ = blockSize - size;
    }
    room[length] = '\0';
    return room;
}

void ParsePool::release(void* block) {
    if (block == nullptr) return;
    const auto found = std::find(blocks_.begin(), blocks_.end(), block);
    if (found == blocks_.end()) return;
    blocks_.erase(found);
    std::free(block);
}

void ParsePool::releaseAll() {
    while (!blocks_.empty()) {
        std::free(blocks_.back());
        blocks_.pop_back();
    }
    while (!textBlocks_.empty()) {
        std::free(textBlocks_.back());
        textBlocks_.pop_back();
    }
    textNext_ = nullptr;
    textFree_ = 0;
}

}  // namespace cssfilter
