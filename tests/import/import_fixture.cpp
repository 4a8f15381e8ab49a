/*
 * Turns a style sheet built in memory into a printable record that tests compare with expected
 * text. A row's declarations become a sheet with the one rule "s"; the conversion fills the record
 * through its sink, and the joined bytes go to the dumper. The fixed part lives in the image and
 * everything variable in the tail, so the size field must grow with each append.
 */
#include "import_fixture.h"

#include <gtest/gtest.h>

#include "hostformats/hostrecords.h"
#include "import/record_conversion.h"
#include "inspect/style_block_dump.h"
#include "model/model_factory.h"

namespace cssfilter::test {

SheetBuilder& SheetBuilder::rule(const std::vector<std::string>& selectorTexts,
                                 const Declarations& declarations) {
    const ModelFactory factory(sheet_.arena());
    auto selectors = factory.createSelectorList();
    for (const std::string& text : selectorTexts) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        // Each blank closes a part, so "div em" gives "div" and "em". Two blanks in a row would
        // give an empty part between them.
        for (std::size_t blank; (blank = text.find(' ', start)) != std::string::npos; start = blank + 1) {
            parts.push_back(text.substr(start, blank - start));
        }
        parts.push_back(text.substr(start));
        if (parts.size() == 1) {
            selectors->append(factory.createSimpleSelector(text.c_str()));
            continue;
        }
        auto leading = factory.createSelectorList();
        // All parts but the last form the leading list; the last is handed over separately.
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            leading->append(factory.createSimpleSelector(parts[i].c_str()));
        }
        const Selector* last = factory.createSimpleSelector(parts.back().c_str());
        selectors->append(factory.createContextualSelector(leading, last));
    }
    auto list = factory.createDeclarationList();
    for (const auto& [name, text] : declarations) {
        list->append(factory.createDeclaration(lookupPropertyId(name), text.c_str()));
    }
    sheet_.addRule(factory.createRule(selectors, list));
    return *this;
}

TestRecord::TestRecord(const std::string& name) {
    // Counted in bytes, two per character, with the closing zero: "s" gives 2 * (1 + 1) = 4.
    image_.setU16(rec::nameSize, static_cast<std::uint16_t>(2 * (name.size() + 1)));
    image_.setU32(rec::backColor, hostColor::none);
    image_.markChar(charBit::backColor);
    // Must be set before the name is appended below, since appending adds to this value.
    image_.setU32(rec::recordSize, rec::fixedPartSize);
    std::vector<std::uint8_t> nameBytes;
    for (unsigned char c : name) {  // ASCII names only
        nameBytes.push_back(c);
        nameBytes.push_back(0);
    }
    nameBytes.push_back(0);
    nameBytes.push_back(0);
    appendToRecord(nameBytes.data(), nameBytes.size());
}

void TestRecord::appendToRecord(const std::uint8_t* bytes, std::size_t length) {
    tail_.insert(tail_.end(), bytes, bytes + length);
    image_.setU32(rec::recordSize, image_.u32(rec::recordSize) + static_cast<std::uint32_t>(length));
}

std::vector<std::uint8_t> TestRecord::bytes() const {
    std::vector<std::uint8_t> all(image_.data(), image_.data() + RecordImage::size());
    all.insert(all.end(), tail_.begin(), tail_.end());
    return all;
}

std::string convertedDump(StyleSheet& sheet, const std::string& name, bool withHeader) {
    TestRecord record(name);
    CssToRecordConversion conversion(sheet, record);
    conversion.convertStyle(name);
    const std::vector<std::uint8_t> bytes = record.bytes();
    std::string dump = dumpRecord(bytes.data(), bytes.size());
    // Without a line break, find gives npos and npos + 1 wraps to 0, so nothing is erased.
    if (!withHeader) dump.erase(0, dump.find('\n') + 1);
    // One field or block per line, without the indent.
    std::string out;
    std::size_t start = 0;
    while (start < dump.size()) {
        std::size_t end = dump.find('\n', start);
        if (end == std::string::npos) end = dump.size();
        std::string line = dump.substr(start, end - start);
        // Searching backwards from position 0 tests only the start of the line; deeper indents
        // lose just two blanks.
        if (line.rfind("  ", 0) == 0) line.erase(0, 2);
        out += line + "\n";
        start = end + 1;
    }
    return out;
}

std::string convertedDump(const Declarations& declarations, bool withHeader) {
    SheetBuilder builder;
    builder.rule({"s"}, declarations);
    return convertedDump(builder.sheet(), "s", withHeader);
}

void runRows(const std::vector<ConversionRow>& rows, bool withHeader) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Only for the failure message; the conversion gets the declarations themselves.
        std::string declarations;
        for (const auto& [name, text] : rows[i].declarations) declarations += name + ": " + text + "; ";
        EXPECT_EQ(convertedDump(rows[i].declarations, withHeader), rows[i].expected)
            << "row " << i << ": " << declarations;
    }
}

}  // namespace cssfilter::test
