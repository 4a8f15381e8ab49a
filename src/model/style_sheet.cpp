#include "model/style_sheet.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "vocab/ascii_text.h"

namespace cssfilter {

namespace {

constexpr std::size_t kMaxIndexed = std::numeric_limits<std::uint32_t>::max();

}  // namespace

StyleSheet::StyleSheet(std::size_t arenaLimit, std::size_t firstChunk, HashKey key)
    : arena_(arenaLimit, firstChunk),
      valueTexts_(arenaLimit, Arena::kSmallestChunk),
      fontDefinitions_(&arena_),
      imports_(&arena_),
      cache_(&arena_),
      key_(key) {}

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
            if (selector != nullptr)
                expected += selector->kind() == SelectorKind::Contextual ? std::size_t{2} : std::size_t{1};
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
            selector->appendMatchTextHashes(key_, hashes);
            for (std::uint32_t hash : hashes) fresh.push_back({hash, rulePosition, selector});
        }
    }
    return fresh;
}

// Two to four entries per bucket (a bucket's start costs as much as a third
// of an entry, and an entry of another text only a comparison of hashes),
// keeping their order within a bucket: old entries before new ones, each in
// ascending position, so every bucket stays ascending whether the rules are
// indexed one query at a time or all at once.
void StyleSheet::regroupIndex(const std::vector<IndexEntry>& fresh) const {
    const std::size_t total = index_.size() + fresh.size();
    if (total > kMaxIndexed) throw std::length_error("too many selectors to index");
    unsigned bits = 1;
    while (bits < 31 && (std::size_t{1} << bits) < total / 4) ++bits;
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

    LongIndex longIndex = orderLongBuckets(grouped, starts, shift);

    index_ = std::move(grouped);
    bucketStarts_ = std::move(starts);
    bucketShift_ = shift;
    longIndex_ = std::move(longIndex);
}

// True when every entry of grouped[first, last) is of one text: a query of
// that text visits them all, and any other query that reaches the bucket
// finds it empty of its text, so the walk costs nothing beyond its result.
// (One text repeated in many rules, common in real sheets, then needs no
// ordering.) Each selector must have one entry here, with the first's hash,
// and match the first's text.
bool StyleSheet::isOneText(const std::vector<IndexEntry>& grouped, std::uint32_t first,
                           std::uint32_t last) const {
    const IndexEntry& head = grouped[first];
    std::string texts;
    std::vector<std::size_t> ends;
    std::vector<std::uint32_t> hashes;
    head.selector->appendMatchTexts(texts, ends);
    head.selector->appendMatchTextHashes(key_, hashes);
    // The head's text is the one of its match texts with its hash (two of
    // them with it: no single text).
    std::size_t found = ends.size();
    for (std::size_t k = 0; k < ends.size() && k < hashes.size(); ++k) {
        if (hashes[k] != head.hash) continue;
        if (found != ends.size()) return false;
        found = k;
    }
    if (found == ends.size()) return false;
    const std::size_t start = found == 0 ? 0 : ends[found - 1];
    const SimpleSelector query(std::string_view(texts).substr(start, ends[found] - start));
    for (std::uint32_t i = first; i < last; ++i) {
        const IndexEntry& entry = grouped[i];
        if (entry.hash != head.hash || !entry.selector->matches(&query)) return false;
        if (i > first && grouped[i - 1].selector == entry.selector &&
            grouped[i - 1].position == entry.position)
            return false;
    }
    return true;
}

