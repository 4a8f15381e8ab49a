#include "export/style_conversion.h"

#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "export/base_reduction.h"
#include "export/declaration_rows.h"
#include "export/rule_writer.h"
#include "export/staged_rules.h"
#include "hostformats/filter_error.h"
#include "model/arena.h"
#include "model/model_factory.h"

namespace cssfilter {

namespace {

// Makes one rule per converted style in an arena that is emptied after
// each style, prints it at once and keeps the printed text until the walk
// ends; the rules reach the sink after the walk, so a failing record still
// leaves nothing written.
class RecordToCssConversion final : public StyleConversion {
  public:
    explicit RecordToCssConversion(std::size_t arenaLimit) : arena_(arenaLimit) {}

    // Reads the record at `position` of the private table (and its base).
    // Raises BadStyleName for a forbidden character in the printed name, before anything of
    // the record is changed; BadInput for a record or base outside the document.
    // A name empty up to its NUL leaves the record unreduced and unconverted.
    // Raises OutOfMemory when memory for the rule or its text runs out.
    void convertStyle(StyleTable& table, std::uint16_t position) override {
        try {
            convert(table, position);
        } catch (const std::bad_alloc&) {
            arena_.reset();
            raise(FilterError::OutOfMemory);
        }
        arena_.reset();
    }

    void writeRules(OutputSink& sink) override { staged_.writeTo(sink); }

  private:
    void convert(StyleTable& table, std::uint16_t position) {
        const StyleRecordView current = table.current(position);
        const std::optional<std::string> selector = selectorFromName(current);
        if (!selector) return;

        // Only a style with a base is reduced, in the table's copy of its
        // fixed part, where a later style that has it as base sees it.
        std::array<std::uint8_t, rec::fixedPartSize> unreduced;
        std::memcpy(unreduced.data(), current.bytes(), unreduced.size());
        const std::uint8_t* reduced = current.bytes();
        ReductionResult inherited;
        const std::int16_t base = current.baseStyle();
        if (base > 1 && table.hasPosition(base)) {
            StyleRecordView record = table.record(position);
            const StyleRecordView baseRecord = table.current(static_cast<std::uint16_t>(base));
            inherited = reduceAgainstBase(record, baseRecord);
            reduced = record.bytes();
        }

        const ModelFactory factory(arena_);
        DeclarationList declarations(arena_, kMostDeclarations);
        appendDeclarations(ConversionInput{reduced, unreduced.data(), inherited}, factory, declarations);
        if (declarations.empty()) return;
        SelectorList* selectors = factory.createSelectorList();
        selectors->append(factory.createSimpleSelector(selector->c_str()));
        printRule(*factory.createRule(selectors, &declarations), staged_);
    }

    Arena arena_;  // one style's rule; emptied after each style
    StagedRules staged_;
};

}  // namespace

std::unique_ptr<StyleConversion> makeStyleConversion(std::size_t arenaLimit) {
    return std::make_unique<RecordToCssConversion>(arenaLimit);
}

}  // namespace cssfilter
