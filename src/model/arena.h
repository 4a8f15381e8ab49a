// Arena: the memory of one call's object model. Objects are laid one after
// the other in large chunks taken from the heap and are never freed one by
// one: the whole arena goes when its owner does, and a mark taken earlier
// gives back everything allocated after it (error recovery drops a partial
// rule that way). Only trivially destructible objects live here, so nothing
// has to run when memory is given back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory_resource>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

#include "vocab/ascii_text.h"
#include "vocab/invariant.h"

namespace cssfilter {

// A chunk's header, followed by its room (arena.cpp).
struct ArenaChunk;

class Arena final : public std::pmr::memory_resource {
  public:
    // The default first chunk's size; a later chunk is an eighth of what the
    // arena holds by then, at least kFirstChunk and at most kLargestChunk, so
    // that the room left unused at the end stays small against the whole
    // while the number of chunks grows slowly. An arena with a smaller first
    // chunk doubles what it holds until it reaches kFirstChunk. A request
    // larger than that gets a chunk of its own size.
    static constexpr std::size_t kFirstChunk = 32 * 1024;
    static constexpr std::size_t kLargestChunk = 1024 * 1024;
    static constexpr std::size_t kSmallestChunk = 4 * 1024;

    // A first chunk for the memory of a text of `textBytes` bytes: a quarter
    // of it in whole kSmallestChunk units, from kSmallestChunk to
    // kFirstChunk, so that a small text does not pay for a large chunk.
    static constexpr std::size_t firstChunkFor(std::size_t textBytes) {
        const std::size_t quarter = textBytes / 4;
        if (quarter >= kFirstChunk) return kFirstChunk;
        const std::size_t rounded = (quarter + kSmallestChunk - 1) / kSmallestChunk * kSmallestChunk;
        return rounded < kSmallestChunk ? kSmallestChunk : rounded;
    }

    // `limit` caps the bytes the arena may take from the heap (chunks and
    // their headers together); a request beyond it fails like an exhausted
    // heap. `firstChunk` (at most kFirstChunk) is the size of the first
    // chunk, headers included. Nothing is taken before the first allocation.
    explicit Arena(std::size_t limit = std::numeric_limits<std::size_t>::max(),
                   std::size_t firstChunk = kFirstChunk)
        : limit_(limit), firstChunk_(firstChunk < kFirstChunk ? firstChunk : kFirstChunk) {}
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    // Frees every chunk.
    ~Arena() override;

    // `size` bytes aligned to `alignment` (a power of two, at most that of
    // std::max_align_t), valid until a rewind past them, reset() or the end
    // of the arena. Throws std::bad_alloc when the heap or the limit refuses;
    // the arena is then as it was.
    void* allocateBytes(std::size_t size, std::size_t alignment) {
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(next_);
        const std::uintptr_t aligned = (at + (alignment - 1)) & ~static_cast<std::uintptr_t>(alignment - 1);
        const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(end_);
        if (next_ == nullptr || aligned > end || size > end - aligned)
            return allocateInNewChunk(size, alignment);
        next_ = reinterpret_cast<char*>(aligned + size);
        return reinterpret_cast<void*>(aligned);
    }

