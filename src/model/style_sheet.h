// StyleSheet: the root of the object model and the owner of the arena every
// object of the model lies in. Rules in source order, the import and
// font-definition texts, and a per-name cache of cascaded styles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "model/arena.h"
#include "model/computed_style.h"
#include "model/css_rule.h"
#include "model/declaration.h"
#include "vocab/ascii_text.h"

namespace cssfilter {

class StyleSheet {
  public:
    // `arenaLimit` caps the heap memory of the sheet's arena (tests);
    // `firstChunk` is the size of the arena's first chunk (Arena); the
    // cascade index hashes selector texts under `key` (the import draws one
    // per call, so that texts cannot be made to collide; the fixed default
    // serves tests and dumps).
    explicit StyleSheet(std::size_t arenaLimit = static_cast<std::size_t>(-1),
                        std::size_t firstChunk = Arena::kFirstChunk, HashKey key = HashKey{});
    StyleSheet(const StyleSheet&) = delete;
    StyleSheet& operator=(const StyleSheet&) = delete;
    virtual ~StyleSheet();

    // Where the sheet's rules, selectors, declarations and texts are made
    // (through a ModelFactory); all of it goes with the sheet.
    Arena& arena() { return arena_; }
    // Where the parse copies declarations' value texts, apart from the
    // objects, so that the declarations of a rule lie one after the other
    // (the rule then views them as a run). The same limit applies to it.
    Arena& valueTextArena() { return valueTexts_; }

    // Appends the rule, which must lie in this sheet's arena; null is ignored.
    void addRule(const CssRule* rule);
    // Gives back the room the rule list grew into beyond its rules (a parse
    // calls it when it is done; a later addRule grows the list again).
    void releaseSpareRoom() { rules_.shrink_to_fit(); }
    // Record a copy of the at-rule's value text; null is ignored.
    void addImport(const char* text);
    void addFontDefinition(const char* text);

    const std::vector<const CssRule*>& rules() const { return rules_; }
    const std::pmr::vector<std::string_view>& imports() const { return imports_; }
    const std::pmr::vector<std::string_view>& fontDefinitions() const { return fontDefinitions_; }

    // The cascaded style for the selector text: every declaration of every
    // matching rule in rule order, the last one per property winning. Computed
    // once per text; the same object is returned afterwards and stays valid
    // until the sheet is destroyed.
    const ComputedStyle& computeStyle(std::string_view selectorText);
    // Every declaration of every matching rule, in rule order and source order,
    // duplicates kept; the declarations stay owned by the rules.
    BorrowedDeclarationList collectDeclarations(std::string_view selectorText) const;
    // The same into `out`, which is cleared first (its storage is reused).
    void collectDeclarations(std::string_view selectorText, BorrowedDeclarationList& out) const;
    // Both queries first index the rules added since the last query, so a
    // sheet that is only filled and printed never builds its index. Queries
    // on one sheet therefore must not run on two threads at once.

    // For tests: the most index entries one query has looked at without
    // visiting their rule (entries of other texts; in a bucket kept in text
    // order, the steps of its search).
    std::size_t mostIdleProbes() const { return mostIdleProbes_; }
    // A bucket of more entries than this is kept in text order.
    static constexpr std::size_t kLongBucket = 32;

  private:
    // One match text of one selector of one rule: the text's hash, the
    // rule's position and the selector (so a query asks only the selectors
    // that can match it, not every selector of a long list).
    struct IndexEntry {
        std::uint32_t hash;
        std::uint32_t position;
        const Selector* selector;
    };
    // Calls visit(declaration) for every non-null declaration of every rule
    // that matches the text, in rule order and source order.
    template <class Visit>
    void forEachMatchingDeclaration(std::string_view selectorText, Visit visit) const;
    // Adds the rules from position indexedRules_ on to the index.
    void indexNewRules() const;
    // One entry per match text of the rules from position indexedRules_ on.
    std::vector<IndexEntry> newEntries() const;
    // One match text of a long bucket, with the rule and selector it
    // matches for.
    struct TextEntry {
        std::string_view text;
        std::uint32_t position;
        const Selector* selector;
    };
    // Where a long bucket's entries start in the ordered entries.
    struct LongBucket {
        std::uint32_t bucket;
        std::size_t start;
    };
    // The buckets of more than kLongBucket entries and more than one text,
    // in bucket order (and a last one that only ends the one before), their
    // entries ordered by text and position, and the texts they view.
    struct LongIndex {
        std::vector<LongBucket> buckets;
        std::vector<TextEntry> entries;
        std::string texts;
    };
    // Makes the index the present entries and `fresh`, grouped by bucket.
    void regroupIndex(const std::vector<IndexEntry>& fresh) const;
    LongIndex orderLongBuckets(const std::vector<IndexEntry>& grouped,
                               const std::vector<std::uint32_t>& starts, unsigned shift) const;
    // Visits, for the long bucket `bucket`, what forEachMatchingDeclaration
    // does, if the bucket is ordered.
    template <class Visit>
    bool forEachMatchInLongBucket(std::uint32_t bucket, std::string_view selectorText, Visit& visit) const;
    bool isOneText(const std::vector<IndexEntry>& grouped, std::uint32_t first, std::uint32_t last) const;
    template <class Visit>
    void visitRule(std::uint32_t position, Visit& visit) const;

    // Declared first: everything below keeps its memory here.
    Arena arena_;
    Arena valueTexts_;
    // On the heap, not in the arena, so that the storage the list grew
    // through is given back.
    std::vector<const CssRule*> rules_;
    std::pmr::vector<std::string_view> fontDefinitions_;
    std::pmr::vector<std::string_view> imports_;
    std::pmr::map<std::string_view, ComputedStyle, std::less<>> cache_;
    // The match texts of the first indexedRules_ rules, grouped into buckets
    // by the top bits of their hashes: bucket b is index_[bucketStarts_[b],
    // bucketStarts_[b + 1]), in ascending rule position and, within a rule,
    // in selector order. A hash only narrows the selectors a query asks; it
    // never decides a match.
    mutable std::vector<IndexEntry> index_;
    mutable std::vector<std::uint32_t> bucketStarts_;
    mutable unsigned bucketShift_ = 0;
    mutable std::size_t indexedRules_ = 0;
    // Buckets of more than kLongBucket entries (of more than one text) are
    // searched in text order, so that texts which share a bucket cost a query
    // O(log n) comparisons however many they are and whatever the key.
    mutable LongIndex longIndex_;
    HashKey key_;
    mutable std::size_t mostIdleProbes_ = 0;
};

}  // namespace cssfilter
