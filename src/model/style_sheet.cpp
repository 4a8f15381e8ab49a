#include "model/style_sheet.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "vocab/ascii_text.h"

namespace cssfilter {

namespace {

constexpr std::size_t kMaxIndexed = std::numeric_limits<std::uint32_t>::max();

}  // namespace

StyleSheet::StyleSheet(std::size_t arenaLimit, std::size_t firstChunk)
    : arena_(arenaLimit, firstChunk), fontDefinitions_(&arena_), imports_(&arena_), cache_(&arena_) {}

StyleSheet::~StyleSheet() = default;

void StyleSheet::addRule(const CssRule* rule) {
    if (rule != nullptr) rules_.push_back(rule);
}

// Hashes every match text of the new rules, then regroups all entries by
// bucket. On failure (memory) the index is unchanged.
void StyleSheet::indexNewRules() const {
    if (indexedRules_ == rules_.size()) return;
    if (rules_.size() > kMaxIndexed) throw std::length_error("too many rules to index");
    regroupIndex(newEntries());
    indexedRules_ = rules_.size();
}

// The match texts are hashed without being built: stored texts where they
// lie, a contextual selector's joined text piece by piece.
std::vector<StyleSheet::IndexEntry> StyleSheet::newEntries() const {
    std::size_t expected = 0;
    for (std::size_t position = indexedRules_; position < rules_.size(); ++position) {
        for (const Selector* selector : rules_[position]->selectors()) {
            if (selector != nullptr) expected += selector->kind() == SelectorKind::Contextual ? 2 : 1;
        }
    }
    std::vector<IndexEntry> fresh;
    fresh.reserve(expected);
    std::vector<std::uint32_t> hashes;
    for (std::size_t position = indexedRules_; position < rules_.size(); ++position) {
        const auto rulePosition = static_cast<std::uint32_t>(position);
        for (const Selector* selector : rules_[position]->selectors()) {
            if (selector == nullptr) continue;
            hashes.clear();
            selector->appendMatchTextHashes(hashes);
            for (std::uint32_t hash : hashes) fresh.push_back({hash, rulePosition, selector});
        }
    }
    return fresh;
}

// About two entries per bucket, keeping their order within a bucket: old
// entries before new ones, each in ascending position, so every bucket
// stays ascending whether the rules are indexed one query at a time or all
// at once.
void StyleSheet::regroupIndex(const std::vector<IndexEntry>& fresh) const {
    const std::size_t total = index_.size() + fresh.size();
    if (total > kMaxIndexed) throw std::length_error("too many selectors to index");
    unsigned bits = 1;
    while (bits < 31 && (std::size_t{1} << bits) < total / 2) ++bits;
    const unsigned shift = 32 - bits;
    const std::size_t buckets = std::size_t{1} << bits;
    std::vector<std::uint32_t> starts(buckets + 1, 0);
    for (const IndexEntry& entry : index_) ++starts[(entry.hash >> shift) + 1];
    for (const IndexEntry& entry : fresh) ++starts[(entry.hash >> shift) + 1];
    for (std::size_t b = 1; b <= buckets; ++b) starts[b] += starts[b - 1];
    std::vector<IndexEntry> grouped(total);
    for (const IndexEntry& entry : index_) grouped[starts[entry.hash >> shift]++] = entry;
    for (const IndexEntry& entry : fresh) grouped[starts[entry.hash >> shift]++] = entry;
    // Each start now holds the next bucket's start; move them back by one.
    for (std::size_t b = buckets - 1; b > 0; --b) starts[b] = starts[b - 1];
    starts[0] = 0;

    index_ = std::move(grouped);
    bucketStarts_ = std::move(starts);
    bucketShift_ = shift;
}

void StyleSheet::addImport(const char* text) {
    if (text != nullptr) imports_.push_back(arena_.copyText(text));
}

void StyleSheet::addFontDefinition(const char* text) {
    if (text != nullptr) fontDefinitions_.push_back(arena_.copyText(text));
}

// The index only narrows the walk: each selector with a match text of the
// same hash is still asked whether it matches, so the result is that of
// walking every rule in order (a rule matches when one of its selectors
// does, and each selector that can match has an entry under the hash). A
// rule's entries lie together, so once it has matched, the rest of them are
// passed over and it is visited once.
template <class Visit>
void StyleSheet::forEachMatchingDeclaration(std::string_view selectorText, Visit visit) const {
    indexNewRules();
    if (bucketStarts_.empty()) return;
    const std::uint32_t hash = textHash(selectorText);
    const std::uint32_t bucket = hash >> bucketShift_;
    const SimpleSelector query(selectorText);
    std::size_t matched = std::numeric_limits<std::size_t>::max();
    for (std::uint32_t i = bucketStarts_[bucket]; i < bucketStarts_[bucket + 1]; ++i) {
        const IndexEntry& entry = index_[i];
        if (entry.hash != hash || entry.position == matched) continue;
        if (!entry.selector->matches(&query)) continue;
        matched = entry.position;
        for (const Declaration* declaration : rules_[entry.position]->declarations()) {
            if (declaration != nullptr) visit(declaration);
        }
    }
}

const ComputedStyle& StyleSheet::computeStyle(std::string_view selectorText) {
    auto cached = cache_.find(selectorText);
    if (cached != cache_.end()) return cached->second;

    const std::string_view name = arena_.copyText(selectorText);
    ComputedStyle& style = cache_
                               .emplace(std::piecewise_construct, std::forward_as_tuple(name),
                                        std::forward_as_tuple(arena_, name))
                               .first->second;
    try {
        forEachMatchingDeclaration(
            selectorText, [&style](const Declaration* declaration) { style.setValue(*declaration); });
    } catch (...) {
        cache_.erase(name);
        throw;
    }
    return style;
}

BorrowedDeclarationList StyleSheet::collectDeclarations(std::string_view selectorText) const {
    BorrowedDeclarationList collected;
    collectDeclarations(selectorText, collected);
    return collected;
}

void StyleSheet::collectDeclarations(std::string_view selectorText, BorrowedDeclarationList& out) const {
    out.clear();
    forEachMatchingDeclaration(selectorText,
                               [&out](const Declaration* declaration) { out.push_back(declaration); });
}

}  // namespace cssfilter