    // A new T made from the arguments; the arena never runs its destructor.
    template <class T, class... Args>
    T* make(Args&&... args) {
        static_assert(std::is_trivially_destructible_v<T>, "arena objects are never destroyed");
        return new (allocateBytes(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
    }

    // Room for `count` objects of type T, not constructed (T must be
    // trivially destructible and trivially constructible, or the caller
    // constructs them); null for 0.
    template <class T>
    T* allocateArray(std::size_t count) {
        static_assert(std::is_trivially_destructible_v<T>, "arena objects are never destroyed");
        if (count == 0) return nullptr;
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(allocateBytes(count * sizeof(T), alignof(T)));
    }

    // A copy of the text followed by a NUL; the view leaves the NUL out.
    std::string_view copyText(std::string_view text) {
        char* copy = static_cast<char*>(allocateBytes(text.size() + 1, 1));
        copyBytes(copy, text.data(), text.size());
        copy[text.size()] = '\0';
        return std::string_view(copy, text.size());
    }

    // A position in the arena: what was allocated before it stays when the
    // arena is rewound to it.
    struct Mark {
        ArenaChunk* chunk = nullptr;
        char* next = nullptr;
    };
    Mark mark() const { return Mark{current_, next_}; }
    // Gives back everything allocated since `mark` (taken from this arena,
    // and not invalidated by an earlier rewind to a point before it or a
    // reset). The chunks begun after the mark are freed, except one that is
    // kept to serve the next requests, so that a rule dropped at a chunk's
    // edge does not free and take a chunk each time.
    void rewind(const Mark& mark) noexcept;
    // Gives back everything; the first chunk is kept for reuse.
    void reset() noexcept { rewind(Mark{}); }

    // Bytes taken from the heap (chunks and their headers) at this moment.
    std::size_t reservedBytes() const { return reserved_; }
    std::size_t chunkCount() const;

  private:
    void* do_allocate(std::size_t size, std::size_t alignment) override {
        return allocateBytes(size, alignment);
    }
    // Memory goes back only with a rewind or the arena: containers that free
    // their old storage leave it in place.
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    void* allocateInNewChunk(std::size_t size, std::size_t alignment);
    void freeChunksAfter(ArenaChunk* last) noexcept;
    // True when `mark` lies at or before the current position, in a chunk
    // still in use: a mark the arena can rewind to.
    bool reaches(const Mark& mark) const noexcept;

    ArenaChunk* first_ = nullptr;
    ArenaChunk* current_ = nullptr;
    char* next_ = nullptr;  // free room of the current chunk
    char* end_ = nullptr;
    std::size_t reserved_ = 0;
    std::size_t limit_;
    std::size_t firstChunk_;
};

// A run of arena objects: a pointer and a count (below 4 G), borrowed from
// the arena.
template <class T>
class Span {
  public:
    Span() = default;
    Span(T* data, std::size_t size) : data_(data), size_(static_cast<std::uint32_t>(size)) {
        CSSF_ASSERT(size <= std::numeric_limits<std::uint32_t>::max());
    }
    // A span of U is also one of const U.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U (*)[], T (*)[]>>>
    Span(const Span<U>& other) : Span(other.begin(), other.size()) {}

    T* begin() const { return data_; }
    T* end() const { return data_ + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t index) const { return data_[index]; }
    T& back() const { return data_[size_ - 1]; }

  private:
    T* data_ = nullptr;
    std::uint32_t size_ = 0;
};

// A list that grows in the arena it names: full storage is replaced by a
// copy twice the size (the old storage stays in the arena until it is
// rewound or ends). Elements are plain values, usually borrowed pointers.
template <class T>
class ArenaList {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "arena lists hold plain values");

  public:
    // Room for `capacity` elements from the start. Throws std::bad_alloc
    // when the arena refuses.
    explicit ArenaList(Arena& arena, std::size_t capacity = 0)
        : arena_(&arena), data_(arena.allocateArray<T>(capacity)), capacity_(capacity) {}

    // Appends the value; throws std::bad_alloc (the list unchanged) when the
    // arena cannot grow it.
    void append(T value) {
        if (size_ == capacity_) grow();
        data_[size_++] = value;
    }

    // The elements as they are now, borrowed from the arena (the list
    // object may go; a later append may move the list elsewhere).
    Span<T> elements() const { return Span<T>(data_, size_); }
    T* begin() const { return data_; }
    T* end() const { return data_ + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t index) const { return data_[index]; }
    T& back() const { return data_[size_ - 1]; }

  private:
    void grow() {
        if (capacity_ >= 0x40000000u) throw std::bad_alloc();
        const std::size_t capacity = capacity_ == 0 ? 4 : 2 * capacity_;
        T* grown = arena_->allocateArray<T>(capacity);
        if (size_ != 0) std::memcpy(static_cast<void*>(grown), data_, size_ * sizeof(T));
        data_ = grown;
        capacity_ = capacity;
    }

    Arena* arena_;
    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace cssfilter
