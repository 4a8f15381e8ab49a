// Writes the bundled sample host document: a small style table with the
// default style, paragraph styles with a base, character styles, a list, a
// bordered style and records the export skips.
// usage: generate_sample OUTPUT
#include <cstdio>
#include <fstream>

#include "filter/hostrecords.h"
#include "support/document_builder.h"

using namespace cssfilter;
using namespace cssfilter::test;

// Checks the argument count, builds the whole document in memory in one chained expression, and
// only then opens the output, so an exception while building leaves an existing file at that path
// untouched. The exit status is 2 for wrong usage, 1 when the stream reports a failure and 0
// otherwise.
int main(int argc, char** argv) {
    // argc counts the program name too, so 2 means exactly one argument; extra arguments are
    // refused rather than ignored.
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_sample OUTPUT\n");
        return 2;
    }
    // The styles are added in the order of the style() calls. Heading 2 gives its base as the
    // number 2, not by name, so check that number whenever styles are added or moved ahead of it.
    // Emphasis and Strong each pass a charMask naming exactly the two fields they set; keep mask
    // and fields in step when changing either. The last two records, one with an empty name and
    // one of kind 0, set no fields at all.
    const Bytes document =
        DocumentBuilder()
            .namedSection(u"Text", {'b', 'o', 'd', 'y'})
            .namedSection(u"Fonts", {})
            .style(StyleRecordBuilder(u"[Normal]", styleKind::paragraph)
                       .faceName("Times New Roman")
                       .i16(rec::fontHeight, -240)
                       .i16(rec::fontWeight, 400))
            .style(StyleRecordBuilder(u"Heading 1", styleKind::paragraph)
                       .u16(rec::paraFlags, paraFlag::alignCenter)
                       .i16(rec::spaceBefore, 240)
                       .i16(rec::spaceAfter, 120)
                       .faceName("Arial")
                       .i16(rec::fontHeight, -320)
                       .i16(rec::fontWeight, 700)
                       .u32(rec::textColor, 0x000080))
            .style(StyleRecordBuilder(u"Heading 2", styleKind::paragraph)
                       .baseStyle(2)
                       .u16(rec::paraFlags, paraFlag::alignCenter)
                       .i16(rec::spaceBefore, 240)
                       .i16(rec::spaceAfter, 60)
                       .faceName("Arial")
                       .i16(rec::fontHeight, -280)
                       .i16(rec::fontWeight, 700)
                       .u8(rec::italic, 1)
                       .u32(rec::textColor, 0x000080))
            .style(StyleRecordBuilder(u"Body Text", styleKind::paragraph)
                       .u16(rec::paraFlags, paraFlag::alignJustify | paraFlag::keepTogether)
                       .i16(rec::leftIndent, 283)
                       .i16(rec::firstIndent, 360)
                       .u16(rec::lineSpacing, 150)
                       .faceName("Georgia")
                       .i16(rec::fontHeight, -220))
            .style(StyleRecordBuilder(u"Quote", styleKind::paragraph)
                       .i16(rec::leftIndent, 720)
                       .i16(rec::rightIndent, 720)
                       .u16(rec::lineSpacing, lineSpacingBit::exact | 300)
                       .u16(rec::borderFlags, borderBit::left | borderBit::doubleLine)
                       .u16(rec::borderWidth, 30)
                       .u16(rec::borderDistance, 60)
                       .paraMask(paraBit::borderDistance)
                       .u32(rec::backColor, 0x00EEEEEE))
            .style(StyleRecordBuilder(u"List Bullet", styleKind::paragraph)
                       .u16(rec::listType, listKind::bulleted)
                       .u8(rec::bulletChar, 0x7F)
                       .i16(rec::firstIndent, -360)
                       .i16(rec::leftIndent, 360))
            .style(StyleRecordBuilder(u"List Number", styleKind::paragraph)
                       .u16(rec::listType, listKind::decimal)
                       .i16(rec::firstIndent, -360)
                       .i16(rec::leftIndent, 360))
            .style(StyleRecordBuilder(u"Emphasis", styleKind::character)
                       .charMask(charBit::italic | charBit::textColor)
                       .u8(rec::italic, 1)
                       .u32(rec::textColor, 0xFF0000))
            .style(StyleRecordBuilder(u"Strong", styleKind::character)
                       .charMask(charBit::fontWeight | charBit::underline)
                       .i16(rec::fontWeight, 700)
                       .u8(rec::underline, 1))
            .style(StyleRecordBuilder(u"", styleKind::paragraph))
            .style(StyleRecordBuilder(u"Table Grid", 0))
            .bytes();
    // Binary mode keeps the bytes as built: in text mode Windows would write each 0x0A as 0x0D
    // 0x0A and shift everything after it. An existing file is truncated. A failed open isn't
    // tested here, since it leaves the stream in a failed state that makes write() do nothing and
    // is seen at the return.
    std::ofstream out(argv[1], std::ios::binary);
    // The length comes from size(), so zero bytes inside the document are written like any others.
    out.write(reinterpret_cast<const char*>(document.data()), static_cast<std::streamsize>(document.size()));
    return out ? 0 : 1;
}