// Each long bucket's entries as texts: for each selector with entries in the
// bucket (they lie together), the match texts whose hashes fall in it, hashed
// as the index hashed them. Then each bucket in text order and, for one
// text, in rule order.
StyleSheet::LongIndex StyleSheet::orderLongBuckets(const std::vector<IndexEntry>& grouped,
                                                   const std::vector<std::uint32_t>& starts,
                                                   unsigned shift) const {
    LongIndex index;
    // A text the selector stores is viewed where it lies; one built from
    // parts is copied into index.texts (offset and size, until it is done).
    struct Placed {
        std::optional<std::string_view> stored;
        std::size_t offset;
        std::size_t size;
        std::uint32_t position;
        const Selector* selector;
    };
    std::vector<Placed> placed;
    std::string texts;
    std::vector<std::size_t> ends;
    std::vector<std::uint32_t> hashes;
    for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
        if (starts[b + 1] - starts[b] <= kLongBucket || isOneText(grouped, starts[b], starts[b + 1]))
            continue;
        index.buckets.push_back({static_cast<std::uint32_t>(b), placed.size()});
        for (std::uint32_t i = starts[b]; i < starts[b + 1]; ++i) {
            const IndexEntry& entry = grouped[i];
            if (i > starts[b] && grouped[i - 1].selector == entry.selector &&
                grouped[i - 1].position == entry.position)
                continue;
            // A selector that stores its text has it as its one match text.
            if (const std::optional<std::string_view> stored = entry.selector->storedText();
                stored && entry.selector->kind() != SelectorKind::Contextual) {
                placed.push_back({stored, 0, stored->size(), entry.position, entry.selector});
                continue;
            }
            texts.clear();
            ends.clear();
            hashes.clear();
            entry.selector->appendMatchTexts(texts, ends);
            entry.selector->appendMatchTextHashes(key_, hashes);
            std::size_t start = 0;
            for (std::size_t k = 0; k < ends.size() && k < hashes.size(); ++k) {
                if ((hashes[k] >> shift) == b) {
                    placed.push_back(
                        {std::nullopt, index.texts.size(), ends[k] - start, entry.position, entry.selector});
                    index.texts.append(texts, start, ends[k] - start);
                }
                start = ends[k];
            }
        }
    }
    if (index.buckets.empty()) return index;
    index.buckets.push_back({static_cast<std::uint32_t>(starts.size() - 1), placed.size()});

    index.entries.reserve(placed.size());
    for (const Placed& text : placed) {
        const std::string_view view =
            text.stored ? *text.stored : std::string_view(index.texts.data() + text.offset, text.size);
        index.entries.push_back({view, text.position, text.selector});
    }
    for (std::size_t k = 0; k + 1 < index.buckets.size(); ++k) {
        std::sort(index.entries.begin() + static_cast<std::ptrdiff_t>(index.buckets[k].start),
                  index.entries.begin() + static_cast<std::ptrdiff_t>(index.buckets[k + 1].start),
                  [](const TextEntry& a, const TextEntry& b) {
                      return a.text != b.text ? a.text < b.text : a.position < b.position;
                  });
    }
    return index;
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
    const std::uint32_t hash = keyedHash(key_, selectorText);
    const std::uint32_t bucket = hash >> bucketShift_;
    if (bucketStarts_[bucket + 1] - bucketStarts_[bucket] > kLongBucket &&
        forEachMatchInLongBucket(bucket, selectorText, visit)) {
        return;
    }
    const SimpleSelector query(selectorText);
    std::size_t matched = std::numeric_limits<std::size_t>::max();
    std::size_t idle = 0;
    for (std::uint32_t i = bucketStarts_[bucket]; i < bucketStarts_[bucket + 1]; ++i) {
        const IndexEntry& entry = index_[i];
        if (entry.hash != hash || entry.position == matched || !entry.selector->matches(&query)) {
            ++idle;
            continue;
        }
        matched = entry.position;
        visitRule(entry.position, visit);
    }
    mostIdleProbes_ = std::max(mostIdleProbes_, idle);
}

// A text matches exactly the entries of its own text (matchTexts), so the
// search finds them together, in rule order. False when the bucket was not
// ordered (it holds one text): the caller then walks it.
template <class Visit>
bool StyleSheet::forEachMatchInLongBucket(std::uint32_t bucket, std::string_view selectorText,
                                          Visit& visit) const {
    const auto& buckets = longIndex_.buckets;
    const auto found =
        std::lower_bound(buckets.begin(), buckets.end(), bucket,
                         [](const LongBucket& b, std::uint32_t number) { return b.bucket < number; });
    // The last bucket only ends the one before.
    if (found == buckets.end() || std::next(found) == buckets.end() || found->bucket != bucket) return false;
    const auto first = longIndex_.entries.begin() + static_cast<std::ptrdiff_t>(found->start);
    const auto last = longIndex_.entries.begin() + static_cast<std::ptrdiff_t>(std::next(found)->start);
    std::size_t idle = 0;
    auto entry =
        std::lower_bound(first, last, selectorText, [&idle](const TextEntry& e, std::string_view text) {
            ++idle;
            return e.text < text;
        });
    std::size_t matched = std::numeric_limits<std::size_t>::max();
    for (; entry != last && entry->text == selectorText; ++entry) {
        if (entry->position == matched) continue;
        matched = entry->position;
        visitRule(entry->position, visit);
    }
    mostIdleProbes_ = std::max(mostIdleProbes_, idle);
    return true;
}

template <class Visit>
void StyleSheet::visitRule(std::uint32_t position, Visit& visit) const {
    for (const Declaration* declaration : rules_[position]->declarations()) {
        if (declaration != nullptr) visit(declaration);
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
