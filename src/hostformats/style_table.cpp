#include "hostformats/style_table.h"

#include <utility>

namespace cssfilter {

StyleTable::StyleTable(std::vector<std::uint8_t> records, std::uint16_t styleCount)
    : bytes_(std::move(records)), styleCount_(styleCount), offsets_{0} {}

// Steps by recordSize from the last position already known; each step reads
// one recordSize and raises BadInput when it lies outside the copy.
std::uint64_t StyleTable::offsetOf(std::uint16_t position) {
    const ByteView view(bytes_.data(), bytes_.size());
    while (offsets_.size() < position) {
        const std::uint64_t current = offsets_.back();
        offsets_.push_back(current + view.u32(current + rec::recordSize));
    }
    return offsets_[position - 1];
}

StyleRecordView StyleTable::record(std::uint16_t position) {
    if (!hasPosition(position)) raise(FilterError::BadInput);
    const std::uint64_t offset = offsetOf(position);
    if (offset > bytes_.size()) raise(FilterError::BadInput);
    return StyleRecordView(bytes_.data() + offset, bytes_.size() - static_cast<std::size_t>(offset));
}

}  // namespace cssfilter
