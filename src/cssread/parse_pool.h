// ParsePool: the registry of the heap blocks one parse allocates (grown
// parser stacks), and the store of the parse's value texts. It is made per
// parse and frees whatever is still registered, and every text, when it is
// destroyed, so repeated imports keep memory flat. The texts only carry token
// texts up the parse stack to the action that uses them (the model copies
// what it keeps), so they can all be given back whenever the parse stands
// between two rules.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "model/arena.h"
#include "vocab/ascii_text.h"

namespace cssfilter {

class ParsePool {
  public:
    // The texts' first chunk takes `firstTextChunk` bytes (see Arena).
    explicit ParsePool(std::size_t firstTextChunk = Arena::kFirstChunk)
        : texts_(static_cast<std::size_t>(-1), firstTextChunk) {}
    ParsePool(const ParsePool&) = delete;
    ParsePool& operator=(const ParsePool&) = delete;
    // Frees every block still registered (releaseAll).
    ~ParsePool();

    // A registered block of `size` bytes; null for size 0. Throws
    // std::bad_alloc when the heap refuses (nothing is registered then).
    void* allocate(std::size_t size);
    // A registered copy of the NUL-terminated text, NUL included; null for
    // null. Throws std::bad_alloc when the heap refuses.
    char* duplicate(const char* text);
    // A copy of the `length` bytes at `text` followed by a NUL, valid until
    // releaseTexts, releaseAll or the pool's end. Texts are laid one after
    // the other in the chunks of an arena, so the thousands of small texts
    // of a parse cost a few heap blocks. A text is not a registered block:
    // release leaves it alone. The copy remembers where it came from
    // (originOf). Throws std::bad_alloc when the heap refuses.
    char* copyText(const char* text, std::size_t length) {
        char* copy = room(length, Origin{text, length});
        copyBytes(copy, text, length);
        return copy;
    }
    // Room for a text of `length` bytes in the same store, its NUL already
    // written after them; the caller fills the bytes, which come from no
    // one place (originOf gives null).
    char* textRoom(std::size_t length) { return room(length, Origin{nullptr, 0}); }
    // Where a text of this pool (copyText or textRoom) was copied from:
    // the bytes it is a copy of, or a null view for a text made in place.
    static std::string_view originOf(const char* text) {
        Origin origin;
        std::memcpy(&origin, text - sizeof origin, sizeof origin);
        return std::string_view(origin.text, origin.length);
    }
    // Gives back every text; their first chunk stays for the next ones.
    void releaseTexts() noexcept { texts_.reset(); }
    // The arena the texts lie in, for other small things that live no
    // longer than they do (until releaseTexts).
    Arena& texts() { return texts_; }
    // Searches the registry from its start; a registered block is removed
    // (later entries keep their order) and freed. Null and addresses that are
    // not registered are left alone.
    void release(void* block);
    // Frees every registered block, the most recently registered first, then
    // gives back every text.
    void releaseAll();

    std::size_t blockCount() const { return blocks_.size(); }
    // Heap blocks holding texts.
    std::size_t textBlockCount() const { return texts_.chunkCount(); }

  private:
    // Written just before each text's bytes (unaligned).
    struct Origin {
        const char* text;
        std::size_t length;
    };
    char* room(std::size_t length, Origin origin) {
        if (length > static_cast<std::size_t>(-1) - 1 - sizeof origin) throw std::bad_alloc();
        char* header = static_cast<char*>(texts_.allocateBytes(sizeof origin + length + 1, 1));
        std::memcpy(header, &origin, sizeof origin);
        char* text = header + sizeof origin;
        text[length] = '\0';
        return text;
    }

    std::vector<void*> blocks_;
    Arena texts_;
};

}  // namespace cssfilter
