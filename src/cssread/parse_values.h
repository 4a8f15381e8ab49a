// ParseValues: owns the model objects that stand on the parse stack
// (selectors, selector lists, the declaration-list placeholder, a finished
// rule) until an action moves them on. The stack holds only borrowed
// pointers, so whatever error recovery pops, or an exception leaves behind,
// is destroyed here at the latest when the parse ends.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "model/css_rule.h"
#include "model/declaration.h"
#include "model/selector.h"

namespace cssfilter {

class ParseValues {
  public:
    ParseValues() = default;
    ParseValues(const ParseValues&) = delete;
    ParseValues& operator=(const ParseValues&) = delete;
    // Destroys what is left, the most recently adopted first.
    ~ParseValues() { clear(); }

    // Registers the object; returns its address for the stack (null for null).
    // Throws std::bad_alloc (the object is destroyed then) when the registry
    // cannot grow.
    template <class T>
    void* adopt(std::unique_ptr<T> object) {
        if (object == nullptr) return nullptr;
        entries_.push_back({object.get(), kindOf<T>()});
        return object.release();
    }

    // The registered object of type T at that address, still owned here;
    // null when there is none.
    template <class T>
    T* borrow(void* value) const {
        return find<T>(value) == kNone ? nullptr : static_cast<T*>(value);
    }

    // Hands the registered object of type T at that address over to the
    // caller; null when there is none.
    template <class T>
    std::unique_ptr<T> take(void* value) {
        const std::size_t index = find<T>(value);
        if (index == kNone) return nullptr;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
        return std::unique_ptr<T>(static_cast<T*>(value));
    }

    // Destroys the registered object at that address, whatever its type;
    // anything else (a text, null) is left alone.
    void discard(void* value) noexcept;

    void clear() noexcept;
    std::size_t size() const { return entries_.size(); }

  private:
    enum class Kind : unsigned char { selector, selectorList, declarationList, rule };

    // The registry records each object's address and type; the object itself
    // is owned through the record (destroy).
    struct Entry {
        void* object;
        Kind kind;
    };

    template <class T>
    static constexpr Kind kindOf() {
        static_assert(std::is_same_v<T, Selector> || std::is_same_v<T, SelectorList> ||
                          std::is_same_v<T, DeclarationList> || std::is_same_v<T, CssRule>,
                      "the parse stack holds selectors, selector lists, declaration lists and rules");
        if constexpr (std::is_same_v<T, Selector>) return Kind::selector;
        if constexpr (std::is_same_v<T, SelectorList>) return Kind::selectorList;
        if constexpr (std::is_same_v<T, DeclarationList>) return Kind::declarationList;
        return Kind::rule;
    }

    static void destroy(const Entry& entry) noexcept;

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The index of the entry at that address, or kNone. Searches from the most
    // recent entry: values are taken soon after they are made.
    std::size_t indexOf(const void* value) const {
        if (value == nullptr) return kNone;
        for (std::size_t index = entries_.size(); index > 0; --index)
            if (entries_[index - 1].object == value) return index - 1;
        return kNone;
    }
    // The same, and only when the entry holds a T.
    template <class T>
    std::size_t find(const void* value) const {
        const std::size_t index = indexOf(value);
        return index != kNone && entries_[index].kind == kindOf<T>() ? index : kNone;
    }

    std::vector<Entry> entries_;
};

}  // namespace cssfilter
