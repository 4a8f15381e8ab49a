// StyleTable: a document's style records, addressed by their 1-based table
// position, read in place from the document; a record's fixed part is
// copied the first time it is asked for mutably, and the changes stay in
// that copy.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "hostformats/hostrecords.h"

namespace cssfilter {

class StyleTable {
  public:
    // `records` holds the bytes from the first record to the end of the
    // document block; `styleCount` comes from the table header.
    StyleTable(std::vector<std::uint8_t> records, std::uint16_t styleCount);
    // The same bytes borrowed: `records` (`size` bytes) must stay valid and
    // unchanged for the table's life; they are never written.
    StyleTable(const std::uint8_t* records, std::size_t size, std::uint16_t styleCount);
    StyleTable(const StyleTable&) = delete;
    StyleTable& operator=(const StyleTable&) = delete;
    StyleTable(StyleTable&&) = default;
    StyleTable& operator=(StyleTable&&) = default;

    std::uint16_t styleCount() const { return styleCount_; }
    bool hasPosition(long position) const { return position >= 1 && position <= styleCount_; }

    // The record at `position` (1..styleCount), found by stepping position - 1
    // times by recordSize from the first record. Raises BadInput when the
    // position is outside 1..styleCount, or when a recordSize read on the way
    // or the record's fixed part lies outside the document. The view's fixed
    // part is this table's own copy: changes made through it stay there and
    // are seen by later calls of record() and current().
    StyleRecordView record(std::uint16_t position);

    // The record as record() would show it, without copying anything: read
    // only. Raises as record().
    const StyleRecordView current(std::uint16_t position);

    // The bytes from the first record to the end of the document.
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    using FixedPart = std::array<std::uint8_t, rec::fixedPartSize>;
    // Copies are made in blocks of this many, which never move.
    static constexpr std::size_t copiesPerBlock = 240;
    std::size_t locate(std::uint16_t position);
    FixedPart& copy(std::uint32_t index) { return copies_[index / copiesPerBlock][index % copiesPerBlock]; }
    std::uint64_t offsetOf(std::uint16_t position);

    std::vector<std::uint8_t> owned_;  // empty when the bytes are borrowed
    const std::uint8_t* data_;
    std::size_t size_;
    std::uint16_t styleCount_;
    // offsets_[i] = offset of position i + 1, filled as far as stepped so far.
    std::vector<std::uint64_t> offsets_;
    // copyOf_[position - 1] = 1 + index of its copy, or 0 for no copy yet.
    std::vector<std::uint32_t> copyOf_;
    std::vector<std::unique_ptr<FixedPart[]>> copies_;
    std::uint32_t copyCount_ = 0;
};

}  // namespace cssfilter
