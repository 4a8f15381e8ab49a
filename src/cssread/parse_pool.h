// ParsePool: the registry of the heap blocks one parse allocates (grown
// parser stacks), and the store of the parse's value texts. It is made per
// parse and frees whatever is still registered, and every text, when it is
// destroyed, so repeated imports keep memory flat.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

namespace cssfilter {

class ParsePool {
  public:
    ParsePool() = default;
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
    // releaseAll or the pool's end. Texts are laid one after the other in
    // text blocks of kTextBlock bytes (a longer text gets a block of its own),
    // so the thousands of small texts of a parse cost a few heap blocks. A
    // text is not a registered block: release leaves it alone. Throws
    // std::bad_alloc when the heap refuses.
    char* copyText(const char* text, std::size_t length) {
        char* copy = textRoom(length);
        if (length != 0) std::memcpy(copy, text, length);
        return copy;
    }
    // Room for a text of `length` bytes in the same store, its NUL already
    // written after them; the caller fills the bytes.
    char* textRoom(std::size_t length) {
        if (length >= textFree_) return textRoomInNewBlock(length);
        char* room = textNext_;
        textNext_ += length + 1;
        textFree_ -= length + 1;
        room[length] = '\0';
        return room;
    }
    // Searches the registry from its start; a registered block is removed
    // (later entries keep their order) and freed. Null and addresses that are
    // not registered are left alone.
    void release(void* block);
    // Frees every registered block, the most recently registered first, then
    // every text block.
    void releaseAll();

    std::size_t blockCount() const { return blocks_.size(); }
    std::size_t textBlockCount() const { return textBlocks_.size(); }

    static constexpr std::size_t kTextBlock = 16384;

  private:
    char* textRoomInNewBlock(std::size_t length);

    std::vector<void*> blocks_;
    std::vector<void*> textBlocks_;
    char* textNext_ = nullptr;  // free room of the newest text block
    std::size_t textFree_ = 0;
};

}  // namespace cssfilter
