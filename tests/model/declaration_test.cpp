/*
 * Checks how a declaration's value text is stored and compared. Table rows go through the factory,
 * which drops one pair of enclosing quotes, takes the kind from the property id and copies the
 * characters. Pairs of declarations are then compared with equals(), which is exact on id and
 * text, and with valueEquals(), which ignores ASCII case and never sees an id. The last test
 * builds Declaration directly, since a text with a NUL inside needs an explicit length.
 */
#include "model/declaration.h"

#include <gtest/gtest.h>

#include <string>

#include "model/model_factory.h"
#include "support/model_builders.h"

namespace cssfilter {
namespace {

using test::factory;

TEST(StripQuotes, RemovesOneEnclosingPair) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // A quote of either kind at both ends is enough, so the two need not match. A text with a
    // quote at one end only, such as 'A B', serif, stays whole, and a lone quote gives the empty
    // text. Only one pair goes: ''x'' gives 'x'.
    const Case cases[] = {
        {"\"Times New Roman\"", "Times New Roman"},
        {"'Arial'", "Arial"},
        {"'mixed\"", "mixed"},
        {"\"mixed'", "mixed"},
        {"\"", ""},
        {"'", ""},
        {"\"\"", ""},
        {"", ""},
        {"'A B', serif", "'A B', serif"},
        {"serif, 'A B'", "serif, 'A B'"},
        {"\"a\"b\"", "a\"b"},
        {"''x''", "'x'"},
        {"plain", "plain"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(unquoted(cases[i].input), cases[i].expected)
            << "row " << i << " input [" << cases[i].input << "]";
        // The factory strips the same way.
        EXPECT_EQ(factory().createDeclaration(0, cases[i].input)->valueText(), cases[i].expected)
            << "row " << i << " input [" << cases[i].input << "]";
    }
}

using Class = Declaration::Kind;

TEST(CreateDeclaration, ClassFollowsIdAndTextIsStripped) {
    struct Case {
        PropertyId id;
        const char* text;
        Class expectedClass;
        const char* expectedText;
    };
    // Ids 24 and 2 give Color, 30 gives Display, and the others, 0 and the negative -5 among them,
    // give Plain. The empty text still makes a declaration; the null text after the loop does not.
    const Case cases[] = {
        {33, "\"Times New Roman\"", Class::Plain, "Times New Roman"},
        {24, "red", Class::Color, "red"},
        {2, "#fff", Class::Color, "#fff"},
        {30, "block", Class::Display, "block"},
        {0, "anything", Class::Plain, "anything"},
        {-5, "x", Class::Plain, "x"},
        {34, "'12pt\"", Class::Plain, "12pt"},
        {33, "'A B', serif", Class::Plain, "'A B', serif"},
        {24, "", Class::Color, ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto d = factory().createDeclaration(cases[i].id, cases[i].text);
        ASSERT_NE(d, nullptr) << "row " << i;
        EXPECT_EQ(d->propertyId(), cases[i].id) << "row " << i;
        EXPECT_EQ(d->valueText(), cases[i].expectedText) << "row " << i;
        EXPECT_EQ(d->kind(), cases[i].expectedClass) << "row " << i;
        // valueText() carries its own length, so the terminator is checked apart. For '12pt" it
        // has to stand at index 4, where the dropped closing quote was.
        EXPECT_EQ(d->valueCString()[d->valueText().size()], '\0') << "row " << i;
    }
    EXPECT_EQ(factory().createDeclaration(24, nullptr), nullptr);
}

TEST(CreateDeclaration, CopiesTheCallersText) {
    char text[] = "'bold'";
    auto d = factory().createDeclaration(39, text);
    // A declaration that only pointed into this buffer would now read Xold.
    text[1] = 'X';
    EXPECT_EQ(d->valueText(), "bold");
    EXPECT_STREQ(text, "'Xold'");
}

TEST(DeclarationComparison, EqualsIsExactValueEqualsIgnoresCase) {
    struct Case {
        PropertyId idA;
        const char* textA;
        PropertyId idB;
        const char* textB;
        bool equals;
        bool valueEquals;  // A's value against B's text
    };
    // Rows 1 and 2 differ in case alone and in id alone; both fail equals() and pass
    // valueEquals(). In rows 3 and 4 one text is a prefix of the other, so a comparison that stops
    // at the shorter one would be wrong.
    const Case cases[] = {
        {39, "bold", 39, "bold", true, true},     {39, "bold", 39, "BOLD", false, true},
        {39, "bold", 37, "bold", false, true},    {39, "bold", 39, "bol", false, false},
        {39, "bold", 39, "bolder", false, false}, {24, "", 24, "", true, true},
        {24, "\xC4", 24, "\xE4", false, false},  // ASCII-only folding
        {24, "A-1", 24, "a-1", false, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto a = factory().createDeclaration(cases[i].idA, cases[i].textA);
        auto b = factory().createDeclaration(cases[i].idB, cases[i].textB);
        EXPECT_EQ(a->equals(*b), cases[i].equals) << "row " << i;
        EXPECT_EQ(b->equals(*a), cases[i].equals) << "row " << i;
        EXPECT_EQ(a->valueEquals(cases[i].textB), cases[i].valueEquals) << "row " << i;
    }
    auto d = factory().createDeclaration(39, "bold");
    EXPECT_FALSE(d->valueEquals(nullptr));
}

TEST(DeclarationComparison, EqualsComparesLengthsPastEmbeddedBytes) {
    static const char withNul[] = "red\0x";
    // The view is five bytes long. Read as a C string it would end after red and look equal to b.
    Declaration a(24, std::string_view(withNul, 5), Declaration::Kind::Color);
    Declaration b(24, "red", Declaration::Kind::Color);
    EXPECT_FALSE(a.equals(b));
    EXPECT_FALSE(a.valueEquals("red"));
}

}  // namespace
}  // namespace cssfilter
