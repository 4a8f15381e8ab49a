/*
 * Implements the text-based comparison of selectors and the in-arena layout of contextual ones.
 * Matching goes through sameText, which compares against a stored text where there is one and
 * builds strings only when neither side has one. The match texts and their hashes feed the style
 * sheet's index, so they have to agree with what matches accepts: a text missing there would hide
 * a rule from lookup. A contextual selector answers by walking its components and delegating to
 * each.
 */
#include "model/selector.h"

#include <cstring>
#include <limits>
#include <new>

namespace cssfilter {

const ContextualSelector* ContextualSelector::make(Arena& arena, Span<const Selector* const> leading,
                                                   const Selector* last) {
    const std::size_t count = leading.size() + (last != nullptr ? 1 : 0);
    // The count is kept in 32 bits, and the second test keeps the byte size computed below from
    // wrapping around to a too small allocation.
    if (count > std::numeric_limits<std::uint32_t>::max() ||
        count >
            (std::numeric_limits<std::size_t>::max() - sizeof(ContextualSelector)) / sizeof(const Selector*))
        throw std::bad_alloc();
    auto* at = static_cast<char*>(arena.allocateBytes(
        sizeof(ContextualSelector) + count * sizeof(const Selector*), alignof(ContextualSelector)));
    const ContextualSelector* made = new (at) ContextualSelector(static_cast<std::uint32_t>(count));
    char* components = at + sizeof(ContextualSelector);
    // Null entries are copied and counted too; the text methods skip them later. An empty span may
    // have no valid pointer, which memcpy must not be given even for zero bytes.
    if (!leading.empty()) std::memcpy(components, leading.begin(), leading.size() * sizeof(const Selector*));
    if (last != nullptr)
        std::memcpy(components + leading.size() * sizeof(const Selector*), &last, sizeof last);
    return made;
}

Span<const Selector* const> ContextualSelector::components() const {
    if (count_ == 0) return {};
    // Must mirror the layout written by make: the pointers start exactly
    // sizeof(ContextualSelector) bytes after the object's start.
    const char* after = reinterpret_cast<const char*>(this) + sizeof(ContextualSelector);
    return {std::launder(reinterpret_cast<const Selector* const*>(after)), count_};
}

std::string Selector::text() const {
    std::string joined;
    joined.reserve(textSize());
    appendText(joined);
    return joined;
}

// The texts arrive run together and are cut at their end offsets: for components "div" and "p",
// texts is "div pp" and ends is 5, 6, giving "div p" and "p".
std::vector<std::string> Selector::matchTexts() const {
    std::string texts;
    std::vector<std::size_t> ends;
    appendMatchTexts(texts, ends);
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t end : ends) {
        pieces.push_back(texts.substr(start, end - start));
        start = end;
    }
    return pieces;
}

// A simple or class selector matches the query named by its own text.
void Selector::appendMatchTexts(std::string& texts, std::vector<std::size_t>& ends) const {
    appendText(texts);
    ends.push_back(texts.size());
}

// The hashes must keep the number and order of appendMatchTexts, because the style sheet pairs the
// two by index.
void Selector::appendMatchTextHashes(HashKey key, std::vector<std::uint32_t>& hashes) const {
    KeyedHasher hasher{KeyedMix(key)};
    hashText(hasher);
    hashes.push_back(hasher.finish());
}

bool sameText(const Selector& first, const Selector& second) {
    if (const std::optional<std::string_view> stored = first.storedText()) return second.textEquals(*stored);
    if (const std::optional<std::string_view> stored = second.storedText()) return first.textEquals(*stored);
    // Comparing sizes first avoids building two strings that cannot be equal.
    return first.textSize() == second.textSize() && first.text() == second.text();
}

bool SimpleSelector::matches(const Selector* query) const {
    if (query == nullptr) return false;
    return sameText(*query, *this);
}

bool JoinedSelector::matches(const Selector* query) const {
    if (query == nullptr) return false;
    return sameText(*query, *this);
}

// Each non-null component's text followed by a blank, the final blank
// removed: the non-null components' texts joined by single blanks.
std::size_t ContextualSelector::textSize() const {
    std::size_t size = 0;
    std::size_t present = 0;
    for (const Selector* component : components()) {
        if (component == nullptr) continue;
        size += component->textSize();
        ++present;
    }
    // One blank fewer than components: sizes 3 and 1 give 4 + 2 - 1 = 5. The zero case keeps the
    // subtraction from wrapping.
    return present == 0 ? 0 : size + present - 1;
}

void ContextualSelector::appendText(std::string& out) const {
    bool first = true;
    for (const Selector* component : components()) {
        if (component == nullptr) continue;
        if (!first) out += ' ';
        component->appendText(out);
        first = false;
    }
}

void ContextualSelector::hashText(KeyedHasher& hasher) const {
    bool first = true;
    for (const Selector* component : components()) {
        if (component == nullptr) continue;
        if (!first) hasher.add(' ');
        component->hashText(hasher);
        first = false;
    }
}

bool ContextualSelector::textEquals(std::string_view other) const {
    std::size_t offset = 0;
    bool first = true;
    for (const Selector* component : components()) {
        if (component == nullptr) continue;
        if (!first) {
            if (offset >= other.size() || other[offset] != ' ') return false;
            ++offset;
        }
        const std::size_t size = component->textSize();
        // The offset never exceeds other.size() here, so the subtraction cannot wrap.
        if (size > other.size() - offset || !component->textEquals(other.substr(offset, size))) return false;
        offset += size;
        first = false;
    }
    // Rejects a text that goes on after the last component.
    return offset == other.size();
}

bool ContextualSelector::matches(const Selector* query) const {
    if (query == nullptr) return false;
    if (sameText(*query, *this)) return true;
    const auto parts = components();
    // The roles swap, so the query's own matching rule decides. A null last component gives false,
    // with no fallback to an earlier one.
    return !parts.empty() && query->matches(parts.back());
}

// A simple query named T matches when T is the joined text or, asked whether
// it matches the last component, when T is that component's text.
void ContextualSelector::appendMatchTexts(std::string& texts, std::vector<std::size_t>& ends) const {
    appendText(texts);
    ends.push_back(texts.size());
    const auto parts = components();
    // With a single component both texts are the same, which adds a harmless duplicate.
    if (!parts.empty() && parts.back() != nullptr) {
        parts.back()->appendText(texts);
        ends.push_back(texts.size());
    }
}

// The same two texts as appendMatchTexts: the joined text, then the last
// component's.
void ContextualSelector::appendMatchTextHashes(HashKey key, std::vector<std::uint32_t>& hashes) const {
    Selector::appendMatchTextHashes(key, hashes);
    const auto parts = components();
    if (!parts.empty() && parts.back() != nullptr) {
        // A fresh hasher, so that this hash covers the last component's text alone.
        KeyedHasher last{KeyedMix(key)};
        parts.back()->hashText(last);
        hashes.push_back(last.finish());
    }
}

}  // namespace cssfilter
