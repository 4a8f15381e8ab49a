#include "generated_documents.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "hostformats/hostrecords.h"

namespace cssfilter::bench {

Bytes generatedDocument(int count) {
    DocumentBuilder document;
    for (int i = 0; i < count; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "Style %05d", i);
        const std::u16string wide(name, name + std::char_traits<char>::length(name));
        const bool paragraph = i % 3 != 0;
        StyleRecordBuilder record(wide, paragraph ? styleKind::paragraph : styleKind::character);
        // Heights cycle from -160 to -359. The unsigned product wraps to scatter the colours, and
        // the mask keeps 24 bits.
        record.faceName(i % 2 == 0 ? "Arial" : "Times New Roman")
            .i16(rec::fontHeight, static_cast<std::int16_t>(-(160 + i % 200)))
            .i16(rec::fontWeight, i % 4 == 0 ? 700 : 400)
            .u8(rec::italic, i % 5 == 0 ? 1 : 0)
            .u32(rec::textColor, static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF)
            .u32(rec::backColor, i % 7 == 0 ? 0x00FFFFEE : hostColor::none)
            .u16(rec::listType, 1);
        if (paragraph) {
            // The remainder fills the top two bits: i = 7 gives 3 << 14 = 0xC000.
            record.u16(rec::paraFlags, static_cast<std::uint16_t>((i % 4) << 14))
                .i16(rec::leftIndent, static_cast<std::int16_t>(i % 720))
                .i16(rec::spaceBefore, 120)
                .i16(rec::spaceAfter, static_cast<std::int16_t>(i % 240))
                .u16(rec::lineSpacing, i % 2 == 0 ? 100 : 0x8000 | 280);
        } else {
            record.charMask(0x1BF);
        }
        document.style(record);
    }
    return document.bytes();
}

std::string tinyRules(std::size_t count) {
    std::string text;
    char rule[64];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(rule, sizeof rule, ".c%zu { color: #%06zx; font-weight: bold }\n", i, i & 0xFFFFFF);
        text += rule;
    }
    return text;
}

}  // namespace cssfilter::bench
