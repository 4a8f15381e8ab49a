// The export's formatter against the system's wsprintfA (the real one in the
// Windows build under Wine, the platform stand-in natively): the same bytes
// in the whole buffer, the same count, for the rule writer's patterns and
// tables of numbers and texts.
#include "export/text_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "export/rule_writer.h"
#include "platform/win32.h"

namespace cssfilter {
namespace {

// Larger than the limit, so a write past the NUL shows as a changed byte.
constexpr std::size_t kBufferSize = 1100;
// Both buffers start out filled with this byte, so places that neither formatter writes compare
// equal and a stray write by one of them does not.
constexpr char kUntouched = '\x5A';

// The string serves as raw storage of fixed size; its length says nothing about the text, which
// ends at the first NUL.
struct Formatted {
    std::string buffer;  // all kBufferSize bytes after the call
    int returned;
};

// One pattern with the results of both formatters for the same arguments. The pattern is kept as
// text for the failure messages.
struct Comparison {
    std::string pattern;
    Formatted own;
    Formatted system;
};

// Runs both formatters on separate, equally filled buffers. Literals passed as the pattern turn
// into a FormatPattern first, so an unsupported conversion throws before wsprintfA sees it. The
// arguments are taken by value, since wsprintfA is variadic and needs plain numbers and pointers.
template <typename... Args>
Comparison compare(const FormatPattern& pattern, Args... args) {
    Comparison result{
        pattern.text(), {std::string(kBufferSize, kUntouched), 0}, {std::string(kBufferSize, kUntouched), 0}};
    result.own.returned = formatText(result.own.buffer.data(), pattern, args...);
    result.system.returned = wsprintfA(result.system.buffer.data(), pattern.text(), args...);
    return result;
}

// Without a NUL, find returns npos and the whole buffer comes back, so a missing terminator shows
// as a text of 1100 characters.
std::string storedText(const Formatted& formatted) {
    return formatted.buffer.substr(0, formatted.buffer.find('\0'));
}

// Compares the text first, which gives a readable message, and then the whole buffer, which also
// catches bytes changed after the NUL. The second check uses EXPECT_TRUE to keep 1100 bytes out of
// the failure output.
void expectSameBytes(const std::vector<Comparison>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Comparison& row = rows[i];
        EXPECT_EQ(storedText(row.own), storedText(row.system)) << "row " << i << " pattern " << row.pattern;
        EXPECT_TRUE(row.own.buffer == row.system.buffer)
            << "row " << i << " pattern " << row.pattern << ": bytes after the text differ";
    }
}

TEST(TextFormat, RulePatternsMatchTheSystemFormatter) {
    const std::string longSelector = std::string(97, 'S') + "\xE9\x80";  // 99 bytes, high bytes last
    const std::string longFace(32, 'F');
    // Both formatters run while this table is built; the checks below only compare stored results.
    // Besides the rule patterns it covers a null string argument, an empty pattern, a doubled
    // percent sign and an empty string between two others.
    const std::vector<Comparison> rows = {
        compare(kRuleOpening, "Heading_1"),
        compare(kRuleOpening, ""),
        compare(kRuleOpening, longSelector.c_str()),
        compare(kRuleOpening, "a%s%d_b"),  // conversions inside an argument are text
        compare(kDeclaration, "margin-left", "-21474836.48pt"),
        compare(kDeclaration, "text-decoration", "underline "),
        compare(kDeclaration, "color", "#00ff80"),
        compare(kDeclaration, "", ""),
        compare(kQuotedDeclaration, "font-family", "Georgia O'Keefe"),
        compare(kQuotedDeclaration, "font-family", longFace.c_str()),
        compare(kDeclaration, static_cast<const char*>(nullptr), "x"),
        compare(""),
        compare("100%% sure, no conversion"),
        compare("%s%s%s", "a", "", "bc"),
    };
    expectSameBytes(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].own.returned, rows[i].system.returned) << "row " << i;
        // The count leaves out the NUL: the opening for Heading_1 returns 12.
        EXPECT_EQ(rows[i].own.returned, static_cast<int>(storedText(rows[i].own).size())) << "row " << i;
    }
}

TEST(TextFormat, NumbersMatchTheSystemFormatter) {
    // The lowest value is here because its magnitude does not fit a signed 32-bit number, so
    // simply negating it would overflow. Its neighbour is the lowest value that can be negated.
    const std::int32_t signedValues[] = {0,
                                         1,
                                         -1,
                                         9,
                                         10,
                                         -10,
                                         123456789,
                                         -987654321,
                                         std::numeric_limits<std::int32_t>::max(),
                                         std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::min() + 1};
    const std::uint32_t unsignedValues[] = {0u,          1u,          15u,         16u,        0xABCDu,
                                            0x7FFFFFFFu, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu};
    std::vector<Comparison> rows;
    for (const std::int32_t value : signedValues) {
        rows.push_back(compare("%d", value));
        // One signed value goes through each conversion: -1 must give
        // [-1|4294967295|ffffffff|FFFFFFFF].
        rows.push_back(compare("[%i|%u|%x|%X]", value, value, value, value));
    }
    for (const std::uint32_t value : unsignedValues) {
        rows.push_back(compare("%u", value));
        // The reverse case, an unsigned value read by %d: 0xFFFFFFFF prints as -1 there and as
        // ffffffff in hexadecimal.
        rows.push_back(compare("%d %x-%X %s", value, value, value, "end"));
    }
    expectSameBytes(rows);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].own.returned, rows[i].system.returned)
            << "row " << i << " " << storedText(rows[i].own);
    }
}

