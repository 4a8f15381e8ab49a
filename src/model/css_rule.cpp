/*
 * Builds rules as single blocks of arena memory and reads them back without stored pointers.
 * CssRule::make puts the declarations, or a list of pointers to them, directly before the record
 * and the selector pointers directly after it. The accessors then find both by stepping from the
 * rule's own address by the counts it holds, so a rule works only at the place where it was made.
 */
#include "model/css_rule.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace cssfilter {

namespace {

// The rule's place in the arena chunk that holds it and its lists, which
// lie just before and after it.
const char* bytesOf(const CssRule* at) {
    return reinterpret_cast<const char*>(at);
}

}  // namespace

const CssRule* CssRule::placeAt(void* at, Span<const Selector* const> selectors,
                                std::uint32_t declarationWord) {
    const CssRule* rule = new (at) CssRule(static_cast<std::uint32_t>(selectors.size()), declarationWord);
    if (!selectors.empty()) {
        std::memcpy(static_cast<char*>(at) + sizeof(CssRule), selectors.begin(),
                    selectors.size() * sizeof(const Selector*));
    }
    return rule;
}

const CssRule* CssRule::make(Arena& arena, Span<const Selector* const> selectors,
                             Span<const Declaration* const> declarations) {
    const std::size_t count = declarations.size();
    // The count shares its 32-bit word with the kRun flag, so it has to stay below bit 31.
    if (count >= kRun) throw std::length_error("too many declarations in one rule");
    const std::size_t selectorBytes = selectors.size() * sizeof(const Selector*);
    const std::size_t ruleBytes = sizeof(CssRule) + selectorBytes;
    const auto word = static_cast<std::uint32_t>(count);

    // A null entry breaks the run, which leaves the list form to keep it.
    bool run = count != 0 && declarations[0] != nullptr;
    for (std::size_t i = 1; run && i < count; ++i) run = declarations[i - 1] + 1 == declarations[i];
    if (run) {
        // The rule follows the run unless the arena began a chunk for it.
        const auto* runEnd = reinterpret_cast<const char*>(declarations[0]) + count * sizeof(Declaration);
        // Only the address handed out shows whether the rule lands right after the run, so the
        // room is taken before the test. On a mismatch the list form below takes a block of its
        // own.
        void* at = arena.allocateBytes(ruleBytes, alignof(CssRule));
        if (static_cast<const void*>(at) == static_cast<const void*>(runEnd))
            return placeAt(at, selectors, word | kRun);
    }
    const std::size_t listBytes = count * sizeof(const Declaration*);
    if (listBytes > std::numeric_limits<std::size_t>::max() - ruleBytes) throw std::bad_alloc();
    // With 8-byte pointers, 3 declarations and 2 selectors take 24 + 8 + 16 = 48 bytes, and the
    // record starts at offset 24.
    auto* at = static_cast<char*>(arena.allocateBytes(listBytes + ruleBytes, alignof(CssRule)));
    if (count != 0) std::memcpy(at, declarations.begin(), listBytes);
    return placeAt(at + listBytes, selectors, word);
}

Span<const Selector* const> CssRule::selectors() const {
    if (selectorCount_ == 0) return {};
    const char* after = bytesOf(this) + sizeof(CssRule);
    return {std::launder(reinterpret_cast<const Selector* const*>(after)), selectorCount_};
}

RuleDeclarations CssRule::declarations() const {
    const std::size_t count = declarationWord_ & ~kRun;
    if (count == 0) return RuleDeclarations();
    // A word of 0x80000003 means a run of 3, which starts 3 * sizeof(Declaration) bytes before the
    // rule.
    if ((declarationWord_ & kRun) != 0) {
        const char* first = bytesOf(this) - count * sizeof(Declaration);
        return RuleDeclarations(std::launder(reinterpret_cast<const Declaration*>(first)), count);
    }
    const char* list = bytesOf(this) - count * sizeof(const Declaration*);
    return RuleDeclarations(Span<const Declaration* const>(
        std::launder(reinterpret_cast<const Declaration* const*>(list)), count));
}

bool CssRule::matches(const Selector* query) const {
    if (query == nullptr) return false;
    for (const Selector* selector : selectors()) {
        if (selector != nullptr && selector->matches(query)) return true;
    }
    return false;
}

}  // namespace cssfilter
