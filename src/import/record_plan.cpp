// The record plan: each selector's style name made once, as UTF-16 units,
// and checked against the names planned before it.
#include "import/record_plan.h"

#include <climits>
#include <optional>
#include <stdexcept>

#include "hostformats/hostrecords.h"
#include "model/selector.h"
#include "vocab/invariant.h"

namespace cssfilter {
namespace {

// A name of more units (its NUL included) does not fit the 16-bit nameSize.
constexpr std::size_t kMaxNameUnits = 0xFFFF / 2;

// The selector's text: the one it stores, or one built into `built`.
std::string_view textOf(const Selector& selector, std::string& built) {
    if (const std::optional<std::string_view> stored = selector.storedText()) return *stored;
    built.clear();
    selector.appendText(built);
    return built;
}

}  // namespace

// An exception ends the whole import, so what it leaves half made is never
// read.
void RecordPlan::add(const Selector* selector) {
    if (selector == nullptr) return;
    bool ascii = true;
    if (!convertName(textOf(*selector, selectorText_), ascii)) return;
    const Name styleName = currentName();
    const auto record = static_cast<std::uint32_t>(records_.size());
    if (record == NameSet::kAbsent) throw std::length_error("too many records");
    const auto equals = [this](std::uint32_t entry, Name name) { return plannedNameEquals(entry, name); };
    CSSF_ASSERT(names_.has_value());
    if (names_->insert(styleName, record, equals) != NameSet::kAbsent) return;

    std::uint32_t wideStart = kAsciiName;
    if (!ascii) {
        wideStart = static_cast<std::uint32_t>(wideNames_.size());
        if (wideStart == kAsciiName || wideNames_.size() > UINT32_MAX - 1 - styleName.size())
            throw std::length_error("too many style name units");
        // A name has at most kMaxNameUnits units, so the count fits a unit.
        wideNames_.push_back(static_cast<WCHAR>(styleName.size()));
        wideNames_.insert(wideNames_.end(), styleName.begin(), styleName.end());
    }
    records_.push_back(Planned{selector, wideStart});
    bytes_ += rec::fixedPartSize + 2 * styleName.size();
}

// True when the planned record's name is `name` unit for unit (both end
// with their NUL).
bool RecordPlan::plannedNameEquals(std::uint32_t record, Name name) {
    const Planned& planned = records_[record];
    if (planned.wideStart != kAsciiName) return wideName(planned) == name;
    const std::string_view text = textOf(*planned.selector, plannedText_);
    if (name.size() != text.size() + 1 || name.back() != 0) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (name[i] != static_cast<unsigned char>(text[i])) return false;
    }
    return true;
}

RecordPlan::Record RecordPlan::record(std::size_t index) {
    CSSF_ASSERT(index < records_.size());
    const Planned& planned = records_[index];
    const std::string_view text = textOf(*planned.selector, selectorText_);
    if (planned.wideStart != kAsciiName) return Record{*planned.selector, text, wideName(planned)};
    return Record{*planned.selector, text, Name()};
}

// The name's units become the UTF-16 form of `text` with its NUL, and
// `ascii` whether every byte was ASCII. An ASCII byte is the same unit in
// every ANSI code page, so only a name with other bytes goes through the
// conversion (of a NUL-terminated copy, as the name's NUL is converted too).
// False when the conversion fails or the name does not fit the 16-bit
// nameSize.
bool RecordPlan::convertName(std::string_view text, bool& ascii) {
    // Each ANSI byte gives at most one UTF-16 unit.
    const std::size_t room = text.size() + 1;
    if (room > static_cast<std::size_t>(INT_MAX)) return false;
    // widenAscii makes the room for the units, whether or not they are ASCII.
    ascii = widenAscii(text);
    if (!ascii) {
        if (text.data() != selectorText_.data()) selectorText_.assign(text);
        const int converted = MultiByteToWideChar(CP_ACP, 0, selectorText_.c_str(), static_cast<int>(room),
                                                  nameUnits_.data(), static_cast<int>(room));
        if (converted <= 0) return false;
        nameLength_ = static_cast<std::size_t>(converted);
    }
    return nameLength_ <= kMaxNameUnits;
}

// Widens the text's bytes into the name's units, NUL added, while they are
// ASCII; false (the units then unfinished) at the first byte that is not.
bool RecordPlan::widenAscii(std::string_view text) {
    if (nameUnits_.size() < text.size() + 1) nameUnits_.resize(text.size() + 1);
    WCHAR* units = nameUnits_.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) return false;
        units[i] = static_cast<WCHAR>(byte);
    }
    units[text.size()] = 0;
    nameLength_ = text.size() + 1;
    return true;
}

}  // namespace cssfilter
