/*
 * Checks the path from a style record's name to printed CSS, first piece by piece and then over
 * whole tables. The name tests call selectorFromName through selectorOf, which folds a selector, a
 * skipped record and a raised failure into one comparable Outcome. The later tests convert records
 * or build a StyleSheet by hand, print into a memory-mode OutputSink and compare the exact bytes.
 * A sink must be opened before printing. Short output can be read while still pending, but the
 * memory block is read only after finish, and the test then frees it.
 */
#include "export/rule_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/output_sink.h"
#include "export/style_conversion.h"
#include "export_fixture.h"
#include "hostformats/filter_error.h"
#include "model/model_factory.h"

namespace cssfilter {
namespace {

// Lays text out as the raw name bytes of a record, low byte of each unit first: U+4E2D becomes 2D
// 4E. Embedded NULs are kept and no terminator is added, so a row controls exactly where its name
// ends.
Bytes utf16(const std::u16string& text) {
    Bytes out;
    for (char16_t unit : text) {
        out.push_back(static_cast<std::uint8_t>(unit));
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return out;
}

// Negative so that it cannot be confused with 0 for success or with the positive failure codes the
// tables expect.
constexpr int kSkipped = -1;

// The selector text, kSkipped for a skipped record, or the raised code.
struct Outcome {
    // Unless this is 0, text is empty, so the tables can compare both fields in every row.
    int code = 0;
    std::string text;
};

// The bytes are kept in a local because the record is built from a pointer into them. The record
// is built outside the try, so only a failure raised by selectorFromName turns into a code; one
// raised while building it would fail the test.
Outcome selectorOf(const StyleRecordBuilder& builder) {
    Bytes bytes = builder.bytes();
    StyleRecordView record(bytes.data(), bytes.size());
    try {
        std::optional<std::string> text = selectorFromName(record);
        // An empty optional means the record is skipped. This differs from an empty selector,
        // which would come back as code 0 with no text.
        if (!text) return {kSkipped, ""};
        return {0, *text};
    } catch (const FilterFailure& failure) {
        return {static_cast<int>(failure.code()), ""};
    }
}

TEST(SelectorFromName, NamesBecomeSelectors) {
    struct Case {
        std::u16string name;
        int code;
        std::string text;
    };
    // Each space becomes its own underscore, with no trimming or merging, so "a  b " gives
    // "a__b_". Characters come out as single bytes, U+20AC as 80 for instance, and one without a
    // byte becomes "?". That is accepted in a plain name but refused after a leading "#", where
    // only name characters may follow.
    const Case cases[] = {
        {u"Heading 1", 0, "Heading_1"},
        {u" Lead", 0, "_Lead"},
        {u"a  b ", 0, "a__b_"},
        {u"Body.Text:x", 0, "Body.Text:x"},
        {u"x_y", 0, "x_y"},
        {u"Caf\u00e9", 0, "Caf\xe9"},
        {u"\u4e2d", 0, "?"},
        {u"a#b", 11, ""},
        {u"{", 11, ""},
        {u"a}", 11, ""},
        {u"a/b", 11, ""},
        {u"mail@host", 11, ""},
        {u"back\\slash", 11, ""},
        {u"'quoted'", 0, "'quoted'"},
        // "#" and name characters: an id selector, kept unchanged.
        {u"#a", 0, "#a"},
        {u"#toast-container", 0, "#toast-container"},
        {u"#_1-Z9", 0, "#_1-Z9"},
        {u"#caf\u00e9\u20ac", 0, "#caf\xe9\x80"},
        // Any other "#" still stops the export.
        {u"#", 11, ""},
        {u"ab#", 11, ""},
        {u"##a", 11, ""},
        {u"#a#b", 11, ""},
        {u"#a b", 11, ""},
        {u"#.a", 11, ""},
        {u"#a:b", 11, ""},
        {u"#\u4e2d", 11, ""},  // "#?"
        {u"#a@b", 11, ""},
        {u"#a\\:b", 11, ""},
        {u"#a{", 11, ""},
        {u"#a/", 11, ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Outcome outcome = selectorOf(StyleRecordBuilder(cases[i].name, 1));
        EXPECT_EQ(outcome.code, cases[i].code) << "row " << i;
        EXPECT_EQ(outcome.text, cases[i].text) << "row " << i;
    }
}

// The name is read up to its first NUL within nameSize.
TEST(SelectorFromName, ReadUpToTheNul) {
    // Bytes and size are separate so that a row can make them disagree. The size counts bytes, not
    // characters: "abc" takes 6.
    struct Case {
        Bytes raw;
        std::uint16_t nameSize;
        int code;
        std::string text;
    };
    // The explicit lengths keep the embedded NULs, since a u16string built from a bare literal
    // would stop at the first one. In the last row 5 bytes hold two whole units, "ab", and half of
    // "c".
    const Case cases[] = {
        {utf16(std::u16string(u"ab\0cd\0", 6)), 12, 0, "ab"},
        {utf16(std::u16string(u"\0abc\0", 5)), 10, kSkipped, ""},
        {utf16(std::u16string(u"\0\0", 2)), 4, kSkipped, ""},
        {utf16(u"abc"), 6, 0, "abc"},                         // no NUL within nameSize
        {utf16(std::u16string(u"ab\0#\0", 5)), 10, 0, "ab"},  // a forbidden character after the NUL
        {utf16(std::u16string(u"abcd\0", 5)), 5, 0, "ab"},    // an odd last byte is ignored
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        StyleRecordBuilder builder(u"", 1);
        // The size is set after the raw name, so the row's value is the last one applied.
        builder.rawName(cases[i].raw).nameSize(cases[i].nameSize);
        const Outcome outcome = selectorOf(builder);
        EXPECT_EQ(outcome.code, cases[i].code) << "row " << i;
        EXPECT_EQ(outcome.text, cases[i].text) << "row " << i;
    }
    // A name that runs past the document.
    StyleRecordBuilder builder(u"", 1);
    // Four bytes of name are present while the size claims 40, so reading must fail instead of
    // stopping at the end of the data.
    builder.rawName(utf16(u"ab")).nameSize(40);
    EXPECT_EQ(selectorOf(builder).code, 1);
}

TEST(SelectorFromName, LongNamesAreCutTo99Bytes) {
    struct Case {
        std::u16string name;
        int code;
        std::string text;
    };
    const std::u16string a99(99, u'a');
    // The limit applies to the converted bytes, and the check for forbidden characters sees only
    // what survives the cut. "#" with 98 letters fills all 99 bytes, so a following "@" is dropped
    // and the name passes; with 97 letters the "@" is byte 99 and raises 11.
    const Case cases[] = {
        {a99, 0, std::string(99, 'a')},
        {a99 + u"b", 0, std::string(99, 'a')},
        {std::u16string(500, u' '), 0, std::string(99, '_')},
        {std::u16string(98, u'x') + u"\u00e9\u00e8", 0, std::string(98, 'x') + "\xe9"},
        // Forbidden characters count only within the printed 99 bytes.
        {std::u16string(200, u'a') + u"@", 0, std::string(99, 'a')},
        {std::u16string(99, u'a') + u"#", 0, std::string(99, 'a')},
        {std::u16string(98, u'a') + u"#", 11, ""},
        {u"#" + std::u16string(200, u'a'), 0, "#" + std::string(98, 'a')},
        {u"#" + std::u16string(98, u'a') + u"@", 0, "#" + std::string(98, 'a')},
        {u"#" + std::u16string(97, u'a') + u"@", 11, ""},
        {u"{" + std::u16string(200, u'a'), 11, ""},
        {std::u16string(32000, u'z'), 0, std::string(99, 'z')},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Outcome outcome = selectorOf(StyleRecordBuilder(cases[i].name, 1));
        EXPECT_EQ(outcome.code, cases[i].code) << "row " << i;
        EXPECT_EQ(outcome.text, cases[i].text) << "row " << i;
    }
}

TEST(RuleWriter, LinesAndOrder) {
    StyleRecordBuilder spaced(u"A B", 2);
    spaced.charMask(0x008);
    StyleRecordBuilder underscored(u"A_B", 2);
    underscored.charMask(0x008).u8(rec::italic, 1);
    StyleRecordBuilder empty(u"Empty", 2);
    StyleRecordBuilder unnamed(u"", 1);
    // Both names turn into "A_B", yet the two rules stay separate and in record order. The record
    // with no properties and the one with no name leave no trace, not even a blank line.
    EXPECT_EQ(test::cssOf({spaced, empty, unnamed, underscored}),
              " A_B {font-style: normal;}\r\n A_B {font-style: italic;}\r\n");
    EXPECT_EQ(test::cssOf({}), "");
    EXPECT_EQ(test::cssOf({empty}), "");
}

TEST(RuleWriter, ForbiddenNameStopsBeforeAnyText) {
    StyleRecordBuilder good(u"Good", 1);
    StyleRecordBuilder bad(u"Bad#1", 1);
    EXPECT_EQ(test::convertRecords({good, bad}).code, 11);
    // A forbidden name is refused even when the style would yield nothing.
    StyleRecordBuilder quiet(u"Q@", 2);
    EXPECT_EQ(test::convertRecords({quiet}).code, 11);
}

// Each style's rule is made in an arena emptied after the style: one chunk
// serves any number of styles, and memory running out inside a style
// raises 3.
TEST(RuleWriter, RuleMemoryIsReusedPerStyleAndItsExhaustionRaisesOutOfMemory) {
    // The table is the records' bytes laid end to end, so each record is appended whole and in
    // order.
    Bytes bytes;
    constexpr std::uint16_t kStyles = 2000;
    for (int i = 0; i < kStyles; ++i) {
        const std::string name = "Style " + std::to_string(i);
        const Bytes one =
            StyleRecordBuilder(std::u16string(name.begin(), name.end()), 1).faceName("Arial").bytes();
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    StyleTable table(bytes, kStyles);

    std::unique_ptr<StyleConversion> oneChunk = makeStyleConversion(Arena::kFirstChunk);
    // Positions start at 1, so the last one is "Style 1999". The counter has 16 bits: kStyles must
    // stay below 65535, or the counter would wrap to 0 and the loop would never end.
    for (std::uint16_t position = 1; position <= kStyles; ++position) oneChunk->convertStyle(table, position);
    HGLOBAL block = nullptr;
    OutputSink sink(INVALID_HANDLE_VALUE, &block, nullptr);
    sink.open();
    oneChunk->writeRules(sink);
    sink.finish();
    // The block holds the text and one closing NUL, which the subtraction leaves out. The text is
    // copied here because the block is unlocked and freed before the checks.
    const std::string text(static_cast<const char*>(GlobalLock(block)), GlobalSize(block) - 1);
    GlobalUnlock(block);
    GlobalFree(block);
    EXPECT_NE(text.find(" Style_1999 {font-family: 'Arial';"), std::string::npos);
    // Each rule ends in one line feed, so the count shows that no style was lost or printed twice.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kStyles);

    // With no memory allowed, the very first style must fail.
    std::unique_ptr<StyleConversion> none = makeStyleConversion(0);
    try {
        none->convertStyle(table, 1);
        ADD_FAILURE() << "no failure raised";
    } catch (const FilterFailure& failure) {
        EXPECT_EQ(failure.code(), FilterError::OutOfMemory);
    }
}

// Printing a hand-made sheet: every rule's first selector, values unquoted
// except font-family, and the sink flushed after each rule that leaves 6000
// or more bytes pending.
TEST(RuleWriter, FlushesBetweenRulesAtTheThreshold) {
    StyleSheet sheet;
    // The factory builds its objects in the sheet's arena, so the sheet has to outlive them.
    const ModelFactory factory(sheet.arena());
    const std::string value(40, 'v');
    // Each rule: " s {" + 60 x "color: vvv...;" + "}\r\n" = 4 + 60 * 48 + 3 = 2887 bytes.
    for (int i = 0; i < 10; ++i) {
        auto selectors = factory.createSelectorList();
        selectors->append(factory.createSimpleSelector("s"));
        // Only the first selector may be printed; a second one would also break the byte counts
        // below.
        selectors->append(factory.createSimpleSelector("ignored"));
        auto declarations = factory.createDeclarationList();
        for (int d = 0; d < 60; ++d)
            declarations->append(factory.createDeclaration(prop::color, value.c_str()));
        sheet.addRule(factory.createRule(selectors, declarations));
    }
    const std::size_t ruleBytes = 4 + 60 * (7 + 40 + 1) + 3;
    ASSERT_EQ(ruleBytes, 2887u);

    HGLOBAL block = nullptr;
    OutputSink sink(INVALID_HANDLE_VALUE, &block, nullptr);
    sink.open();
    // Two rules leave 5774 bytes pending, under the threshold; the third brings them to 8661 and
    // triggers the flush.
    printRules(sheet, sink);
    // Flushes after rules 3, 6 and 9 (8661 bytes pending each time).
    EXPECT_EQ(sink.totalWritten(), 9 * ruleBytes);
    // The tenth rule is still waiting here, and finish has to move it into the block before the
    // block is read.
    EXPECT_EQ(sink.pending(), ruleBytes);
    sink.finish();
    const char* text = static_cast<const char*>(GlobalLock(block));
    const std::string expectedRule = " s {" + [&] {
        std::string d;
        for (int i = 0; i < 60; ++i) d += "color: " + value + ";";
        return d;
    }() + "}\r\n";
    std::string expected;
    for (int i = 0; i < 10; ++i) expected += expectedRule;
    EXPECT_EQ(GlobalSize(block), expected.size() + 1);
    EXPECT_EQ(std::string(text, expected.size()), expected);
    EXPECT_EQ(text[expected.size()], '\0');
    GlobalUnlock(block);
    GlobalFree(block);
}

// font-family between single quotes, or double ones when the value holds a
// single quote and no double one; no other value is quoted; an unknown id
// prints an empty name.
TEST(RuleWriter, FontFamilyIsQuotedAndUnknownIdsPrintEmptyNames) {
    struct Case {
        const char* family;
        const char* printed;
    };
    const Case cases[] = {
        {"Arial", "font-family: 'Arial';"},   {"O'Neil", "font-family: \"O'Neil\";"},
        {"O'", "font-family: \"O'\";"},       {"a\"b", "font-family: 'a\"b';"},
        {"x'y\"z", "font-family: 'x'y\"z';"}, {"", "font-family: '';"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        StyleSheet sheet;
        const ModelFactory factory(sheet.arena());
        auto selectors = factory.createSelectorList();
        selectors->append(factory.createSimpleSelector("p"));
        auto declarations = factory.createDeclarationList();
        declarations->append(factory.createDeclaration(prop::fontFamily, cases[i].family));
        // The single quote in this value shows that quoting depends on the property, not on the
        // content.
        declarations->append(factory.createDeclaration(prop::fontWeight, "O'bold"));
        declarations->append(factory.createDeclaration(0, "x"));
        sheet.addRule(factory.createRule(selectors, declarations));
        HGLOBAL block = nullptr;
        OutputSink sink(INVALID_HANDLE_VALUE, &block, nullptr);
        sink.open();
        printRules(sheet, sink);
        // The text is far below the flush threshold, so all of it is still pending and finish is
        // not needed.
        EXPECT_EQ(std::string(sink.pendingText()),
                  std::string(" p {") + cases[i].printed + "font-weight: O'bold;: x;}\r\n")
            << "row " << i;
    }
}

// Declarations are assembled without the formatter when they fit; at and
// beyond the 1,023-character limit they come out as the formatter cuts them.
TEST(RuleWriter, DeclarationsPrintAsTheirPatterns) {
    // Lengths of the property and the value. Unquoted, the punctuation adds 3 characters, so 20
    // and 1000 give exactly 1023 and 1001 goes one over. Quotes add 2 more, so 1018 and 0 reach
    // 1023 only in the quoted forms.
    const struct {
        std::size_t property;
        std::size_t value;
    } rows[] = {{0, 0},     {5, 1},    {11, 200}, {20, 1000}, {20, 1001},
                {20, 1002}, {1018, 0}, {1019, 1}, {900, 900}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const std::string property(rows[i].property, 'p');
        const std::string value(rows[i].value, 'v');
        const struct {
            ValueQuote quote;
            const FormatPattern& pattern;
        } forms[] = {{ValueQuote::none, kDeclaration},
                     {ValueQuote::single, kQuotedDeclaration},
                     {ValueQuote::double_, kDoubleQuotedDeclaration}};
        for (const auto& form : forms) {
            char expected[kFormatLimit];
            // The formatter's own result is the expectation, so cut text is compared at the same
            // point. The returned length marks its end.
            const int length = formatText(expected, form.pattern, property.c_str(), value.c_str());
            HGLOBAL block = nullptr;
            OutputSink sink(INVALID_HANDLE_VALUE, &block, nullptr);
            sink.open();
            printDeclaration(sink, property.c_str(), value.c_str(), form.quote);
            EXPECT_EQ(std::string(sink.pendingText()),
                      std::string(expected, static_cast<std::size_t>(length)))
                << "row " << i << " quote " << static_cast<int>(form.quote);
        }
    }
}

TEST(RuleWriter, OpeningsPrintAsTheirPattern) {
    // The pattern adds 3 characters around the selector, so 1020 fills the limit of 1023 exactly
    // and 1021 is the first length to be cut.
    for (const std::size_t length : {0, 99, 1019, 1020, 1021, 1100}) {
        const std::string selector(length, 's');
        char expected[kFormatLimit];
        const int stored = formatText(expected, kRuleOpening, selector.c_str());
        HGLOBAL block = nullptr;
        OutputSink sink(INVALID_HANDLE_VALUE, &block, nullptr);
        sink.open();
        printOpening(sink, selector);
        EXPECT_EQ(std::string(sink.pendingText()), std::string(expected, static_cast<std::size_t>(stored)))
            << "length " << length;
    }
    // The text ends at a NUL, as %s reads it.
    HGLOBAL block = nullptr;
    OutputSink sink(INVALID_HANDLE_VALUE, &block, nullptr);
    sink.open();
    // The explicit length puts the NUL and "cd" inside the view, so printOpening itself has to
    // stop at the NUL.
    printOpening(sink, std::string_view("ab\0cd", 5));
    EXPECT_EQ(std::string(sink.pendingText()), " ab {");
}

}  // namespace
}  // namespace cssfilter
