#include "model/arena.h"

#include <algorithm>

namespace cssfilter {

// Each chunk starts with this header; its room follows it.
struct ArenaChunk {
    ArenaChunk* next;
    std::size_t size;  // bytes of room after the header

    char* room() { return reinterpret_cast<char*>(this + 1); }
    char* roomEnd() { return room() + size; }
};

namespace {

constexpr std::size_t kHeader = sizeof(ArenaChunk);

void freeChunk(ArenaChunk* chunk) noexcept {
    ::operator delete(static_cast<void*>(chunk));
}

}  // namespace

Arena::~Arena() {
    freeChunksAfter(nullptr);
}

std::size_t Arena::chunkCount() const {
    std::size_t count = 0;
    for (const ArenaChunk* chunk = first_; chunk != nullptr; chunk = chunk->next) ++count;
    return count;
}

// Frees the chunks after `last` (every chunk for null) and cuts the chain
// there.
void Arena::freeChunksAfter(ArenaChunk* last) noexcept {
    ArenaChunk* chunk = last == nullptr ? first_ : last->next;
    while (chunk != nullptr) {
        ArenaChunk* following = chunk->next;
        reserved_ -= kHeader + chunk->size;
        freeChunk(chunk);
        chunk = following;
    }
    if (last == nullptr) {
        first_ = nullptr;
    } else {
        last->next = nullptr;
    }
}

// The current chunk is full: the request goes to the spare chunk after it
// when it fits there, else to a new chunk that follows the current one (a
// spare too small for the request is freed first).
void* Arena::allocateInNewChunk(std::size_t size, std::size_t alignment) {
    if (alignment > alignof(std::max_align_t) || (alignment & (alignment - 1)) != 0) throw std::bad_alloc();
    if (size > std::numeric_limits<std::size_t>::max() - kHeader - alignment) throw std::bad_alloc();
    const std::size_t needed = size + alignment - 1;

    ArenaChunk* spare = current_ == nullptr ? first_ : current_->next;
    if (spare == nullptr || spare->size < needed) {
        if (spare != nullptr) {
            if (current_ == nullptr) {
                freeChunksAfter(nullptr);
            } else {
                freeChunksAfter(current_);
            }
        }
        // Below kFirstChunk the arena doubles; from there on a chunk is an
        // eighth of the whole.
        const std::size_t growing = std::max(firstChunk_, std::min(reserved_, kFirstChunk));
        const std::size_t regular = std::max(growing, std::min(reserved_ / 8, kLargestChunk));
        const std::size_t bytes = std::max(regular, needed + kHeader);
        if (bytes > limit_ || reserved_ > limit_ - bytes) throw std::bad_alloc();
        spare = static_cast<ArenaChunk*>(::operator new(bytes));
        spare->next = nullptr;
        spare->size = bytes - kHeader;
        reserved_ += bytes;
        if (current_ == nullptr) {
            first_ = spare;
        } else {
            current_->next = spare;
        }
    }
    current_ = spare;
    next_ = spare->room();
    end_ = spare->roomEnd();
    void* block = allocateBytes(size, alignment);
    return block;
}

// Marks nest: a rewind goes back to a mark taken before the current
// position and not given back since.
bool Arena::reaches(const Mark& mark) const noexcept {
    if (mark.chunk == nullptr) return true;
    for (const ArenaChunk* chunk = first_; chunk != nullptr; chunk = chunk->next) {
        const bool inChunk = mark.next >= mark.chunk->room() && mark.next <= mark.chunk->roomEnd();
        if (chunk == mark.chunk) return inChunk && (chunk != current_ || mark.next <= next_);
        if (chunk == current_) return false;
    }
    return false;
}

void Arena::rewind(const Mark& mark) noexcept {
    CSSF_ASSERT(reaches(mark));
    if (mark.chunk == nullptr) {
        // Back to the start: the first chunk becomes the current one.
        current_ = first_;
        next_ = first_ == nullptr ? nullptr : first_->room();
        end_ = first_ == nullptr ? nullptr : first_->roomEnd();
    } else {
        current_ = mark.chunk;
        next_ = mark.next;
        end_ = mark.chunk->roomEnd();
    }
    // Keep the chunk after the current one as the spare, free the rest.
    if (current_ != nullptr && current_->next != nullptr) freeChunksAfter(current_->next);
}

}  // namespace cssfilter
