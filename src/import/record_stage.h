// RecordStage: the records being made, staged in memory and moved to the
// style block in large steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "import/name_set.h"
#include "import/record_image.h"
#include "import/style_block_writer.h"

namespace cssfilter {

// The record being built stays in the stage; the finished records before it
// move to the block when the next bytes would pass kCapacity, and at the
// end. The stage's memory grows only as records fill it, from the planned
// records' size. The first move sizes the block from what the records made
// so far foresee for all of them.
class RecordStage final : public RecordSink {
  public:
    // Bytes the stage holds before its finished records move to the block.
    static constexpr std::size_t kCapacity = 64000;

    // `plannedBytes`: the planned records' fixed parts and names
    // (RecordPlan::bytes). The block must outlive the stage.
    RecordStage(StyleBlockWriter& block, std::uint64_t plannedBytes)
        : block_(block), plannedBytes_(plannedBytes) {}
    RecordStage(const RecordStage&) = delete;
    RecordStage& operator=(const RecordStage&) = delete;

    // Counts a record in the block and begins it: its fixed part (which
    // reaches the stage when the record is finished, with the fields the
    // conversions set) and the name's units.
    void startRecord(NameSet::Name name);
    void finishRecord();
    // Moves every staged record to the block.
    void flush();

    // RecordSink: the record being built. Bytes that do not fit move the
    // finished records to the block first; a record alone larger than
    // kCapacity makes the stage hold exactly what it needs.
    RecordImage& recordImage() override { return image_; }
    void appendToRecord(const std::uint8_t* bytes, std::size_t length) override;

  private:
    std::uint8_t* extendRecord(std::size_t length);
    void moveToBlock(std::size_t bytes, std::uint64_t firstCapacity);
    void reserve(std::size_t bytes);
    std::uint64_t estimatedBlockBytes() const;

    StyleBlockWriter& block_;
    const std::uint64_t plannedBytes_;
    RecordImage image_;
    std::unique_ptr<std::uint8_t[]> stage_;
    std::size_t capacity_ = kCapacity;  // bytes held before a move is due
    std::size_t allocated_ = 0;         // bytes of stage_
    std::size_t used_ = 0;
    std::size_t recordStart_ = 0;  // offset of the record being built
    std::size_t recordLength_ = 0;
    // The bytes of the finished records, whole and without their extension
    // blocks (their share of plannedBytes_).
    std::uint64_t finishedBytes_ = 0;
    std::uint64_t finishedPlannedBytes_ = 0;
};

}  // namespace cssfilter
