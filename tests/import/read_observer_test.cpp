// The conversion's read observer: which properties each kind of style has
// read, through the cascade lookups and through the per-side walks, and that
// observing does not change the record.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "import/record_conversion.h"
#include "import_fixture.h"
#include "vocab/keywords.h"

namespace cssfilter::test {
namespace {

class ReadLog final : public ConversionReadObserver {
  public:
    void propertyRead(PropertyId property) override {
        const char* name = propertyNameOf(property);
        names.insert(name != nullptr ? name : "?");
    }
    std::set<std::string> names;
};

std::string joined(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : " ") + name;
    return out;
}

TEST(ReadObserver, PropertiesEachStyleReads) {
    struct Case {
        Declarations declarations;
        const char* read;    // every property read must be one of these...
        const char* unread;  // ...and none of these
    };
    const Case cases[] = {
        // a paragraph style: cascade lookups, borders, margins
        {{{"color", "red"}, {"float", "left"}, {"border-left-width", "1pt"}, {"margin-left", "2pt"}},
         "color border-left-width margin-left",
         "float"},
        // a table cell: the box walks read the paddings too
        {{{"display", "table-cell"}, {"padding-top", "2pt"}, {"border-top-width", "1pt"}, {"position", "x"}},
         "display padding-top border-top-width",
         "position"},
        // display none stops conversion after the display
        {{{"display", "none"}, {"color", "red"}, {"margin-top", "1pt"}}, "display", "color margin-top"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SheetBuilder builder;
        builder.rule({"s"}, cases[i].declarations);
        TestRecord observedRecord("s");
        TestRecord plainRecord("s");
        ReadLog log;
        CssToRecordConversion observed(builder.sheet(), observedRecord);
        observed.setReadObserver(&log);
        observed.convertStyle("s");
        CssToRecordConversion plain(builder.sheet(), plainRecord);
        plain.convertStyle("s");
        EXPECT_EQ(observedRecord.bytes(), plainRecord.bytes()) << "row " << i;

        const std::string readText = std::string(" ") + cases[i].read + " ";
        const std::string unreadText = std::string(" ") + cases[i].unread + " ";
        for (const auto& [name, value] : cases[i].declarations) {
            const bool wanted = readText.find(" " + name + " ") != std::string::npos;
            const bool unwanted = unreadText.find(" " + name + " ") != std::string::npos;
            ASSERT_NE(wanted, unwanted) << "row " << i << ": " << name << " is in neither list";
            EXPECT_EQ(log.names.count(name) != 0, wanted)
                << "row " << i << ": " << name << "; read: " << joined(log.names);
        }
    }
}

}  // namespace
}  // namespace cssfilter::test
