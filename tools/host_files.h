// What the commands share: reading a whole file, and movable blocks that the
// tool hands to the filter or receives from it.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/win32.h"

namespace cssfilter::tool {

// The bytes of the file at `path`; false (after telling standard error) when
// it cannot be read.
bool readWholeFile(const char* path, std::vector<char>& bytes);

// An owned movable block, freed when it goes out of scope.
class MovableBlock {
  public:
    explicit MovableBlock(HGLOBAL handle = nullptr) : handle_(handle) {}
    ~MovableBlock() {
        if (handle_ != nullptr) GlobalFree(handle_);
    }
    MovableBlock(const MovableBlock&) = delete;
    MovableBlock& operator=(const MovableBlock&) = delete;
    MovableBlock(MovableBlock&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }

    // A new block holding a copy of `bytes` (one zero byte when empty); an
    // empty MovableBlock when the allocation fails.
    static MovableBlock copyOf(const std::vector<char>& bytes);

    HGLOBAL handle() const { return handle_; }
    // The address a filter call writes a new handle through.
    HGLOBAL* receive() { return &handle_; }
    // A copy of the block's bytes (GlobalSize of them).
    std::vector<char> contents() const;

  private:
    HGLOBAL handle_;
};

}  // namespace cssfilter::tool
