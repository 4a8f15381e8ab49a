// RecordPlan: which selectors of the sheet get a record, in record order,
// one per distinct style name, planned before any record is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/name_set.h"
#include "platform/win32.h"

namespace cssfilter {

class Selector;

class RecordPlan {
  public:
    using Name = NameSet::Name;

    // The duplicate check hashes the names with `key`.
    explicit RecordPlan(HashKey key) : names_(std::in_place, key) {}

    // Room for `selectors` records.
    void reserve(std::size_t selectors) { records_.reserve(selectors); }
    // Planning is over (add is not called again): gives back the room that
    // repeated names left unused, and the duplicate check, which no later
    // step asks, before the records and their block are made.
    void finish() {
        records_.shrink_to_fit();
        names_.reset();
    }

    // Plans a record for the selector (null is ignored) unless a planned
    // record has its style name, or the name does not fit the 16-bit
    // nameSize (its conversion fails, or it has more than 32,767 units). The
    // units of a name that is not all ASCII are kept, so no name is
    // converted twice; an ASCII name is its selector's text. Throws
    // std::length_error beyond 2^32 records or name units.
    void add(const Selector* selector);

    std::size_t size() const { return records_.size(); }
    // The fixed parts and names of the planned records: a lower bound of
    // their bytes in the style block.
    std::uint64_t bytes() const { return bytes_; }

    // A planned record: its selector, the selector's text, and its style
    // name: for a name that is all ASCII the text itself (each byte one
    // unit, the NUL to be added), for any other its units, NUL included.
    // The views are valid until the next call.
    struct Record {
        const Selector& selector;
        std::string_view text;
        Name units;  // empty for an ASCII name (any other has at least its NUL)

        bool asciiName() const { return units.empty(); }
    };
    Record record(std::size_t index);

  private:
    // A selector that gets a record, and for a name that is not all ASCII
    // where its units lie in wideNames_ (after a unit that counts them).
    struct Planned {
        const Selector* selector;
        std::uint32_t wideStart;  // kAsciiName, or the offset of the unit count
    };
    static constexpr std::uint32_t kAsciiName = 0xFFFFFFFFu;

    bool convertName(std::string_view text, bool& ascii);
    bool widenAscii(std::string_view text);
    // The units convertName or widenAscii made, NUL included.
    Name currentName() const { return Name(nameUnits_.data(), nameLength_); }
    Name wideName(const Planned& planned) const {
        return Name(wideNames_.data() + planned.wideStart + 1, wideNames_[planned.wideStart]);
    }
    bool plannedNameEquals(std::uint32_t record, Name name);

    std::vector<Planned> records_;
    std::vector<WCHAR> wideNames_;
    std::optional<NameSet> names_;  // every planned name's entry in the duplicate check, until finish()
    std::uint64_t bytes_ = 0;
    // The units of the name being planned or recorded: the first
    // nameLength_ of nameUnits_, whose storage is reused.
    std::vector<WCHAR> nameUnits_;
    std::size_t nameLength_ = 0;
    std::string selectorText_;  // the text of a selector built from parts
    std::string plannedText_;   // the same for a planned record compared with
};

}  // namespace cssfilter