// At most 1,023 characters and the NUL, however the text gets there. Both
// store the same bytes; formatText reports the 1,023 characters stored, while
// the system call may report 1,024 once the text reaches 1,023 characters
// (Wine does).
TEST(TextFormat, TextIsCutAt1023CharactersAsTheSystemFormatterCutsIt) {
    const std::string text1022(1022, 'a');
    const std::string text1023(1023, 'b');
    const std::string text1024(1024, 'c');
    const std::string text2000(2000, 'd');
    const std::string literal1023 = std::string(1023, 'L');
    // 1020 letters leave room for three characters, so the lowest number is cut to "-21". A
    // conversion can be stopped in the middle of its digits.
    const std::string literalThenNumber = std::string(1020, 'n') + "%d";
    const std::string name(1000, 'p');
    struct Row {
        Comparison comparison;
        std::size_t stored;
    };
    // The rows reach the limit through an argument, a literal tail, a number and the rule
    // patterns. 1022 letters and one exclamation mark just fit, and a second mark is lost. The
    // quoted row stays below the limit: 1000 + 5 for the name and value, plus 5 from the pattern,
    // make 1010.
    const Row rows[] = {
        {compare("%s", text1022.c_str()), 1022},
        {compare("%s", text1023.c_str()), 1023},
        {compare("%s", text1024.c_str()), 1023},
        {compare("%s", text2000.c_str()), 1023},
        {compare("%s!", text1022.c_str()), 1023},
        {compare("%s!!", text1022.c_str()), 1023},
        {compare(literal1023.c_str()), 1023},
        {compare(literalThenNumber.c_str(), std::numeric_limits<std::int32_t>::min()), 1023},
        {compare("%s%x", text1022.substr(2).c_str(), 0xABCDEFu), 1023},
        {compare(kDeclaration, name.c_str(), text1022.substr(0, 30).c_str()), 1023},
        {compare(kQuotedDeclaration, name.c_str(), "Times"), 1010},
        {compare(kRuleOpening, text2000.c_str()), 1023},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Comparison& row = rows[i].comparison;
        EXPECT_EQ(storedText(row.own), storedText(row.system)) << "row " << i;
        EXPECT_TRUE(row.own.buffer == row.system.buffer) << "row " << i << ": bytes after the text differ";
        EXPECT_EQ(storedText(row.own).size(), rows[i].stored) << "row " << i;
        EXPECT_EQ(row.own.returned, static_cast<int>(rows[i].stored)) << "row " << i;
        // Only the rows with 1022 and 1010 characters come here, where both counts must agree
        // exactly.
        if (rows[i].stored < 1023) {
            EXPECT_EQ(row.system.returned, row.own.returned) << "row " << i;
        } else {
            EXPECT_GE(row.system.returned, 1023) << "row " << i;
            EXPECT_LE(row.system.returned, 1024) << "row " << i;
        }
    }
}

TEST(TextFormat, RefusesWhatItDoesNotPrint) {
    // Covers an unsupported letter, width, flags, precision, length modifiers, an unknown
    // conversion, a lone percent sign at the end and a null pattern. All are refused when the
    // pattern is built, before any argument is seen.
    const char* const refused[] = {"%c",  "%5d", "%-s", "%05x", "%.2s", "%ld",
                                   "%hd", "%#x", "%q",  "a%",   nullptr};
    for (const char* text : refused) {
        // The braces and the cast make this an expression that creates a temporary;
        // FormatPattern(text) as a statement would declare a variable named text instead.
        EXPECT_THROW(static_cast<void>(FormatPattern{text}), std::invalid_argument)
            << (text != nullptr ? text : "null");
    }

    char buffer[kFormatLimit];
    std::memset(buffer, kUntouched, sizeof buffer);
    // Arguments are matched against the pattern in each call: too few, too many, a number for %s
    // and a text for %d are all refused.
    EXPECT_THROW(formatText(buffer, kDeclaration, "name"), std::invalid_argument);
    EXPECT_THROW(formatText(buffer, kDeclaration, "name", "value", "more"), std::invalid_argument);
    EXPECT_THROW(formatText(buffer, kDeclaration, "name", 5), std::invalid_argument);
    EXPECT_THROW(formatText(buffer, FormatPattern("%d"), "text"), std::invalid_argument);
    // The untouched first byte shows that the check comes before any output. In the third call
    // "name" is a valid first argument, yet it is not written either.
    EXPECT_EQ(buffer[0], kUntouched);
}

}  // namespace
}  // namespace cssfilter
