/*
 * Hands out malloc blocks and records each in blocks_, so that a block not released singly is
 * freed by releaseAll(), at the latest on destruction.
 */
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
    // Recording the block can itself throw; the pool doesn't own it yet, so it must be freed here
    // or it would leak.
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

void ParsePool::release(void* block) {
    if (block == nullptr) return;
    // A linear search; a pointer not recorded here is left alone.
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
    texts_.reset();
}

}  // namespace cssfilter
