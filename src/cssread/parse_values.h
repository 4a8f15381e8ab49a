// ParseValues: owns the model objects that stand on the parse stack
// (selectors, selector lists, the declaration-list placeholder, a finished
// rule) until an action moves them on. The stack holds only borrowed
// pointers, so whatever error recovery pops, or an exception leaves behind,
// is destroyed here at the latest when the parse ends.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <variant>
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
    template <class T>
    void* adopt(std::unique_ptr<T> object) {
        if (object == nullptr) return nullptr;
        void* address = object.get();
        entries_.emplace_back(std::move(object));
        return address;
    }

    // The registered object of type T at that address, still owned here;
    // null when there is none.
    template <class T>
    T* borrow(void* value) const {
        const std::size_t index = find<T>(value);
        return index == kNone ? nullptr : std::get<std::unique_ptr<T>>(entries_[index]).get();
    }

    // Hands the registered object of type T at that address over to the
    // caller; null when there is none.
    template <class T>
    std::unique_ptr<T> take(void* value) {
        const std::size_t index = find<T>(value);
        if (index == kNone) return nullptr;
        std::unique_ptr<T> object = std::move(std::get<std::unique_ptr<T>>(entries_[index]));
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
        return object;
    }

    // Destroys the registered object at that address, whatever its type;
    // anything else (a text, null) is left alone.
    void discard(void* value) noexcept;

    void clear() noexcept;
    std::size_t size() const { return entries_.size(); }

  private:
    using Entry = std::variant<std::unique_ptr<Selector>, std::unique_ptr<SelectorList>,
                               std::unique_ptr<DeclarationList>, std::unique_ptr<CssRule>>;

    static void* addressOf(const Entry& entry) {
        return std::visit([](const auto& object) -> void* { return object.get(); }, entry);
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The index of the entry at that address, or kNone. Searches from the most
    // recent entry: values are taken soon after they are made.
    std::size_t indexOf(void* value) const {
        if (value == nullptr) return kNone;
        for (std::size_t index = entries_.size(); index > 0; --index)
            if (addressOf(entries_[index - 1]) == value) return index - 1;
        return kNone;
    }
    // The same, and only when the entry holds a T.
    template <class T>
    std::size_t find(void* value) const {
        const std::size_t index = indexOf(value);
        return index != kNone && std::holds_alternative<std::unique_ptr<T>>(entries_[index]) ? index : kNone;
    }

    std::vector<Entry> entries_;
};

}  // namespace cssfilter
