// Selectors: known by their text form; matching is exact, case-sensitive
// comparison of texts against a query selector (a simple selector whose name
// is the style name asked about). Selectors are small records in their style
// sheet's arena: their texts lie there too, and nothing destroys them one by
// one (the destructors are trivial and protected).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/arena.h"
#include "vocab/ascii_text.h"

namespace cssfilter {

enum class SelectorKind : int {
    None = 0,  // the abstract base; never instantiated
    Simple = 1,
    Universal = 2,
    Class = 3,
    Contextual = 4,
};

class Selector {
  public:
    Selector(const Selector&) = delete;
    Selector& operator=(const Selector&) = delete;

    // The selector's text form, as a new string.
    std::string text() const;
    // False for a null query.
    virtual bool matches(const Selector* query) const = 0;
    virtual SelectorKind kind() const { return SelectorKind::None; }
    // The texts T for which matches(simple selector named T) is true; a style
    // sheet indexes its rules by them. Duplicates are allowed.
    std::vector<std::string> matchTexts() const;

    // The length of text().
    virtual std::size_t textSize() const = 0;
    // Appends text() to `out`.
    virtual void appendText(std::string& out) const = 0;
    // True when text() equals `other` byte for byte.
    virtual bool textEquals(std::string_view other) const = 0;
    // The text that text() copies, or none when text() is built from parts.
    virtual std::optional<std::string_view> storedText() const { return std::nullopt; }
    // Adds text() to `hasher` piece by piece, so the text is hashed without
    // being built.
    virtual void hashText(KeyedHasher& hasher) const = 0;
    // Appends keyedHash(key, text) of each of matchTexts() to `hashes`, in
    // order, without building the texts.
    virtual void appendMatchTextHashes(HashKey key, std::vector<std::uint32_t>& hashes) const;
    // Appends each of matchTexts() to `texts` in order, and the offset in
    // `texts` where each one ends to `ends`.
    virtual void appendMatchTexts(std::string& texts, std::vector<std::size_t>& ends) const;

  protected:
    Selector() = default;
    ~Selector() = default;
};

// True when the texts of the two selectors are equal byte for byte; neither
// text is built when one of them is stored.
bool sameText(const Selector& first, const Selector& second);

// A selector list being gathered in an arena; a rule or a contextual
// selector takes its elements. Null entries are kept.
using SelectorList = ArenaList<const Selector*>;
// The room a selector list starts with: the common lists of one to three
// never move.
constexpr std::size_t kSelectorListRoom = 3;

class SimpleSelector : public Selector {
  public:
    // The name is borrowed: it must outlive the selector (the factory copies
    // it into the arena; a query made on the stack borrows the caller's). It
    // is shorter than 4 GB.
    explicit SimpleSelector(std::string_view name)
        : text_(name.data()), size_(static_cast<std::uint32_t>(name.size())) {}
    // True when the query's text equals this selector's text byte for byte.
    bool matches(const Selector* query) const override;
    SelectorKind kind() const override { return SelectorKind::Simple; }
    std::size_t textSize() const override { return size_; }
    void appendText(std::string& out) const override { out.append(text_, size_); }
    bool textEquals(std::string_view other) const override { return sameBytes(other, stored()); }
    std::optional<std::string_view> storedText() const override { return stored(); }
    void hashText(KeyedHasher& hasher) const override { hasher.add(stored()); }

  protected:
    std::string_view stored() const { return std::string_view(text_, size_); }

  private:
    const char* text_;
    std::uint32_t size_;
};

// Named "*"; matches only a query whose text is exactly "*".
class UniversalSelector final : public SimpleSelector {
  public:
    UniversalSelector() : SimpleSelector("*") {}
    SelectorKind kind() const override { return SelectorKind::Universal; }
};

// Text: element name, ".", class name (".note" for an empty element name),
// stored joined. Nothing asks for the two names apart, so the selector keeps
// no more than a simple one does.
class ClassSelector final : public SimpleSelector {
  public:
    // `joined` is the element name, ".", the class name, and outlives the
    // selector.
    explicit ClassSelector(std::string_view joined) : SimpleSelector(joined) {}
    SelectorKind kind() const override { return SelectorKind::Class; }
};

// A simple selector whose text is two pieces of a text that outlives it
// (a name and the pseudo-class that follows it, with bytes the scanner
// skipped between them), so that neither is copied. It behaves as a simple
// selector named by the joined text.
class JoinedSelector final : public Selector {
  public:
    // Both pieces are shorter than 4 GB.
    JoinedSelector(std::string_view head, std::string_view tail)
        : head_(head.data()),
          tail_(tail.data()),
          headSize_(static_cast<std::uint32_t>(head.size())),
          tailSize_(static_cast<std::uint32_t>(tail.size())) {}
    bool matches(const Selector* query) const override;
    SelectorKind kind() const override { return SelectorKind::Simple; }
    std::size_t textSize() const override { return std::size_t{headSize_} + tailSize_; }
    void appendText(std::string& out) const override {
        out.append(head_, headSize_);
        out.append(tail_, tailSize_);
    }
    bool textEquals(std::string_view other) const override {
        return other.size() == textSize() && sameBytes(other.substr(0, headSize_), {head_, headSize_}) &&
               sameBytes(other.substr(headSize_), {tail_, tailSize_});
    }
    void hashText(KeyedHasher& hasher) const override {
        hasher.add(std::string_view(head_, headSize_));
        hasher.add(std::string_view(tail_, tailSize_));
    }

  private:
    const char* head_;
    const char* tail_;
    std::uint32_t headSize_;
    std::uint32_t tailSize_;
};

// Components in source order, the subject last; text joins them with single
// blanks. Matches a query whose text is the whole joined text, or one that
// matches the last component. The selector lies in its arena with its
// components' pointers right after it, so it keeps only their count.
class alignas(alignof(const Selector*)) ContextualSelector final : public Selector {
  public:
    // A new selector in `arena` whose components are `leading` followed by
    // `last` (when not null); null entries of `leading` are kept and
    // skipped. Throws std::bad_alloc when the arena refuses.
    static const ContextualSelector* make(Arena& arena, Span<const Selector* const> leading,
                                          const Selector* last);
    bool matches(const Selector* query) const override;
    SelectorKind kind() const override { return SelectorKind::Contextual; }
    std::size_t textSize() const override;
    void appendText(std::string& out) const override;
    bool textEquals(std::string_view other) const override;
    void appendMatchTexts(std::string& texts, std::vector<std::size_t>& ends) const override;
    void hashText(KeyedHasher& hasher) const override;
    void appendMatchTextHashes(HashKey key, std::vector<std::uint32_t>& hashes) const override;
    Span<const Selector* const> components() const;

  private:
    explicit ContextualSelector(std::uint32_t count) : count_(count) {}

    std::uint32_t count_;
};

}  // namespace cssfilter
