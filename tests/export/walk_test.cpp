// The export's walk over the style table: which records reach the
// conversion, in which order, and what the caller gets back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_context.h"
#include "inspect/document_builder.h"
#include "support/recording_conversion.h"

namespace cssfilter::test {
namespace {

// One walk's outcome. The size starts at all ones, so a test can tell a size that was never
// written from a written zero.
struct WalkResult {
    int code = 0;
    // Filled through a pointer by the conversion while the walk runs, so it also shows what was
    // converted before a failure.
    ConversionLog log;
    Bytes text;  // the returned block, when there is one
    DWORD size = 0xFFFFFFFFu;
};

// Runs one export to memory over a copy of the document. A FilterFailure becomes its numeric code
// and 0 means success; an exception of another type passes through and fails the calling test.
WalkResult walk(const Bytes& document, const std::string& textPerRecord = "") {
    WalkResult result;
    GlobalBlock block(document);
    HGLOBAL out = nullptr;
    // The invalid file handle selects memory output. The context gets the addresses of out and
    // result.size and the conversion gets that of the log, so all three are declared before it and
    // outlive it.
    ExportContext context(block.handle(), INVALID_HANDLE_VALUE, &out, nullptr, &result.size,
                          std::make_unique<RecordingConversion>(&result.log, textPerRecord));
    try {
        context.run();
    } catch (const FilterFailure& failure) {
        result.code = static_cast<int>(failure.code());
    }
    // A failed run leaves the handle null and the text empty. Otherwise the temporary GlobalBlock
    // takes the returned block over and frees it once its contents are copied.
    if (out != nullptr) result.text = GlobalBlock(out).contents();
    return result;
}

// The kind is passed on unchecked, so the rows can also build records of kinds the walk must pass
// over, such as 0, 3 or 258.
StyleRecordBuilder style(std::u16string name, std::uint16_t kind = styleKind::paragraph) {
    return StyleRecordBuilder(std::move(name), kind);
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ",") + name;
    return out;
}

// A skipped record still uses up its position: "A", "", "B" gives 1 and 3. Only a record that
// passes the kind and name checks can count as the default style, so a "[NORMAL]" of kind 0 leaves
// the next one to be skipped in its place. Kind 258 is 0x0102, whose low byte is 2, so the row
// fails if only one byte of the kind is compared.
TEST(Walk, SkipRules) {
    const struct {
        const char* what;
        std::vector<StyleRecordBuilder> records;
        // Expected table positions, counted from 1 over all records, skipped ones included. An
        // empty list means that nothing is converted.
        std::vector<std::uint16_t> positions;
    } rows[] = {
        {"empty names", {style(u"A"), style(u""), style(u"B", styleKind::character)}, {1, 3}},
        {"nameSize 2 with a name behind it", {style(u"Hidden").nameSize(2), style(u"C")}, {2}},
        {"nameSize 3 is a name", {StyleRecordBuilder().rawName({'X', 0, 0}).nameSize(3)}, {1}},
        {"kinds other than 1 and 2",
         {style(u"K0", 0), style(u"K3", 3), style(u"K1", 1), style(u"K2", 2), style(u"K258", 258)},
         {3, 4}},
        {"first default style only", {style(u"[NORMAL]"), style(u"Body"), style(u"[NORMAL]")}, {2, 3}},
        {"default style in any case", {style(u"[nOrMaL]", styleKind::character), style(u"[normal]")}, {2}},
        {"default of kind 0 does not count",
         {style(u"[NORMAL]", 0), style(u"[Normal]"), style(u"[NORMAL]")},
         {3}},
        {"default without a name does not count",
         {style(u"").nameSize(2), style(u"[NORMAL]"), style(u"x")},
         {3}},
        {"near misses are converted",
         {style(u"[NORMAL] "), style(u"NORMAL"), style(u"[NORMAL"), style(u"[N0RMAL]"), style(u"{normal}"),
          style(u"[normal]")},
         {1, 2, 3, 4, 5}},
        {"name read up to its NUL",
         {StyleRecordBuilder().rawName(
             {'[', 0, 'n', 0, 'o', 0, 'r', 0, 'm', 0, 'a', 0, 'l', 0, ']', 0, 0, 0, 'Z', 0, 0, 0})},
         {}},
        {"extension blocks are stepped over",
         {style(u"One").extension(2, 5, 3, 0, {1, 0, 0, 0}), style(u"Two").extension(10), style(u"Three")},
         {1, 2, 3}},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        DocumentBuilder document;
        for (const StyleRecordBuilder& record : rows[i].records) document.style(record);
        const WalkResult result = walk(document.bytes());
        EXPECT_EQ(result.code, 0) << "row " << i << ": " << rows[i].what;
        // Positions are compared rather than names because a row may hold the same name twice; the
        // names only help to read a failure.
        EXPECT_EQ(result.log.positions, rows[i].positions)
            << "row " << i << ": " << rows[i].what << " (converted: " << joined(result.log.names) << ")";
    }
}

// The same two records are placed behind differently sized sections, fixed entries and table
// headers. The walk has to derive the first record's offset from the sizes stored in the document,
// so a wrong step anywhere before the table loses the names or fails the run.
TEST(Walk, RecordsFollowTheTableLayout) {
    const StyleRecordBuilder records[] = {style(u"First"), style(u"Second", styleKind::character)};
    const struct {
        const char* what;
        DocumentBuilder document;
    } rows[] = {
        {"minimal named sections", DocumentBuilder().namedSection(u"Body")},
        {"several sections with data", DocumentBuilder()
                                           .namedSection(u"abc", {1, 2, 3, 4})
                                           .namedSection(u"", {})
                                           .namedSection(u"x", Bytes(300, 7))},
        {"fixed entries of 10 and 0 bytes", DocumentBuilder().fixedEntry(Bytes(10, 9)).fixedEntry()},
        {"fixed entries later in the block",
         DocumentBuilder().fixedEntry(Bytes(3, 1)).sectionsOffset(200).sectionCount(9)},
        {"areas between header and records", DocumentBuilder().tableHeader(34, 12, 5)},
        {"a longer table header", DocumentBuilder().tableHeader(60)},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // The rows are const and style() adds to the builder it is called on, so each row works on
        // its own copy.
        DocumentBuilder document = rows[i].document;
        for (const StyleRecordBuilder& record : records) document.style(record);
        const WalkResult result = walk(document.bytes());
        EXPECT_EQ(result.code, 0) << "row " << i << ": " << rows[i].what;
        EXPECT_EQ(joined(result.log.names), "First,Second") << "row " << i << ": " << rows[i].what;
    }
}

// Each document does contain record "A", but its chunk length or style count says that there is
// none. That is a valid empty table, not bad input.
TEST(Walk, TablesWithoutStyles) {
    const struct {
        const char* what;
        DocumentBuilder document;
    } rows[] = {
        {"chunk length 48", DocumentBuilder().style(style(u"A")).chunkLength(48)},
        {"chunk length 0", DocumentBuilder().style(style(u"A")).chunkLength(0)},
        {"styleCount 0", DocumentBuilder().style(style(u"A")).styleCount(0)},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // Had the record been converted after all, the "x" would appear in the returned text.
        const WalkResult result = walk(rows[i].document.bytes(), "x");
        EXPECT_EQ(result.code, 0) << "row " << i << ": " << rows[i].what;
        EXPECT_TRUE(result.log.positions.empty()) << "row " << i;
        EXPECT_EQ(result.log.writeCalls, 1) << "row " << i;
        // Even an export without rules hands back a block, which holds just the terminating NUL.
        EXPECT_EQ(result.text, Bytes{0}) << "row " << i;
    }
}

// The unnamed middle record adds no text, so the 7 bytes per converted record appear twice: 14
// bytes of text in a block of 15.
TEST(Walk, ConvertedTextReachesTheCaller) {
    DocumentBuilder document;
    document.style(style(u"A")).style(style(u"")).style(style(u"B"));
    const WalkResult result = walk(document.bytes(), " r {}\r\n");
    ASSERT_EQ(result.code, 0);
    EXPECT_EQ(result.log.writeCalls, 1);
    const std::string expected = " r {}\r\n r {}\r\n";
    Bytes expectedBlock(expected.begin(), expected.end());
    expectedBlock.push_back(0);
    EXPECT_EQ(result.text, expectedBlock);
    // The reported size leaves out the terminating NUL that the block carries: 14 here, not 15.
    EXPECT_EQ(result.size, expected.size());
}

// A conversion that changes its record in place: the change is visible to
// later records (base reduction needs that) but never reaches the caller.
class ResettingConversion final : public StyleConversion {
  public:
    // The vector is borrowed and must outlive the conversion, which the context owns.
    explicit ResettingConversion(std::vector<std::uint16_t>* seenWeights) : seenWeights_(seenWeights) {}
    // Reads record 1 before clearing its own weight. Position 1 notes nothing, so a table of two
    // styles leaves exactly one entry.
    void convertStyle(StyleTable& table, std::uint16_t position) override {
        if (position > 1) seenWeights_->push_back(table.record(1).u16(rec::fontWeight));
        table.record(position).setU16(rec::fontWeight, 0);
    }
    void writeRules(OutputSink&) override {}

