#include "export/style_conversion.h"

#include <array>
#include <cstring>
#include <optional>
#include <string>

#include "export/base_reduction.h"
#include "export/declaration_rows.h"
#include "export/rule_writer.h"
#include "model/model_factory.h"
#include "model/style_sheet.h"

namespace cssfilter {

namespace {

// Collects one rule per converted style in the export's style sheet and
// prints them after the walk.
class RecordToCssConversion final : public StyleConversion {
  public:
    // Reads the record at `position` of the private table (and its base).
    // Raises 11 for a forbidden character in the printed name, before anything of
    // the record is changed; 1 for a record or base outside the document.
    // A name empty up to its NUL leaves the record unreduced and unconverted.
    void convertStyle(StyleTable& table, std::uint16_t position) override {
        StyleRecordView record = table.record(position);
        const std::optional<std::string> selector = selectorFromName(record);
        if (!selector) return;

        std::array<std::uint8_t, rec::fixedPartSize> unreduced;
        std::memcpy(unreduced.data(), record.bytes(), unreduced.size());
        ReductionResult inherited;
        const std::int16_t base = record.baseStyle();
        if (base > 1 && table.hasPosition(base)) {
            const StyleRecordView baseRecord = table.record(static_cast<std::uint16_t>(base));
            inherited = reduceAgainstBase(record, baseRecord);
        }

        const ModelFactory& factory = ModelFactory::instance();
        std::unique_ptr<DeclarationList> declarations = factory.createDeclarationList();
        appendDeclarations(ConversionInput{record.bytes(), unreduced.data(), inherited}, *declarations);
        if (declarations->empty()) return;
        std::unique_ptr<SelectorList> selectors = factory.createSelectorList();
        selectors->append(factory.createSimpleSelector(selector->c_str()));
        sheet_.addRule(factory.createRule(selectors, declarations));
    }

    void writeRules(OutputSink& sink) override { printRules(sheet_, sink); }

  private:
    StyleSheet sheet_;
};

}  // namespace

std::unique_ptr<StyleConversion> makeStyleConversion() {
    return std::make_unique<RecordToCssConversion>();
}

}  // namespace cssfilter
