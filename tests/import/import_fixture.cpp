/*
 * Turns declarations into a style sheet, converts one of its styles into a record in memory and
 * compares the record's printable dump with expected text. The conversion writes into a
 * TestRecord, which keeps the fixed part and the appended bytes apart until they are joined for
 * dumping. Cases come either from rows in code or from text files, and both paths end in the same
 * dump function, so expected text has one form: unindented lines, each ended by a newline.
 */
#include "import_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <istream>

#include "hostformats/hostrecords.h"
#include "import/record_conversion.h"
#include "inspect/style_block_dump.h"
#include "support/model_builders.h"

namespace cssfilter::test {

SheetBuilder& SheetBuilder::rule(const std::vector<std::string>& selectorTexts,
                                 const Declarations& declarations) {
    std::vector<std::pair<PropertyId, const char*>> byId;
    // The pairs keep pointers into the caller's strings, so the loop must bind by reference; a
    // copied element would leave them dangling.
    for (const auto& [name, text] : declarations) byId.emplace_back(lookupPropertyId(name), text.c_str());
    sheet_.addRule(ruleOf(sheet_, selectorTexts, byId));
    return *this;
}

TestRecord::TestRecord(const std::string& name) {
    // Counts bytes, two per character plus a two-byte terminator: "s" gives 2 * (1 + 1) = 4.
    image_.setU16(rec::nameSize, static_cast<std::uint16_t>(2 * (name.size() + 1)));
    image_.setU32(rec::backColor, hostColor::none);
    image_.markChar(charBit::backColor);
    // Must be set before the name is appended, because appendToRecord adds to this field.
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
    // Keeps the stored size equal to the fixed part plus the tail after every append.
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
    // Without a newline, find gives npos, and npos + 1 wraps to 0, so nothing is erased.
    if (!withHeader) dump.erase(0, dump.find('\n') + 1);
    // One field or block per line, without the indent.
    std::string out;
    std::size_t start = 0;
    while (start < dump.size()) {
        std::size_t end = dump.find('\n', start);
        if (end == std::string::npos) end = dump.size();
        std::string line = dump.substr(start, end - start);
        // Takes off two blanks at most; deeper indentation keeps the rest.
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
        std::string declarations;
        for (const auto& [name, text] : rows[i].declarations) declarations += name + ": " + text + "; ";
        EXPECT_EQ(convertedDump(rows[i].declarations, withHeader), rows[i].expected)
            << "row " << i << ": " << declarations;
    }
}

namespace {

struct CaseFileRow {
    ConversionRow row;
    int line;
};

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // A blank text has to leave here, since substr would throw on npos.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "name: value; name: value" as the declarations of one case.
Declarations declarationsOf(const std::string& list) {
    Declarations declarations;
    std::size_t start = 0;
    // Start may equal the size, after a final ";" or for an empty list; that yields an empty item,
    // which is dropped.
    while (start <= list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        const std::string item = trimmed(list.substr(start, end - start));
        // Only the first colon splits, so a value may hold more; an item with none becomes a name
        // with an empty value.
        const std::size_t colon = item.find(':');
        if (!item.empty()) {
            declarations.emplace_back(trimmed(item.substr(0, colon)),
                                      colon == std::string::npos ? "" : trimmed(item.substr(colon + 1)));
        }
        start = end + 1;
    }
    return declarations;
}

std::vector<CaseFileRow> readCaseFile(std::istream& in) {
    std::vector<CaseFileRow> rows;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Goes before the blank test, or an empty line ending in CR LF would count as dump text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("==", 0) == 0) {
            rows.push_back({{declarationsOf(line.substr(2)), ""}, number});
        } else if (!rows.empty()) {
            // The newline getline removed is put back to match convertedDump's output.
            rows.back().row.expected += line + "\n";
        } else {
            ADD_FAILURE() << "line " << number << ": a dump line before the first case";
        }
    }
    return rows;
}

}  // namespace

void runCaseFile(const std::string& name) {
    const std::string path = std::string(IMPORT_CASES_DIR) + "/" + name;
    std::ifstream in(path);
    ASSERT_TRUE(in) << "cannot read " << path;
    const std::vector<CaseFileRow> rows = readCaseFile(in);
    ASSERT_FALSE(rows.empty()) << name << " holds no case";
    for (const CaseFileRow& row : rows) {
        // A quote can only open the header line here, so the expected text itself selects the
        // comparison; an empty dump is compared without header.
        const bool withHeader = row.row.expected.rfind('"', 0) == 0;
        EXPECT_EQ(convertedDump(row.row.declarations, withHeader), row.row.expected)
            << name << ":" << row.line;
    }
}

}  // namespace cssfilter::test
