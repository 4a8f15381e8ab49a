// The stage: records built in place behind their fixed part, and moved to
// the style block in large steps.
#include "import/record_stage.h"

#include <algorithm>
#include <cstring>

#include "vocab/invariant.h"

namespace cssfilter {
namespace {

// A buffer whose bytes are written before they are read.
std::unique_ptr<std::uint8_t[]> uninitialisedBytes(std::size_t size) {
    return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[size]);
}

}  // namespace

void RecordStage::startRecord(NameSet::Name name) {
    block_.countRecord();
    recordStart_ = used_;
    recordLength_ = 0;

    image_.clear();
    const std::size_t nameBytes = 2 * name.size();
    image_.setU16(rec::nameSize, static_cast<std::uint16_t>(nameBytes));
    image_.setU32(rec::backColor, hostColor::none);
    image_.markChar(charBit::backColor);
    extendRecord(RecordImage::size());

    std::uint8_t* units = extendRecord(nameBytes);
    for (std::size_t i = 0; i < name.size(); ++i) writeU16(units, 2 * i, static_cast<std::uint16_t>(name[i]));
}

void RecordStage::appendToRecord(const std::uint8_t* bytes, std::size_t length) {
    std::uint8_t* room = extendRecord(length);
    if (length != 0) std::memcpy(room, bytes, length);
}

// The same, leaving the `length` bytes at the returned place for the caller
// to write (until the next extension of the record).
std::uint8_t* RecordStage::extendRecord(std::size_t length) {
    if (used_ + length > capacity_) {
        // A block made before the last move starts at the size foreseen for
        // all records, so that it rarely grows and holds little room it will
        // not use (the final cut returns that room).
        if (recordStart_ != 0) moveToBlock(recordStart_, estimatedBlockBytes());
        if (used_ + length > capacity_) capacity_ = used_ + length;
    }
    if (used_ + length > allocated_) reserve(used_ + length);
    std::uint8_t* room = stage_.get() + recordStart_ + recordLength_;
    image_.setU32(rec::recordSize, image_.u32(rec::recordSize) + static_cast<std::uint32_t>(length));
    recordLength_ += length;
    used_ += length;
    CSSF_ASSERT(recordStart_ + recordLength_ == used_ && used_ <= allocated_ && used_ <= capacity_);
    return room;
}

// The fields the conversions set, and the final recordSize, reach the staged
// record only here. The record's bytes beyond its fixed part and name (its
// extension blocks) feed the estimate of the block's size.
void RecordStage::finishRecord() {
    CSSF_ASSERT(image_.u32(rec::recordSize) == recordLength_ && recordLength_ >= RecordImage::size());
    std::memcpy(stage_.get() + recordStart_, image_.data(), RecordImage::size());
    finishedBytes_ += recordLength_;
    finishedPlannedBytes_ += RecordImage::size() + image_.u16(rec::nameSize);
}

// A block made by the last move is exact.
void RecordStage::flush() {
    moveToBlock(used_, 0);
    // Every finished record has reached the block, and nothing else.
    CSSF_ASSERT(used_ == 0 && block_.usedSize() == styleBlock::headerSizeValue + finishedBytes_);
}

// The block's size foreseen when the first records leave the stage: the
// planned records' bound, what the finished records' extension blocks added
// to their part of it scaled to the whole bound, and a thirty-second of the
// bound for records that carry more of them than the first ones. (Each of the
// two 32-bit-sized factors is capped, so the product fits.)
std::uint64_t RecordStage::estimatedBlockBytes() const {
    const std::uint64_t bound = std::min(plannedBytes_, kMaxBlockBytes);
    std::uint64_t extension = 0;
    if (finishedPlannedBytes_ != 0 && finishedBytes_ > finishedPlannedBytes_) {
        const std::uint64_t finishedExtension =
            std::min(finishedBytes_ - finishedPlannedBytes_, kMaxBlockBytes);
        extension = finishedExtension * bound / finishedPlannedBytes_;
    }
    return std::min(styleBlock::records + bound + extension + bound / 32, kMaxBlockBytes);
}

// Moves the first `bytes` of the stage (the finished records: all of them,
// or all but the one being built) to the end of the block, which a first
// move makes with room for `firstCapacity` bytes (StyleBlockWriter::append).
void RecordStage::moveToBlock(std::size_t bytes, std::uint64_t firstCapacity) {
    if (bytes == 0) return;
    block_.append(stage_.get(), bytes, firstCapacity);
    // What stays is the record being built, if any.
    const std::size_t kept = used_ - bytes;
    if (kept != 0) std::memmove(stage_.get(), stage_.get() + bytes, kept);
    used_ = kept;
    recordLength_ = kept;
    recordStart_ = 0;
}

// Makes the stage's memory hold at least `bytes` (at most capacity_): it
// starts at the planned records' bound, or 4 KB, and doubles, so a small
// sheet never touches the whole capacity. The staged bytes are kept.
void RecordStage::reserve(std::size_t bytes) {
    constexpr std::uint64_t kFirstStage = 4096;
    const std::uint64_t wanted = allocated_ != 0 ? 2 * std::uint64_t{allocated_}
                                                 : std::max(kFirstStage, plannedBytes_ + plannedBytes_ / 8);
    const auto size =
        static_cast<std::size_t>(std::min<std::uint64_t>(std::max<std::uint64_t>(wanted, bytes), capacity_));
    std::unique_ptr<std::uint8_t[]> grown = uninitialisedBytes(size);
    if (used_ != 0) std::memcpy(grown.get(), stage_.get(), used_);
    stage_ = std::move(grown);
    allocated_ = size;
}

}  // namespace cssfilter
