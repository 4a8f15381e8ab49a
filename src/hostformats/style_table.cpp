#include "hostformats/style_table.h"

#include <cstring>
#include <utility>

namespace cssfilter {

StyleTable::StyleTable(std::vector<std::uint8_t> records, std::uint16_t styleCount)
    : owned_(std::move(records)),
      data_(owned_.data()),
      size_(owned_.size()),
      styleCount_(styleCount),
      offsets_{0} {}

StyleTable::StyleTable(const std::uint8_t* records, std::size_t size, std::uint16_t styleCount)
    : data_(records), size_(size), styleCount_(styleCount), offsets_{0} {}

// Steps by recordSize from the last position already known; each step reads
// one recordSize and raises BadInput when it lies outside the bytes.
std::uint64_t StyleTable::offsetOf(std::uint16_t position) {
    const ByteView view(data_, size_);
    while (offsets_.size() < position) {
        const std::uint64_t current = offsets_.back();
        offsets_.push_back(current + view.u32(current + rec::recordSize));
    }
    return offsets_[position - 1];
}

// The record's offset, checked to leave room for its fixed part.
std::size_t StyleTable::locate(std::uint16_t position) {
    if (!hasPosition(position)) raise(FilterError::BadInput);
    const std::uint64_t offset = offsetOf(position);
    if (offset > size_ || size_ - offset < rec::fixedPartSize) raise(FilterError::BadInput);
    return static_cast<std::size_t>(offset);
}

StyleRecordView StyleTable::record(std::uint16_t position) {
    const std::size_t offset = locate(position);
    if (copyOf_.empty()) copyOf_.assign(styleCount_, 0);
    std::uint32_t& made = copyOf_[position - 1];
    if (made == 0) {
        if (copyCount_ % copiesPerBlock == 0) {
            // Left uninitialised: each part is copied into before it is read.
            copies_.push_back(std::unique_ptr<FixedPart[]>(new FixedPart[copiesPerBlock]));
        }
        std::memcpy(copy(copyCount_).data(), data_ + offset, rec::fixedPartSize);
        made = ++copyCount_;
    }
    return StyleRecordView(copy(made - 1).data(), data_ + offset, size_ - offset);
}

// The view's type is mutable, but the const object it is returned as only
// reads: the borrowed bytes are never written through it.
const StyleRecordView StyleTable::current(std::uint16_t position) {
    const std::size_t offset = locate(position);
    if (!copyOf_.empty() && copyOf_[position - 1] != 0)
        return StyleRecordView(copy(copyOf_[position - 1] - 1).data(), data_ + offset, size_ - offset);
    std::uint8_t* const bytes = const_cast<std::uint8_t*>(data_ + offset);
    return StyleRecordView(bytes, bytes, size_ - offset);
}

}  // namespace cssfilter
