// The stage: each record written in place at the end of the style block,
// its fixed part last.
#include "import/record_stage.h"

#include <algorithm>
#include <cstring>

#include "vocab/invariant.h"

namespace cssfilter {

void RecordStage::startRecord(NameSet::Name units) {
    std::uint8_t* room = beginRecord(units.size());
    for (std::size_t i = 0; i < units.size(); ++i)
        writeU16(room, 2 * i, static_cast<std::uint16_t>(units[i]));
}

// A unit below 0x80 is its byte and a zero byte, little-endian.
void RecordStage::startRecord(std::string_view asciiName) {
    std::uint8_t* room = beginRecord(asciiName.size() + 1);
    for (std::size_t i = 0; i < asciiName.size(); ++i) {
        CSSF_ASSERT(static_cast<unsigned char>(asciiName[i]) < 0x80);
        room[2 * i] = static_cast<std::uint8_t>(asciiName[i]);
        room[2 * i + 1] = 0;
    }
    room[2 * asciiName.size()] = 0;
    room[2 * asciiName.size() + 1] = 0;
}

std::uint8_t* RecordStage::beginRecord(std::size_t units) {
    block_.countRecord();
    recordStart_ = block_.usedSize();
    recordLength_ = 0;

    image_.clear();
    const std::size_t nameBytes = 2 * units;
    image_.setU16(rec::nameSize, static_cast<std::uint16_t>(nameBytes));
    image_.setU32(rec::backColor, hostColor::none);
    image_.markChar(charBit::backColor);
    extendRecord(RecordImage::size());
    return extendRecord(nameBytes);
}

void RecordStage::appendToRecord(const std::uint8_t* bytes, std::size_t length) {
    std::uint8_t* room = extendRecord(length);
    if (length != 0) std::memcpy(room, bytes, length);
}

// The same, leaving the `length` bytes at the returned place for the caller
// to write (until the next extension of the record).
std::uint8_t* RecordStage::extendRecord(std::size_t length) {
    if (!block_.holds(length)) block_.makeRoom(length, estimatedBlockBytes());
    std::uint8_t* room = block_.extend(length);
    image_.setU32(rec::recordSize, image_.u32(rec::recordSize) + static_cast<std::uint32_t>(length));
    recordLength_ += length;
    CSSF_ASSERT(recordStart_ + std::uint64_t{recordLength_} == block_.usedSize());
    return room;
}

// The fields the conversions set, and the final recordSize, reach the
// record's fixed part only here. The record's bytes beyond its fixed part
// and name (its extension blocks) feed the estimate of the block's size.
void RecordStage::finishRecord() {
    CSSF_ASSERT(image_.u32(rec::recordSize) == recordLength_ && recordLength_ >= RecordImage::size() &&
                recordStart_ + std::uint64_t{recordLength_} == block_.usedSize());
    std::memcpy(block_.bytesAt(recordStart_), image_.data(), RecordImage::size());
    finishedBytes_ += recordLength_;
    finishedPlannedBytes_ += RecordImage::size() + image_.u16(rec::nameSize);
}

void RecordStage::finish() const {
    CSSF_ASSERT(block_.usedSize() == styleBlock::headerSizeValue + finishedBytes_);
}

// The block's size foreseen for all records when it is made or must grow:
// the planned records' bound, what the finished records' extension blocks
// added to their part of it scaled to the whole bound, and a sixteenth of
// the bound for records that carry more of them than those (before the first
// record, for all extension blocks: real sheets add 0 to 5 % to the bound).
// (Each of the two 32-bit-sized factors is capped, so the product fits.)
std::uint64_t RecordStage::estimatedBlockBytes() const {
    const std::uint64_t bound = std::min(plannedBytes_, kMaxBlockBytes);
    std::uint64_t extension = 0;
    if (finishedPlannedBytes_ != 0 && finishedBytes_ > finishedPlannedBytes_) {
        const std::uint64_t finishedExtension =
            std::min(finishedBytes_ - finishedPlannedBytes_, kMaxBlockBytes);
        extension = finishedExtension * bound / finishedPlannedBytes_;
    }
    return std::min(styleBlock::records + bound + extension + bound / 16, kMaxBlockBytes);
}

}  // namespace cssfilter
