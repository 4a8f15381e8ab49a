// ParsePool: the registry of the heap blocks one parse allocates (the
// scanner's buffer and state record, grown parser stacks, value texts). It is
// made per parse and frees whatever is still registered when it is destroyed,
// so repeated imports keep memory flat.
#pragma once

#include <cstddef>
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
    // Searches the registry from its start; a registered block is removed
    // (later entries keep their order) and freed. Null and addresses that are
    // not registered are left alone.
    void release(void* block);
    // Frees every registered block, the most recently registered first.
    void releaseAll();

    std::size_t blockCount() const { return blocks_.size(); }

  private:
    std::vector<void*> blocks_;
};

}  // namespace cssfilter
