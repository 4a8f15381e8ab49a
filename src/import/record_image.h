// The record being built: the 274-byte fixed part of a style record held in
// memory until the record is finished, and the seam through which the
// conversions append extension blocks behind the record's name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "hostformats/hostrecords.h"
#include "vocab/invariant.h"

namespace cssfilter {

class RecordImage {
  public:
    RecordImage() { clear(); }

    // All 274 bytes zero.
    void clear() { bytes_.fill(0); }

    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    static constexpr std::size_t size() { return rec::fixedPartSize; }

    // Fields of the fixed part, by their offsets (rec::), which lie inside it.
    std::uint8_t u8(std::size_t offset) const { return readU8(bytes_.data(), field(offset, 1)); }
    std::uint16_t u16(std::size_t offset) const { return readU16(bytes_.data(), field(offset, 2)); }
    std::int16_t i16(std::size_t offset) const { return readI16(bytes_.data(), field(offset, 2)); }
    std::uint32_t u32(std::size_t offset) const { return readU32(bytes_.data(), field(offset, 4)); }
    void setU8(std::size_t offset, std::uint8_t v) { writeU8(bytes_.data(), field(offset, 1), v); }
    void setU16(std::size_t offset, std::uint16_t v) { writeU16(bytes_.data(), field(offset, 2), v); }
    void setU32(std::size_t offset, std::uint32_t v) { writeU32(bytes_.data(), field(offset, 4), v); }

    // Sets the given bits of charMask / paraMask.
    void markChar(std::uint32_t bits) { setU32(rec::charMask, u32(rec::charMask) | bits); }
    void markPara(std::uint32_t bits) { setU32(rec::paraMask, u32(rec::paraMask) | bits); }

  private:
    static std::size_t field(std::size_t offset, std::size_t width) {
        CSSF_ASSERT(offset <= size() - width);
        return offset;
    }

    std::array<std::uint8_t, rec::fixedPartSize> bytes_;
};

// What a conversion writes into: the fixed part of the record being built,
// and the end of that record, where extension blocks and payloads go.
class RecordSink {
  public:
    virtual ~RecordSink() = default;
    virtual RecordImage& recordImage() = 0;
    // Adds `length` bytes at the end of the record being built and counts
    // them in its recordSize.
    virtual void appendToRecord(const std::uint8_t* bytes, std::size_t length) = 0;
};

// Appends a 20-byte block header (blockSize, code, argument1, 0, 0) to the
// record being built; a payload of blockSize - 20 bytes must follow it.
void appendBlockHeader(RecordSink& sink, std::uint32_t blockSize, std::uint32_t code,
                       std::uint32_t argument1);

// Appends a 24-byte block whose payload is one signed 32-bit number:
// arguments `argument1`, 3 and 0.
void appendNumberBlock(RecordSink& sink, std::uint32_t code, std::uint32_t argument1, std::int32_t payload);

}  // namespace cssfilter