  private:
    std::vector<std::uint16_t>* seenWeights_;
};

// Both styles start with weight 700. Converting the first sets its weight to 0 in the working
// copy, the second then sees that 0, and the caller's block must still hold 700 twice.
TEST(Walk, WorksOnAPrivateCopy) {
    const Bytes document = DocumentBuilder()
                               .style(style(u"Base").i16(rec::fontWeight, 700))
                               .style(style(u"Next").i16(rec::fontWeight, 700))
                               .bytes();
    GlobalBlock block(document);
    HGLOBAL out = nullptr;
    std::vector<std::uint16_t> seen;
    {
        ExportContext context(block.handle(), INVALID_HANDLE_VALUE, &out, nullptr, nullptr,
                              std::make_unique<ResettingConversion>(&seen));
        context.run();
    }
    // Takes over the returned block so that it is freed when the test ends; its contents do not
    // matter here.
    GlobalBlock text(out);
    EXPECT_EQ(seen, std::vector<std::uint16_t>{0});
    EXPECT_EQ(block.contents(), document);
}

// Reads that would leave the block fail the export with BadInput before any
// text is produced; nothing is converted past the broken record.
TEST(Walk, RecordsOutsideTheBlock) {
    DocumentBuilder builder;
    builder.style(style(u"A")).style(style(u"B")).style(style(u"C"));
    const Bytes plain = builder.bytes();
    const std::size_t first = builder.firstRecordOffset();
    // Records lie end to end, so the second one starts where the bytes of "A" end.
    const std::size_t second = first + style(u"A").bytes().size();
    // Returns a copy of the intact document with one little field overwritten at the given offset:
    // 2 bytes for width 2, otherwise 4.
    auto with = [&](std::size_t offset, std::uint32_t value, int width) {
        Bytes bytes = plain;
        if (width == 2) {
            writeU16(bytes.data(), offset, static_cast<std::uint16_t>(value));
        } else {
            writeU32(bytes.data(), offset, value);
        }
        return bytes;
    };
    const struct {
        const char* what;
        Bytes document;
        // A record's size is needed only to reach the next one, so a bad recordSize in the second
        // record still lets positions 1 and 2 through. A bad name stops its own record, which
        // leaves only 1. With 0xFFFFFFFF in the first record, a 32-bit sum would give the record's
        // offset minus 1, which lies inside the block again; the walk must notice this instead of
        // reading on from there.
        std::vector<std::uint16_t> convertedBefore;
    } rows[] = {
        {"second recordSize runs past the end", with(second, 0x7FFFFFFFu, 4), {1, 2}},
        {"recordSize wraps 32 bits back to the start", with(first, 0xFFFFFFFFu, 4), {1}},
        {"name longer than the block", with(second + rec::nameSize, 0xFFF0, 2), {1}},
        {"styleCount larger than the records", DocumentBuilder(builder).styleCount(4).bytes(), {1, 2, 3}},
        {"last record's fixed part cut", Bytes(plain.begin(), plain.end() - 10), {1, 2}},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // Every converted record would contribute "text", so the empty result below shows that
        // earlier conversions do not leak out when a later record is broken.
        const WalkResult result = walk(rows[i].document, "text");
        EXPECT_EQ(result.code, 1) << "row " << i << ": " << rows[i].what;
        EXPECT_EQ(result.log.positions, rows[i].convertedBefore) << "row " << i << ": " << rows[i].what;
        EXPECT_EQ(result.log.writeCalls, 0) << "row " << i;
        EXPECT_TRUE(result.text.empty()) << "row " << i;
        EXPECT_EQ(result.size, 0xFFFFFFFFu) << "row " << i;
    }
}

// Calls the name check directly. Case is ignored for plain letters only: an accented A does not
// match A, and the fullwidth n is U+FF4E, whose low byte 0x4E is "N", so that row fails if only
// the low bytes are compared.
TEST(Walk, DefaultStyleName) {
    const struct {
        std::u16string name;
        bool isDefault;
    } rows[] = {{u"[NORMAL]", true},       {u"[normal]", true},      {u"[Normal]", true},
                {u"[NORMA]", false},       {u"[NORMALE]", false},    {u"NORMAL", false},
                {u"[NORM\u00C0L]", false}, {u"[norma\u006c]", true}, {u"[ｎormal]", false}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        Bytes units;
        // Each unit is split low byte first, the order in which names stand in a record, whatever
        // the byte order of the machine.
        for (char16_t c : rows[i].name) {
            units.push_back(static_cast<std::uint8_t>(c));
            units.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        // The length is given in 16-bit units, not bytes, and no NUL follows the name.
        EXPECT_EQ(isDefaultStyleName(units.data(), rows[i].name.size()), rows[i].isDefault) << "row " << i;
    }
}

}  // namespace
}  // namespace cssfilter::test
