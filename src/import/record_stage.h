// RecordStage: the record being built, written in place at the end of the
// style block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import/name_set.h"
#include "import/record_image.h"
#include "import/style_block_writer.h"

namespace cssfilter {

// A record's name and extension blocks go straight to the block as they are
// made; its fixed part, which the conversions set field by field, is held
// in the image and written over the room kept for it when the record is
// finished. The block is made at the size the planned records foresee, and
// grown to what the records finished so far foresee for all of them.
class RecordStage final : public RecordSink {
  public:
    // `plannedBytes`: the planned records' fixed parts and names
    // (RecordPlan::bytes). The block must outlive the stage.
    RecordStage(StyleBlockWriter& block, std::uint64_t plannedBytes)
        : block_(block), plannedBytes_(plannedBytes) {}
    RecordStage(const RecordStage&) = delete;
    RecordStage& operator=(const RecordStage&) = delete;

    // Counts a record in the block and begins it: room for its fixed part
    // (written when the record is finished, with the fields the conversions
    // set) and the name's units: `units` with their NUL, or the bytes of
    // an all-ASCII `asciiName`, each widened to a unit, and a NUL.
    void startRecord(NameSet::Name units);
    void startRecord(std::string_view asciiName);
    void finishRecord();
    // Checks that the block holds every finished record, and nothing else.
    void finish() const;

    // RecordSink: the record being built, which the appended bytes extend.
    RecordImage& recordImage() override { return image_; }
    void appendToRecord(const std::uint8_t* bytes, std::size_t length) override;

  private:
    // Begins the record with room for a name of `units` units, NUL included,
    // and returns that room.
    std::uint8_t* beginRecord(std::size_t units);
    std::uint8_t* extendRecord(std::size_t length);
    std::uint64_t estimatedBlockBytes() const;

    StyleBlockWriter& block_;
    const std::uint64_t plannedBytes_;
    RecordImage image_;
    std::uint32_t recordStart_ = 0;  // offset of the record being built
    std::size_t recordLength_ = 0;
    // The bytes of the finished records, whole and without their extension
    // blocks (their share of plannedBytes_).
    std::uint64_t finishedBytes_ = 0;
    std::uint64_t finishedPlannedBytes_ = 0;
};

}  // namespace cssfilter
