// CssRule: a list of selectors joined with a list of declarations. A rule is
// a small record in its style sheet's arena, laid out with its lists (in
// source order); a rule whose declarations lie next to each other just
// before it views them as one run instead of a list of pointers to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>

#include "model/arena.h"
#include "model/declaration.h"
#include "model/selector.h"

namespace cssfilter {

// A rule's declarations in source order, as borrowed pointers: either a list
// of pointers or a run of declarations that lie one after the other.
class RuleDeclarations {
  public:
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = const Declaration*;
        using difference_type = std::ptrdiff_t;
        using pointer = const Declaration* const*;
        using reference = const Declaration*;

        Iterator() = default;
        Iterator(const Declaration* const* list, const Declaration* run) : list_(list), run_(run) {}
        const Declaration* operator*() const { return list_ != nullptr ? *list_ : run_; }
        Iterator& operator++() {
            if (list_ != nullptr) {
                ++list_;
            } else {
                run_ = RuleDeclarations::step(run_, 1);
            }
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return list_ == other.list_ && run_ == other.run_; }
        bool operator!=(const Iterator& other) const { return !(*this == other); }

      private:
        const Declaration* const* list_ = nullptr;
        const Declaration* run_ = nullptr;
    };

    RuleDeclarations() = default;
    // A list of pointers (null entries are kept).
    explicit RuleDeclarations(Span<const Declaration* const> list)
        : list_(list.begin()), size_(list.size()) {}
    // `count` declarations made one right after the other from `first` on.
    RuleDeclarations(const Declaration* first, std::size_t count) : run_(first), size_(count) {}

    Iterator begin() const { return list_ != nullptr ? Iterator(list_, nullptr) : Iterator(nullptr, run_); }
    Iterator end() const {
        return list_ != nullptr ? Iterator(list_ + size_, nullptr) : Iterator(nullptr, step(run_, size_));
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Declaration* operator[](std::size_t index) const {
        return list_ != nullptr ? list_[index] : step(run_, index);
    }
    // The list of pointers, or null for a run.
    const Declaration* const* list() const { return list_; }

  private:
    // The declaration `count` places after `at` in its run (the run's end
    // for count places past its last one). The run lies in one chunk of the
    // arena, whose bytes hold the declarations one after the other.
    static const Declaration* step(const Declaration* at, std::size_t count) {
        if (at == nullptr) return at;
        const char* bytes = reinterpret_cast<const char*>(at) + count * sizeof(Declaration);
        return std::launder(reinterpret_cast<const Declaration*>(bytes));
    }

    const Declaration* const* list_ = nullptr;
    const Declaration* run_ = nullptr;
    std::size_t size_ = 0;
};

// A rule is laid out in one piece of its arena: what its declarations are
// (the run itself, made just before, or a list of their pointers), then the
// rule's two counts, then its selectors' pointers. So a rule of one selector
// and a run of declarations takes three words beyond the declarations.
class alignas(alignof(const Selector*)) CssRule {
  public:
    // A new rule in `arena` with a copy of the selectors' pointers and the
    // declarations: when each lies right after the one before and the rule
    // can be laid right after the last, the rule views them as a run, else
    // it takes a copy of their pointers. Throws std::bad_alloc when the
    // arena refuses, std::length_error for 2 G declarations or more.
    static const CssRule* make(Arena& arena, Span<const Selector* const> selectors,
                               Span<const Declaration* const> declarations);
    CssRule(const CssRule&) = delete;
    CssRule& operator=(const CssRule&) = delete;

    // True when any non-null selector matches the query; false for a null query.
    bool matches(const Selector* query) const;

    Span<const Selector* const> selectors() const;
    RuleDeclarations declarations() const;

  private:
    // The top bit of declarationWord_ tells a run of declarations from a
    // list of pointers; the other bits count them.
    static constexpr std::uint32_t kRun = 0x80000000u;

    CssRule(std::uint32_t selectorCount, std::uint32_t declarationWord)
        : selectorCount_(selectorCount), declarationWord_(declarationWord) {}
    // The rule made at `at` (room for it and its selectors' pointers).
    static const CssRule* placeAt(void* at, Span<const Selector* const> selectors,
                                  std::uint32_t declarationWord);

    std::uint32_t selectorCount_;
    std::uint32_t declarationWord_;
};

}  // namespace cssfilter
