// Export through the exports alone: real CSS text from host documents, in
// memory and file mode, across several flushes, and the failures that must
// leave nothing behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/host_library.h"
#include "hostformats/hostrecords.h"
#include "inspect/document_builder.h"
#include "support/test_system.h"

namespace cssfilter::test {
namespace {

// Put into the result cells before a call. A cell that still holds its sentinel was not touched,
// which a null or zero start could not show.
const HGLOBAL handleSentinel = reinterpret_cast<HGLOBAL>(static_cast<UINT_PTR>(0x6B6B));
constexpr DWORD sizeSentinel = 0xB6B6B6B6u;
constexpr int ok = 0, badInput = 1, outputFailed = 5, badStyleName = 11;

const FilterExports& api() {
    return filterExports();
}

// The rules for heading() and emphasis(), byte for byte. Lengths are stored in twentieths of a
// point, so 240 gives 12pt and a height of -320 gives 16pt. Colours keep red in the lowest byte,
// so 0x00000080 prints as #800000. The space in "Heading 1" becomes an underscore.
const char* const kWorkedText =
    " Heading_1 {text-align: center;margin-top: 12pt;margin-bottom: 6pt;font-family: 'Arial';"
    "font-size: 16pt;font-weight: bold;font-style: normal;color: #800000;}\r\n"
    " Emphasis {font-style: italic;color: #0000ff;}\r\n";

StyleRecordBuilder heading() {
    StyleRecordBuilder r(u"Heading 1", styleKind::paragraph);
    r.u16(rec::paraFlags, paraFlag::alignCenter)
        .i16(rec::spaceBefore, 240)
        .i16(rec::spaceAfter, 120)
        .faceName("Arial")
        .i16(rec::fontHeight, -320)
        .i16(rec::fontWeight, 700)
        .u32(rec::textColor, 0x00000080);
    return r;
}

// A character style prints only what its mask states, so each property set here needs its bit. The
// colour 0x00FF0000 has only its blue byte set and prints as #0000ff.
StyleRecordBuilder emphasis() {
    StyleRecordBuilder r(u"Emphasis", styleKind::character);
    r.charMask(charBit::italic | charBit::textColor).u8(rec::italic, 1).u32(rec::textColor, 0x00FF0000);
    return r;
}

// The worked examples behind a default style, an unnamed and an unclassified
// record, all of which the walk skips.
DocumentBuilder workedDocument() {
    return DocumentBuilder()
        .style(StyleRecordBuilder(u"[Normal]", styleKind::paragraph).i16(rec::fontHeight, -240))
        .style(heading())
        .style(StyleRecordBuilder(u"", styleKind::paragraph).i16(rec::fontHeight, -240))
        .style(StyleRecordBuilder(u"Table", 0).i16(rec::fontHeight, -240))
        .style(emphasis());
}

// `count` character styles "Style 0001" ... each stating a size, a weight, a
// face and a colour; returns the document and the text it must produce.
std::pair<Bytes, std::string> manyStyles(int count) {
    DocumentBuilder builder;
    std::string text;
    for (int i = 1; i <= count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Style %04d", i);
        // The name is plain ASCII, so widening it char by char gives the right UTF-16 units.
        const std::u16string wide(name, name + std::char_traits<char>::length(name));
        StyleRecordBuilder r(wide, styleKind::character);
        r.charMask(charBit::faceName | charBit::fontHeight | charBit::fontWeight | charBit::textColor)
            .faceName("Face" + std::to_string(i))
            .i16(rec::fontHeight, static_cast<std::int16_t>(-i));
        r.i16(rec::fontWeight, 700).u32(rec::textColor, static_cast<std::uint32_t>(i));
        builder.style(r);
        char color[8];
        // Red is the lowest byte: i = 300 is 0x12C and gives #2c0100. The fixed 0 for blue holds
        // while i stays below 65536.
        std::snprintf(color, sizeof color, "#%02x%02x%02x", i & 0xFF, (i >> 8) & 0xFF, 0);
        // A height of i twentieths of a point is i * 5 hundredths, so the expected size is worked
        // out in integers without rounding. For i = 1 this is 5, printed 0.05; for i = 10 it is
        // 50, printed 0.5; for i = 20 it is 100, printed 1.
        std::string size = std::to_string(i * 5 / 100);
        const int fraction = i * 5 % 100;
        // Trailing zeros are removed only when there is a fraction. Otherwise 10, from i = 200,
        // would shrink to 1.
        if (fraction != 0) {
            char digits[4];
            // Two digits keep the leading zero, so 5 hundredths become .05 and not .5.
            std::snprintf(digits, sizeof digits, "%02d", fraction);
            size += "." + std::string(digits);
            while (size.back() == '0') size.pop_back();
        }
        std::string selector(name);
        // Index 5 is the space after "Style", which the export prints as an underscore.
        selector[5] = '_';
        text += " " + selector + " {font-family: 'Face" + std::to_string(i) + "';font-size: " + size +
                "pt;font-weight: bold;color: " + color + ";}\r\n";
    }
    return {builder.bytes(), text};
}

struct MemoryResult {
    int code;
    // Good only for comparison with the sentinel: after a successful export the block behind it
    // has already been freed.
    HGLOBAL handleOut;
    DWORD sizeOut;
    Bytes text;  // the returned block, when there is one
    Bytes documentAfter;
};

// Exports to memory with both result cells preset to sentinels. The document is read back after
// the call, on failure too, so that callers can check it was left alone.
MemoryResult exportToMemory(const Bytes& document) {
    GlobalBlock block(document);
    MemoryResult result{0, handleSentinel, sizeSentinel, {}, {}};
    result.code =
        api().exExport(block.handle(), INVALID_HANDLE_VALUE, &result.handleOut, nullptr, &result.sizeOut);
    // Only a real block may be wrapped and freed; neither null nor the sentinel is one.
    if (result.code == ok && result.handleOut != nullptr && result.handleOut != handleSentinel) {
        GlobalBlock text(result.handleOut);
        result.text = text.contents();
    }
    result.documentAfter = block.contents();
    return result;
}

// What a memory export returns for this text. Files and the reported size do not include the NUL.
Bytes withNul(const std::string& text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

TEST(ExportText, WorkedExamplesInMemoryAndInAFile) {
    const Bytes document = workedDocument().bytes();
    const MemoryResult memory = exportToMemory(document);
    ASSERT_EQ(memory.code, ok);
    EXPECT_EQ(memory.sizeOut, std::string(kWorkedText).size());
    EXPECT_EQ(memory.text, withNul(kWorkedText));
    EXPECT_EQ(memory.documentAfter, document);

    TempFile file;
    file.write("keep this|drop this");
    // "keep this|" is 10 bytes long, so the export starts right behind the bar. What stood before
    // the file position stays, and the rest is replaced.
    file.seek(10);
    GlobalBlock block(document);
    HGLOBAL out = handleSentinel;
    DWORD size = sizeSentinel;
    ASSERT_EQ(api().exExport(block.handle(), file.handle(), &out, nullptr, &size), ok);
    EXPECT_EQ(file.contents(), std::string("keep this|") + kWorkedText);
    EXPECT_EQ(size, std::string(kWorkedText).size());
    // In file mode the handle cell is left as it was, even though one was passed.
    EXPECT_EQ(out, handleSentinel);
    EXPECT_EQ(block.contents(), document);

    HGLOBAL shortOut = handleSentinel;
    ASSERT_EQ(api().exportText(block.handle(), INVALID_HANDLE_VALUE, &shortOut), ok);
    GlobalBlock shortText(shortOut);
    EXPECT_EQ(shortText.contents(), withNul(kWorkedText));
}

// Outputs of several flushes arrive whole, in table order, with exact sizes.
TEST(ExportText, LargeOutputsAreIntactAndInOrder) {
    const int counts[] = {120, 900};  // about 9,000 and 70,000 bytes
    for (std::size_t i = 0; i < std::size(counts); ++i) {
        const auto [document, expected] = manyStyles(counts[i]);
        // Keeps the test meaningful: if the generated text became too short, it would no longer
        // span several flushes.
        ASSERT_GT(expected.size(), i == 0 ? 8000u : 64000u) << "row " << i;

        const MemoryResult memory = exportToMemory(document);
        ASSERT_EQ(memory.code, ok) << "row " << i;
        EXPECT_EQ(memory.sizeOut, expected.size()) << "row " << i;
        ASSERT_EQ(memory.text.size(), expected.size() + 1) << "row " << i;
        // Compared inside EXPECT_TRUE so that a mismatch does not print both texts, which run to
        // about 70,000 bytes.
        EXPECT_TRUE(memory.text == withNul(expected)) << "row " << i << ": memory text differs";
        EXPECT_EQ(memory.documentAfter, document) << "row " << i;

        TempFile file;
        file.write("head:");
        GlobalBlock block(document);
        DWORD size = sizeSentinel;
        // File mode works without a handle cell. The position stands behind "head:" after the
        // write, so the rules follow it.
        ASSERT_EQ(api().exExport(block.handle(), file.handle(), nullptr, nullptr, &size), ok) << "row " << i;
        EXPECT_EQ(size, expected.size()) << "row " << i;
        EXPECT_TRUE(file.contents() == "head:" + expected) << "row " << i << ": file text differs";
    }
}

// Base styles are found by table position (1 and below: no base); records
// the walk skips are never reduced; converted ones are compared as they
// stand after their own reduction; the caller's document is never changed.
TEST(ExportText, BaseReductionThroughTheWalk) {
    // A character style that states only its size, with the given base position. Every style has
    // the same height, so a size missing from the output means that the base still held it.
    auto sized = [](const char16_t* name, std::int16_t height, std::int16_t base) {
        StyleRecordBuilder r(name, styleKind::character);
        r.charMask(charBit::fontHeight).i16(rec::fontHeight, height).baseStyle(base);
        return r;
    };
    // Italic gives a reduced style something left to print, so losing its size shows as a shorter
    // rule instead of no rule.
    constexpr std::uint32_t alsoItalic = charBit::fontHeight | charBit::italic;
    // Style 7 loses its size because 3 has the same one, which clears it in the working copy; 10
    // then finds no size in 7 and prints its own. Styles 8 and 11 also name 3 as their base, but
    // they are skipped and so keep their size. That is why 9 has nothing left to print and 12
    // prints italic alone.
    const Bytes document =
        DocumentBuilder()
            .style(sized(u"[NORMAL]", -240, 3))  // 1: the default, skipped
            .style(sized(u"Body", -240, 1))      // 2: no base
            .style(sized(u"Note", -240, 0))      // 3
            .style(sized(u"Small", -240, 1).charMask(alsoItalic).u8(rec::italic, 1))  // 4: no base
            .style(StyleRecordBuilder(u"[Normal]", styleKind::character))  // 5: converted, states nothing
            .style(sized(u"From second default", -240, 5))                 // 6
            .style(sized(u"Derived", -240, 3).charMask(alsoItalic).u8(rec::italic, 1))  // 7
            .style(sized(u"", -240, 3))                                                 // 8: unnamed, skipped
            .style(sized(u"From unnamed", -240, 8))                                     // 9: 8 kept its size
            .style(sized(u"From derived", -240, 7))                    // 10: 7's size was cleared
            .style(sized(u"", -240, 3).rawName({0, 0, 'x', 0, 0, 0}))  // 11: empty up to its NUL, skipped
            .style(sized(u"From NUL name", -240, 11)
                       .charMask(alsoItalic)
                       .u8(rec::italic, 1))  // 12: 11 unreduced
            .bytes();
    // Seven rules from twelve records: 1, 8 and 11 are skipped, 5 states nothing and 9 is reduced
    // to nothing.
    const std::string expected =
        std::string(" Body {font-size: 12pt;}\r\n") + " Note {font-size: 12pt;}\r\n" +
        " Small {font-size: 12pt;font-style: italic;}\r\n" + " From_second_default {font-size: 12pt;}\r\n" +
        " Derived {font-style: italic;}\r\n" + " From_derived {font-size: 12pt;}\r\n" +
        " From_NUL_name {font-style: italic;}\r\n";
    const MemoryResult memory = exportToMemory(document);
    ASSERT_EQ(memory.code, ok);
    // The next line steps back over the NUL, which needs at least one byte.
    ASSERT_FALSE(memory.text.empty());
    EXPECT_EQ(std::string(memory.text.begin(), memory.text.end() - 1), expected);
    EXPECT_EQ(memory.documentAfter, document);
}

// A long name is cut to 99 bytes on a character boundary before it is
// checked, so what lies beyond the cut neither prints nor refuses the export.
TEST(ExportText, LongNamesAreCutBeforeTheyAreChecked) {
    // The 97 letters, the space and the accented e, a single byte 0xE9 in the output, make exactly
    // 99 bytes. The forbidden characters start at byte 100 and are cut off.
    const std::u16string name = std::u16string(97, u'L') + u" \u00e9#{/}@\\";
    const Bytes document =
        DocumentBuilder()
            .style(emphasis())
            .style(
                StyleRecordBuilder(name, styleKind::character).charMask(charBit::italic).u8(rec::italic, 1))
            .bytes();
    const MemoryResult memory = exportToMemory(document);
    ASSERT_EQ(memory.code, ok);
    const std::string expected = std::string(" Emphasis {font-style: italic;color: #0000ff;}\r\n ") +
                                 std::string(97, 'L') + "_\xe9 {font-style: italic;}\r\n";
    EXPECT_EQ(memory.text, withNul(expected));
}

// Names are checked even for styles that print nothing. In the long name the @ is byte 99, the
// last one kept, so it still refuses the export. In the last row only six records exist, but the
// count of 8 makes base 8 look valid, so the failure has to come from looking for that record.
TEST(ExportText, FailuresLeaveNothingBehind) {
    const struct {
        const char* what;
        Bytes document;
        int code;
    } rows[] = {
        {"forbidden name after the worked styles",
         DocumentBuilder(workedDocument()).style(StyleRecordBuilder(u"a/b", styleKind::character)).bytes(),
         badStyleName},
        {"forbidden name in a style that states nothing",
         DocumentBuilder().style(StyleRecordBuilder(u"{x}", styleKind::character)).bytes(), badStyleName},
        {"forbidden name within the first 99 bytes of a long name",
         DocumentBuilder()
             .style(StyleRecordBuilder(std::u16string(98, u'n') + u"@" + std::u16string(50, u'n'),
                                       styleKind::character))
             .bytes(),
         badStyleName},
        {"a base beyond the records",
         DocumentBuilder(workedDocument())
             .style(StyleRecordBuilder(u"Last", styleKind::character).baseStyle(8))
             .styleCount(8)
             .bytes(),
         badInput},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const MemoryResult memory = exportToMemory(rows[i].document);
        EXPECT_EQ(memory.code, rows[i].code) << "row " << i << ": " << rows[i].what;
        EXPECT_EQ(memory.handleOut, handleSentinel) << "row " << i;
        EXPECT_EQ(memory.sizeOut, sizeSentinel) << "row " << i;
        EXPECT_EQ(memory.documentAfter, rows[i].document) << "row " << i;

        TempFile file;
        file.write("before|after");
        // "before|" is 7 bytes. The file is cut at this position even when the export fails, but
        // no rule is written to it.
        file.seek(7);
        GlobalBlock block(rows[i].document);
        DWORD size = sizeSentinel;
        EXPECT_EQ(api().exExport(block.handle(), file.handle(), nullptr, nullptr, &size), rows[i].code)
            << "row " << i;
        EXPECT_EQ(file.contents(), "before|") << "row " << i << ": only the truncation shows";
        EXPECT_EQ(size, sizeSentinel) << "row " << i;
    }
    // Many styles, then the forbidden one: still no text at all.
    DocumentBuilder many;
    // One heading rule is 159 bytes, so some 47,700 bytes of rules precede the forbidden name.
    for (int i = 0; i < 300; ++i) many.style(heading());
    many.style(StyleRecordBuilder(u"x@y", styleKind::paragraph));
    const MemoryResult memory = exportToMemory(many.bytes());
    EXPECT_EQ(memory.code, badStyleName);
    EXPECT_EQ(memory.handleOut, handleSentinel);
}

// The target accepts fewer bytes than asked for. The export must report that as a failure and
// leave the size cell untouched.
TEST(ExportText, ShortWriteFailsTheExport) {
    ShortWriteTarget target;
    if (target.handle() == nullptr) GTEST_SKIP() << "no short-write target on this platform";
    const auto [document, expected] = manyStyles(900);
    // With a text that fits the target, no write would fall short and the test would prove
    // nothing.
    ASSERT_GT(expected.size(), target.capacity());
    GlobalBlock block(document);
    DWORD size = sizeSentinel;
    EXPECT_EQ(api().exExport(block.handle(), target.handle(), nullptr, nullptr, &size), outputFailed);
    EXPECT_EQ(size, sizeSentinel);
}

}  // namespace
}  // namespace cssfilter::test
