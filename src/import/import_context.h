// ImportContext: the state of one VN_Ex_Import call, from the caller's text
// to the style block whose handle it stores in the caller's cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "import/import_observer.h"
#include "import/import_text.h"
#include "import/record_conversion.h"
#include "import/record_plan.h"
#include "import/record_stage.h"
#include "import/style_block_writer.h"
#include "platform/win32.h"
#include "vocab/ascii_text.h"

namespace cssfilter {

// The most one style block may hold. A result beyond either bound is of no
// use to a host, whose style table counts its styles in 16 bits, and one
// that a 32-bit host could hardly take: the import refuses it with BadArguments as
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

class ImportContext final {
  public:
    // The six arguments are stored unchanged; only inputText and stylesOut
    // are ever read.
    ImportContext(UINT_PTR argument1, UINT_PTR argument2, LPCVOID inputText, HGLOBAL* stylesOut,
                  UINT_PTR argument5, UINT_PTR argument6);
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
    // new style block's handle in the cell. Raises BadArguments for a bad
    // cell, a failed parse, an empty sheet or a block beyond the limits,
    // BadInput for unusable text, OutOfMemory when the block cannot be
    // allocated, grown, cut to its exact size or locked; the cell then holds
    // 0 (once cleared). A block not
    // handed over goes with the context.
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
    void setHashKey(HashKey key) { hashKey_ = key; }

  private:
    void clearResultCell();
    void parse();
    void planRecords();
    void makeRecord(std::size_t index);

    Arguments arguments_;
    ImportObserver* observer_ = nullptr;
    StyleBlockLimits limits_;
    HashKey hashKey_;
    // The parts of the call, each made by run() from the ones before it,
    // which it may refer to: so each goes before them.
    std::optional<ParsedText> parsed_;  // the text and its sheet
    std::optional<RecordPlan> plan_;
    std::optional<StyleBlockWriter> block_;
    std::optional<RecordStage> stage_;
    std::optional<CssToRecordConversion> conversion_;
    std::uint64_t cascadedDeclarations_ = 0;  // gathered so far, for limits_
};

}  // namespace cssfilter
