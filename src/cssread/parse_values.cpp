/*
 * Deletes adopted objects, one by address or all from the newest back. Both paths unregister an
 * entry before destroying it.
 */
#include "cssread/parse_values.h"

namespace cssfilter {

// The entry holds only an untyped address, so the recorded kind picks the cast that runs the right
// destructor.
void ParseValues::destroy(const Entry& entry) noexcept {
    switch (entry.kind) {
        case Kind::selector:
            delete static_cast<Selector*>(entry.object);
            break;
        case Kind::selectorList:
            delete static_cast<SelectorList*>(entry.object);
            break;
        case Kind::declarationList:
            delete static_cast<DeclarationList*>(entry.object);
            break;
        case Kind::rule:
            delete static_cast<CssRule*>(entry.object);
            break;
    }
}

void ParseValues::discard(void* value) noexcept {
    const std::size_t index = indexOf(value);
    if (index == kNone) return;
    // Copied, because erase moves later entries down and a reference would no longer name this
    // one.
    const Entry entry = entries_[index];
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    destroy(entry);
}

void ParseValues::clear() noexcept {
    while (!entries_.empty()) {
        const Entry entry = entries_.back();
        entries_.pop_back();
        destroy(entry);
    }
}

}  // namespace cssfilter
