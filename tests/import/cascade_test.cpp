// The conversions read each style's cascade from its collected declarations;
// it must be exactly what the style sheet's computeStyle gives, for every
// property, across rules, selector lists and contextual selectors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/record_conversion.h"
#include "import_fixture.h"
#include "model/computed_style.h"
#include "model/style_sheet.h"

namespace cssfilter::test {
namespace {

TEST(Cascade, CollectedDeclarationsGiveTheComputedStyle) {
    SheetBuilder builder;
    builder.rule({"p", "h1"}, {{"color", "red"}, {"font-size", "12pt"}, {"x-unknown", "1"}})
        .rule({"h1"}, {{"color", "blue"}, {"margin-left", "1pt"}, {"margin-left", "2pt"}})
        .rule({"div p"}, {{"font-weight", "bold"}, {"color", "green"}})
        .rule({"p.note", "p"}, {{"text-indent", "1em"}, {"y-unknown", "2"}, {"font-size", ""}})
        .rule({"*"}, {{"display", "none"}})
        .rule({"empty"}, {});
    StyleSheet& sheet = builder.sheet();
    TestRecord record("s");
    CssToRecordConversion conversion(sheet, record);
    for (const std::string name : {"p", "h1", "div p", "p.note", "*", "empty", "absent", "P", ""}) {
        const ComputedStyle& computed = sheet.computeStyle(name);
        EXPECT_EQ(conversion.selectStyle(name), computed.propertyCount() != 0) << name;
        for (PropertyId id = 0; id <= kPropertyCount; ++id) {
            EXPECT_EQ(std::string(conversion.cascadedText(id)), computed.getValueText(id))
                << "style \"" << name << "\", property " << id;
        }
    }
}

}  // namespace
}  // namespace cssfilter::test
