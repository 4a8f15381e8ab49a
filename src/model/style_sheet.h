// StyleSheet: the root of the object model. Rules in source order, the import
// and font-definition texts, and a per-name cache of cascaded styles.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/computed_style.h"
#include "model/css_rule.h"
#include "model/declaration.h"

namespace cssfilter {

class StyleSheet {
  public:
    StyleSheet();
    StyleSheet(const StyleSheet&) = delete;
    StyleSheet& operator=(const StyleSheet&) = delete;
    // Destroys the rules last to first, then the cached styles in ascending
    // name order.
    virtual ~StyleSheet();

    // Appends the rule and takes ownership; null is ignored.
    void addRule(std::unique_ptr<CssRule> rule);
    // Record a copy of the at-rule's value text; null is ignored.
    void addImport(const char* text);
    void addFontDefinition(const char* text);

    const OwningList<CssRule>& rules() const { return rules_; }
    const std::vector<std::string>& imports() const { return imports_; }
    const std::vector<std::string>& fontDefinitions() const { return fontDefinitions_; }

    // The cascaded style for the selector text: every declaration of every
    // matching rule in rule order, the last one per property winning. Computed
    // once per text; the same object is returned afterwards and stays valid
    // until the sheet is destroyed.
    const ComputedStyle& computeStyle(std::string_view selectorText);
    // Every declaration of every matching rule, in rule order and source order,
    // duplicates kept; the declarations stay owned by the rules.
    BorrowedDeclarationList collectDeclarations(std::string_view selectorText) const;
    // Both queries first index the rules added since the last query, so a
    // sheet that is only filled and printed never builds its index. Queries
    // on one sheet therefore must not run on two threads at once.

  private:
    // Positions (ascending, no repeats) of the rules that may match a text.
    const std::vector<std::size_t>* candidates(std::string_view selectorText) const;
    // Adds the rules from position indexedRules_ on to the index.
    void indexNewRules() const;

    OwningList<CssRule> rules_;
    std::vector<std::string> fontDefinitions_;
    std::vector<std::string> imports_;
    std::map<std::string, std::unique_ptr<ComputedStyle>, std::less<>> cache_;
    // Match text -> positions of the rules with a selector that matches it,
    // for the first indexedRules_ rules.
    mutable std::map<std::string, std::vector<std::size_t>, std::less<>> index_;
    mutable std::size_t indexedRules_ = 0;
};

}  // namespace cssfilter
