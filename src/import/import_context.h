// ImportContext: the state of one VN_Ex_Import call, from the caller's text
// to the style block whose handle it stores in the caller's cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "import/import_observer.h"
#include "import/name_set.h"
#include "import/record_conversion.h"
#include "import/record_image.h"
#include "model/style_sheet.h"
#include "platform/win32.h"
#include "vocab/ascii_text.h"

namespace cssfilter {

class Selector;

// The most one style block may hold. A result beyond either bound is of no
// use to a host, whose style table counts its styles in 16 bits, and one
// that a 32-bit host could hardly take: the import refuses it with 9 as
// soon as the planned records or the block's growth show it. The real
// sheets seen hold at most a few thousand records and a few megabytes.
struct StyleBlockLimits {
    std::size_t records = 65535;
    std::uint64_t bytes = std::uint64_t{64} << 20;  // the whole block, header included
    // Declarations the records' cascades gather, summed over the records:
    // a rule of many selectors and many declarations makes their product,
    // hours of work for a result no host uses.
    std::uint64_t cascadedDeclarations = std::uint64_t{1} << 26;
};

class ImportContext final : public RecordSink {
  public:
    // The six arguments are stored unchanged; only inputText and stylesOut
    // are ever read.
    ImportContext(UINT_PTR argument1, UINT_PTR argument2, LPCVOID inputText, HGLOBAL* stylesOut,
                  UINT_PTR argument5, UINT_PTR argument6);
    // Teardown: frees a block not handed over, then the stage, the style
    // sheet and the converted text its declarations refer to.
    ~ImportContext() override;
    ImportContext(const ImportContext&) = delete;
    ImportContext& operator=(const ImportContext&) = delete;

    // The arguments as the caller passed them.
    struct Arguments {
        UINT_PTR argument1;
        UINT_PTR argument2;
        LPCVOID inputText;
        HGLOBAL* stylesOut;
        UINT_PTR argument5;
        UINT_PTR argument6;
    };
    const Arguments& arguments() const { return arguments_; }

    // The whole import: checks and clears the result cell, reads the text,
    // parses it, builds one record per distinct selector name and stores the
    // new style block's handle in the cell. Raises 9 for a bad cell, a failed
    // parse, an empty sheet or a block beyond the limits, 1 for unusable
    // text, 3 when the block cannot
    // be allocated, grown, cut to its exact size or locked; the cell then
    // holds 0 (once cleared).
    void run();

    // Diagnostics: `observer` (null: none, as in the filter's entry point) is
    // told of the parse, each record and each property a conversion reads.
    // It must outlive run(); the import's results do not depend on it.
    void setObserver(ImportObserver* observer) { observer_ = observer; }

    // Tests: other limits than the filter's (set before run()).
    void setLimits(const StyleBlockLimits& limits) { limits_ = limits; }

    // Tests: the key the call's hash tables (the name set and the cascade
    // index) hash with, instead of the one drawn for the call; set before
    // run(). The import's results do not depend on it.
    void setHashKey(HashKey key);

    // RecordSink: the record being built.
    RecordImage& recordImage() override { return recordImage_; }
    void appendToRecord(const std::uint8_t* bytes, std::size_t length) override;

    // Size of the staging buffer before any record needs more.
    static constexpr std::size_t kStageCapacity = 64000;

  private:
    // A selector that gets a record, in record order, and for a name that
    // is not all ASCII where its units lie in wideNames_. An ASCII name's
    // units are the bytes of the selector's text.
    struct PlannedRecord {
        const Selector* selector;
        std::uint32_t wideStart;  // kAsciiName, or the offset of the unit count
    };
    static constexpr std::uint32_t kAsciiName = 0xFFFFFFFFu;

    void prepareInput();
    void convertUtf16Input(const std::uint8_t* text, bool swapped);
    void convertUtf8Input(const char* text);
    void convertToAnsi(const WCHAR* units, std::size_t count);
    void planRecord(const Selector* selector);
    void makeRecord(std::size_t index);
    bool convertStyleName(std::string_view text, bool& ascii);
    bool widenAscii(std::string_view text);
    // The units convertStyleName or widenAscii made, NUL included.
    NameSet::Name currentName() const { return NameSet::Name(nameUnits_.data(), nameLength_); }
    // The units of a planned name that is not all ASCII, NUL included.
    NameSet::Name wideName(const PlannedRecord& planned) const {
        return NameSet::Name(wideNames_.data() + planned.wideStart + 1, wideNames_[planned.wideStart]);
    }
    bool plannedNameEquals(std::uint32_t record, NameSet::Name name);
    void startRecord(NameSet::Name name);
    std::uint8_t* extendRecord(std::size_t length);
    void finishRecord();
    std::uint64_t estimatedBlockBytes() const;
    enum class Flush { Partial, Final };
    void flushStage(Flush kind);
    void reserveStage(std::size_t bytes);
    void resizeBlock(std::uint64_t bytes);
    void lockBlock();
    void unlockBlock();

    Arguments arguments_;
    const char* inputText_ = nullptr;  // the 8-bit text being imported
    std::size_t inputLength_ = 0;      // its bytes before the NUL
    HGLOBAL blockHandle_ = nullptr;
    std::uint64_t blockCapacity_ = 0;  // bytes allocated for blockHandle_ (at least usedSize)
    std::uint8_t* blockView_ = nullptr;
    StyleBlockHeader blockHeader_;
    RecordImage recordImage_;
    std::unique_ptr<char[]> convertedText_;  // ANSI copy of a UTF-16 or UTF-8 text; null for ANSI input
    // The sheet's declarations refer into the text, so it goes first.
    std::unique_ptr<StyleSheet> styleSheet_;
    // The stage holds stageCapacity_ bytes before a flush is due, but its
    // memory (stageAllocated_ bytes) grows only as records fill it.
    std::unique_ptr<std::uint8_t[]> stage_;
    std::size_t stageCapacity_ = 0;
    std::size_t stageAllocated_ = 0;
    std::size_t stageUsed_ = 0;
    std::size_t recordStart_ = 0;  // offset of the record being built in the stage
    std::size_t recordLength_ = 0;
    std::string selectorText_;
    std::string plannedText_;  // the text of a planned record built from parts
    // The units of the name being planned or recorded: the first
    // nameLength_ of nameUnits_, whose storage is reused.
    std::vector<WCHAR> nameUnits_;
    std::size_t nameLength_ = 0;
    // The planned records, the units of their names that are not all ASCII
    // (each name after a unit that counts its units), and every name's
    // entry in the duplicate check.
    std::vector<PlannedRecord> plannedRecords_;
    std::vector<WCHAR> wideNames_;
    HashKey hashKey_;
    NameSet producedNames_;
    // The bytes of the planned records' fixed parts and names, and of the
    // finished records whole and without their extension blocks.
    std::uint64_t plannedBytes_ = 0;
    std::uint64_t finishedBytes_ = 0;
    std::uint64_t finishedPlannedBytes_ = 0;
    std::unique_ptr<CssToRecordConversion> conversion_;
    ImportObserver* observer_ = nullptr;
    StyleBlockLimits limits_;
    std::uint64_t cascadedDeclarations_ = 0;  // gathered so far, for limits_
};

}  // namespace cssfilter
