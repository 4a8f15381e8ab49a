// StyleTable: the export's private, mutable copy of a document's style
// records, addressed by their 1-based table position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hostformats/hostrecords.h"

namespace cssfilter {

class StyleTable {
  public:
    // `records` holds the bytes from the first record to the end of the
    // document block; `styleCount` comes from the table header.
    StyleTable(std::vector<std::uint8_t> records, std::uint16_t styleCount);

    std::uint16_t styleCount() const { return styleCount_; }
    bool hasPosition(long position) const { return position >= 1 && position <= styleCount_; }

    // The record at `position` (1..styleCount), found by stepping position - 1
    // times by recordSize from the first record. Raises BadInput when the
    // position is outside 1..styleCount, or when a recordSize read on the way
    // or the record's fixed part lies outside the document. Changes made
    // through the view stay in this copy only.
    StyleRecordView record(std::uint16_t position);

    // The copied bytes (from the first record to the end of the document).
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  private:
    std::uint64_t offsetOf(std::uint16_t position);

    std::vector<std::uint8_t> bytes_;
    std::uint16_t styleCount_;
    // offsets_[i] = offset of position i + 1, filled as far as stepped so far.
    std::vector<std::uint64_t> offsets_;
};

}  // namespace cssfilter
