// Character formatting: each row is the declarations of one style and the
// record fields and blocks it must produce (paragraph style, not a box).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostformats/hostrecords.h"
#include "import/record_conversion.h"
#include "import_fixture.h"

namespace cssfilter::test {
namespace {

// Every non-box style without background-color ends with the window colour.
const std::string kNoFields = "paraMask 0x00000\nbackColor 0x50000000\n";

// Absolute heights are stored in twips with the sign reversed: 12pt is 240 and becomes -240, while
// -12pt turns positive. Keywords start from 220 and change by a factor of 1.2 per step: large is
// one step up at 264, and xx-large and xx-small are three steps away at 380 and 127. A bare number
// or a space before the unit sets nothing, so mask bit 0x002 stays clear. The last row gives 1
// because a size capped at 2147483647 and negated ends in the 16 bits 0x0001.
TEST(CharacterFormat, AbsoluteFontSizesAndKeywords) {
    runRows({
        {{{"font-size", "12pt"}},
         "charMask 0x102\nparaMask 0x00000\nfontHeight -240\nbackColor 0x50000000\n"},
        {{{"font-size", "9px"}}, "charMask 0x102\nparaMask 0x00000\nfontHeight -135\nbackColor 0x50000000\n"},
        {{{"font-size", "1in"}},
         "charMask 0x102\nparaMask 0x00000\nfontHeight -1440\nbackColor 0x50000000\n"},
        {{{"font-size", "0.1pt"}}, "charMask 0x102\nparaMask 0x00000\nfontHeight -2\nbackColor 0x50000000\n"},
        {{{"font-size", "-12pt"}},
         "charMask 0x102\nparaMask 0x00000\nfontHeight 240\nbackColor 0x50000000\n"},
        // 0 means "not set", so a zero size writes nothing.
        {{{"font-size", "0pt"}}, "charMask 0x100\n" + kNoFields},
        {{{"font-size", "medium"}},
         "charMask 0x102\nparaMask 0x00000\nfontHeight -220\nbackColor 0x50000000\n"},
        {{{"font-size", "large"}},
         "charMask 0x102\nparaMask 0x00000\nfontHeight -264\nbackColor 0x50000000\n"},
        {{{"font-size", "xx-large"}},
         "charMask 0x102\nparaMask 0x00000\nfontHeight -380\nbackColor 0x50000000\n"},
        {{{"font-size", "xx-small"}},
         "charMask 0x102\nparaMask 0x00000\nfontHeight -127\nbackColor 0x50000000\n"},
        // The step lookup is case-sensitive: X-LARGE is read as a keyword of step 0.
        {{{"font-size", "X-LARGE"}},
         "charMask 0x102\nparaMask 0x00000\nfontHeight -220\nbackColor 0x50000000\n"},
        {{{"font-size", "smaller"}}, "charMask 0x100\n" + kNoFields},
        {{{"font-size", "larger"}}, "charMask 0x100\n" + kNoFields},
        {{{"font-size", "12"}}, "charMask 0x100\n" + kNoFields},
        {{{"font-size", "12 pt"}}, "charMask 0x100\n" + kNoFields},
        // Saturated sizes do not overflow; the field takes the low 16 bits.
        {{{"font-size", "1e400pt"}}, "charMask 0x100\n" + kNoFields},
        {{{"font-size", "99999999999999999999999pt"}},
         "charMask 0x102\nparaMask 0x00000\nfontHeight 1\nbackColor 0x50000000\n"},
    });
}

// A relative size leaves fontHeight and its mask bit alone and goes into block 2 as a percentage.
// Truncation may bring the payload to 0 and the block is still written, as for 0.5em; a size that
// is 0 from the start, 0em or 0%, writes no block.
TEST(CharacterFormat, RelativeFontSizeBlock) {
    const std::string prefix = "charMask 0x100\n" + kNoFields;
    runRows({
        // The em value is truncated before it is scaled.
        {{{"font-size", "1.5em"}}, prefix + "block 2 font-size (24) args 5 3 0 payload 100\n"},
        {{{"font-size", "2em"}}, prefix + "block 2 font-size (24) args 5 3 0 payload 200\n"},
        {{{"font-size", "0.5em"}}, prefix + "block 2 font-size (24) args 5 3 0 payload 0\n"},
        {{{"font-size", "-1em"}}, prefix + "block 2 font-size (24) args 5 3 0 payload -100\n"},
        {{{"font-size", "150%"}}, prefix + "block 2 font-size (24) args 5 3 0 payload 150\n"},
        {{{"font-size", "12.5%"}}, prefix + "block 2 font-size (24) args 5 3 0 payload 12\n"},
        {{{"font-size", "0%"}}, prefix},
        {{{"font-size", "0em"}}, prefix},
    });
}

// Numeric weights end up as 400 or 700: 500 goes down, 600 goes up. Texts must match exactly, so
// Bold with a capital, 550 and the pair underline overline set no field. The value none differs
// from an absent property: it sets both decoration bits, 0x10 and 0x20, and writes both fields as
// 0.
TEST(CharacterFormat, WeightStyleAndDecoration) {
    runRows({
        {{{"font-weight", "600"}},
         "charMask 0x104\nparaMask 0x00000\nfontWeight 700\nbackColor 0x50000000\n"},
        {{{"font-weight", "500"}},
         "charMask 0x104\nparaMask 0x00000\nfontWeight 400\nbackColor 0x50000000\n"},
        {{{"font-weight", "lighter"}},
         "charMask 0x104\nparaMask 0x00000\nfontWeight 400\nbackColor 0x50000000\n"},
        {{{"font-weight", "bolder"}},
         "charMask 0x104\nparaMask 0x00000\nfontWeight 700\nbackColor 0x50000000\n"},
        {{{"font-weight", "Bold"}}, "charMask 0x100\n" + kNoFields},
        {{{"font-weight", "550"}}, "charMask 0x100\n" + kNoFields},
        {{{"font-style", "italic"}}, "charMask 0x108\nparaMask 0x00000\nitalic 1\nbackColor 0x50000000\n"},
        {{{"font-style", "normal"}}, "charMask 0x108\nparaMask 0x00000\nitalic 0\nbackColor 0x50000000\n"},
        {{{"font-style", "oblique"}}, "charMask 0x100\n" + kNoFields},
        {{{"text-decoration", "underline"}},
         "charMask 0x110\nparaMask 0x00000\nunderline 1\nbackColor 0x50000000\n"},
        {{{"text-decoration", "line-through"}},
         "charMask 0x120\nparaMask 0x00000\nstrikeout 1\nbackColor 0x50000000\n"},
        {{{"text-decoration", "none"}},
         "charMask 0x130\nparaMask 0x00000\nunderline 0\nstrikeout 0\nbackColor 0x50000000\n"},
        {{{"text-decoration", "overline"}}, "charMask 0x100\n" + kNoFields},
        {{{"text-decoration", "underline overline"}}, "charMask 0x100\n" + kNoFields},
        // The cascade decides: the later declaration wins.
        {{{"font-weight", "bold"}, {"font-weight", "normal"}},
         "charMask 0x104\nparaMask 0x00000\nfontWeight 400\nbackColor 0x50000000\n"},
    });
}

TEST(CharacterFormat, FaceNames) {
    // 26 capitals and 14 small letters, all different, so the expected text shows which 32
    // characters were kept and not merely how many.
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    // One text fills two fields, faceName with single bytes and faceNameW with 16-bit units. The
    // dump shows the second as UTF-8, so the accented letter is one byte in the first and two in
    // the second. In the long row four characters and 28 x make up the 32 that fit.
    runRows({
        {{{"font-family", "Arial"}},
         "charMask 0x101\nparaMask 0x00000\nfaceName \"Arial\"\nfaceNameW \"Arial\"\nbackColor 0x50000000\n"},
        // The whole text is one face name.
        {{{"font-family", "Arial, sans-serif"}},
         "charMask 0x101\nparaMask 0x00000\nfaceName \"Arial, sans-serif\"\nfaceNameW \"Arial, sans-serif\"\n"
         "backColor 0x50000000\n"},
        // 40 characters: the first 32 bytes and 32 code units, no terminators.
        {{{"font-family", forty}},
         "charMask 0x101\nparaMask 0x00000\nfaceName \"" + forty.substr(0, 32) + "\"\nfaceNameW \"" +
             forty.substr(0, 32) + "\"\nbackColor 0x50000000\n"},
        // Windows-1252 0xE9 is U+00E9.
        {{{"font-family", "Caf\xE9"}},
         "charMask 0x101\nparaMask 0x00000\nfaceName \"Caf\\xe9\"\nfaceNameW \"Caf\xC3\xA9\"\nbackColor "
         "0x50000000\n"},
        // A name of hundreds of bytes is converted whole all the same.
        {{{"font-family", "Caf\xE9" + std::string(300, 'x')}},
         "charMask 0x101\nparaMask 0x00000\nfaceName \"Caf\\xe9" + std::string(28, 'x') +
             "\"\nfaceNameW \"Caf\xC3\xA9" + std::string(28, 'x') + "\"\nbackColor 0x50000000\n"},
    });
}

TEST(CharacterFormat, FaceNameOfExactly32BytesHasNoTerminator) {
    const std::string name(32, 'x');
    SheetBuilder builder;
    // 32 x followed by yz make 34 characters. A copy that ran past the byte field would put the y
    // into the byte checked at the end.
    builder.rule({"s"}, {{"font-family", name + "yz"}});
    TestRecord record("s");
    CssToRecordConversion conversion(builder.sheet(), record);
    conversion.convertStyle("s");
    const RecordImage& image = record.recordImage();
    for (std::size_t i = 0; i < 32; ++i) {
        ASSERT_EQ(image.u8(rec::faceName + i), 'x') << "byte " << i;
        // A code unit takes two bytes, hence 2 * i. ASSERT stops at the first mismatch, so one
        // wrong copy does not report every position after it.
        ASSERT_EQ(image.u16(rec::faceNameW + 2 * i), 'x') << "unit " << i;
    }
    EXPECT_EQ(image.u8(rec::faceName + 32), 0);  // the reserved byte after the field
}

// Colours have red in the lowest byte, so #123456 becomes 0x00563412. Black is 0, so mask bit
// 0x080 is needed to tell black text from text without a colour. Three backgrounds must stay
// apart: 0x50000000 if none is declared, 0x80000000 for a text that is no colour, and 0 for black.
TEST(CharacterFormat, Colours) {
    runRows({
        {{{"color", "red"}},
         "charMask 0x180\nparaMask 0x00000\ntextColor 0x000000ff\nbackColor 0x50000000\n"},
        {{{"color", "#123456"}},
         "charMask 0x180\nparaMask 0x00000\ntextColor 0x00563412\nbackColor 0x50000000\n"},
        {{{"color", "black"}},
         "charMask 0x180\nparaMask 0x00000\ntextColor 0x00000000\nbackColor 0x50000000\n"},
        {{{"color", "nocolour"}}, "charMask 0x100\n" + kNoFields},
        {{{"background-color", "#00ff00"}}, "charMask 0x100\nparaMask 0x00000\nbackColor 0x0000ff00\n"},
        // Not a colour: the start value (no background) stays, its bit set.
        {{{"background-color", "transparent"}}, "charMask 0x100\nparaMask 0x00000\nbackColor 0x80000000\n"},
        {{{"background-color", "black"}}, "charMask 0x100\nparaMask 0x00000\nbackColor 0x00000000\n"},
    });
}

}  // namespace
}  // namespace cssfilter::test
