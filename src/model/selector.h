// Selectors: known by their text form; matching is exact, case-sensitive
// comparison of texts against a query selector (a simple selector whose name
// is the style name asked about).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/owning_list.h"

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
    virtual ~Selector();
    // The selector's text form, as a new string.
    virtual std::string text() const = 0;
    // False for a null query.
    virtual bool matches(const Selector* query) const = 0;
    virtual SelectorKind kind() const { return SelectorKind::None; }
    // The texts T for which matches(simple selector named T) is true; a style
    // sheet indexes its rules by them. Duplicates are allowed.
    virtual std::vector<std::string> matchTexts() const = 0;

    // Forms of text() and matchTexts() that build no new string; each agrees
    // with them. The defaults go through text() and matchTexts(); a subclass
    // that changes either overrides the matching forms too.
    // The length of text().
    virtual std::size_t textSize() const;
    // Appends text() to `out`.
    virtual void appendText(std::string& out) const;
    // True when text() equals `other` byte for byte.
    virtual bool textEquals(std::string_view other) const;
    // The string that text() copies, or null when text() is built from parts.
    virtual const std::string* storedText() const;
    // Appends each of matchTexts() to `texts` in order, and the offset in
    // `texts` where each one ends to `ends`.
    virtual void appendMatchTexts(std::string& texts, std::vector<std::size_t>& ends) const;
};

// True when the texts of the two selectors are equal byte for byte; neither
// text is built when one of them is stored.
bool sameText(const Selector& first, const Selector& second);

using SelectorList = OwningList<Selector>;

class SimpleSelector : public Selector {
  public:
    explicit SimpleSelector(std::string name);
    std::string text() const override;
    // True when the query's text equals this selector's text byte for byte.
    bool matches(const Selector* query) const override;
    SelectorKind kind() const override { return SelectorKind::Simple; }
    std::vector<std::string> matchTexts() const override;
    std::size_t textSize() const override;
    void appendText(std::string& out) const override;
    bool textEquals(std::string_view other) const override;
    const std::string* storedText() const override;
    void appendMatchTexts(std::string& texts, std::vector<std::size_t>& ends) const override;
    const std::string& name() const { return name_; }

  private:
    std::string name_;
};

// Named "*"; matches only a query whose text is exactly "*".
class UniversalSelector final : public SimpleSelector {
  public:
    UniversalSelector();
    SelectorKind kind() const override { return SelectorKind::Universal; }
};

// Text: element name, ".", class name (".note" for an empty element name).
class ClassSelector final : public SimpleSelector {
  public:
    ClassSelector(std::string element, std::string className);
    std::string text() const override;
    SelectorKind kind() const override { return SelectorKind::Class; }
    std::size_t textSize() const override;
    void appendText(std::string& out) const override;
    bool textEquals(std::string_view other) const override;
    const std::string* storedText() const override { return nullptr; }
    const std::string& className() const { return className_; }

  private:
    std::string className_;
};

// Components in source order, the subject last; text joins them with single
// blanks. Matches a query whose text is the whole joined text, or one that
// matches the last component.
class ContextualSelector final : public Selector {
  public:
    explicit ContextualSelector(SelectorList components);
    ~ContextualSelector() override;
    std::string text() const override;
    bool matches(const Selector* query) const override;
    SelectorKind kind() const override { return SelectorKind::Contextual; }
    std::vector<std::string> matchTexts() const override;
    std::size_t textSize() const override;
    void appendText(std::string& out) const override;
    bool textEquals(std::string_view other) const override;
    void appendMatchTexts(std::string& texts, std::vector<std::size_t>& ends) const override;
    const SelectorList& components() const { return components_; }

  private:
    SelectorList components_;
};

}  // namespace cssfilter
