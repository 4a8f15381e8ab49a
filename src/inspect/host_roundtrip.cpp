/*
 * Takes CSS through the filter's import and export twice and reports what the second pass changed.
 * In runRoundTrip the text becomes a style block, the block a host document, the document exported
 * text, and that text goes round once more. Two comparisons result: the records of both blocks,
 * matched by selector name and compared by style kind and the fields in kHostFields, and the rule
 * lines of both exports. A failing filter call ends the run with its step and code; a block that
 * does not fit its layout throws std::invalid_argument, which roundTripCss turns into a report.
 */
#include "inspect/host_roundtrip.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "hostformats/hostrecords.h"
#include "inspect/style_block_dump.h"

namespace cssfilter {

namespace {

// How a host field's bytes read and print.
enum class HostFieldForm { signedNumber, unsignedNumber, bits, ansiText, wideText };

// A field of the fixed part that a host takes from an imported record when
// the record sets its mask bit.
struct HostField {
    const char* name;
    std::size_t offset;
    std::size_t width;  // bytes
    // The form must suit the width: signedNumber reads two bytes whatever the width says, wideText
    // steps by two, and bits takes any width other than 1 or 2 as four bytes.
    HostFieldForm form;
    std::size_t mask;  // rec::charMask or rec::paraMask
    // The bit within the 32-bit word at `mask`. faceName and faceNameW share one bit, so a host
    // takes both or neither.
    std::uint32_t bit;
};

// Every field a mask bit governs, each once, character fields first.
constexpr HostField kHostFields[] = {
    {"fontHeight", rec::fontHeight, 2, HostFieldForm::signedNumber, rec::charMask, charBit::fontHeight},
    {"fontWeight", rec::fontWeight, 2, HostFieldForm::signedNumber, rec::charMask, charBit::fontWeight},
    {"italic", rec::italic, 1, HostFieldForm::unsignedNumber, rec::charMask, charBit::italic},
    {"underline", rec::underline, 1, HostFieldForm::unsignedNumber, rec::charMask, charBit::underline},
    {"strikeout", rec::strikeout, 1, HostFieldForm::unsignedNumber, rec::charMask, charBit::strikeout},
    {"faceName", rec::faceName, rec::faceNameBytes, HostFieldForm::ansiText, rec::charMask,
     charBit::faceName},
    {"faceNameW", rec::faceNameW, rec::faceNameWBytes, HostFieldForm::wideText, rec::charMask,
     charBit::faceName},
    {"textColor", rec::textColor, 4, HostFieldForm::bits, rec::charMask, charBit::textColor},
    {"backColor", rec::backColor, 4, HostFieldForm::bits, rec::charMask, charBit::backColor},
    {"paraFlags", rec::paraFlags, 2, HostFieldForm::bits, rec::paraMask, paraBit::paraFlags},
    {"leftIndent", rec::leftIndent, 2, HostFieldForm::signedNumber, rec::paraMask, paraBit::leftIndent},
    {"rightIndent", rec::rightIndent, 2, HostFieldForm::signedNumber, rec::paraMask, paraBit::rightIndent},
    {"firstIndent", rec::firstIndent, 2, HostFieldForm::signedNumber, rec::paraMask, paraBit::firstIndent},
    {"spaceBefore", rec::spaceBefore, 2, HostFieldForm::signedNumber, rec::paraMask, paraBit::spaceBefore},
    {"spaceAfter", rec::spaceAfter, 2, HostFieldForm::signedNumber, rec::paraMask, paraBit::spaceAfter},
    {"lineSpacing", rec::lineSpacing, 2, HostFieldForm::bits, rec::paraMask, paraBit::lineSpacing},
    {"borderFlags", rec::borderFlags, 2, HostFieldForm::bits, rec::paraMask, paraBit::borderFlags},
    {"borderWidth", rec::borderWidth, 2, HostFieldForm::unsignedNumber, rec::paraMask, paraBit::borderWidth},
    {"borderDistance", rec::borderDistance, 2, HostFieldForm::unsignedNumber, rec::paraMask,
     paraBit::borderDistance},
    {"listType", rec::listType, 2, HostFieldForm::unsignedNumber, rec::paraMask, paraBit::listType},
    {"listAux1", rec::listAux1, 2, HostFieldForm::unsignedNumber, rec::paraMask, paraBit::numberedListLow},
    {"listSeparator", rec::listSeparator, 1, HostFieldForm::unsignedNumber, rec::paraMask,
     paraBit::listSeparator},
    {"listAux3", rec::listAux3, 2, HostFieldForm::unsignedNumber, rec::paraMask, paraBit::numberedListHigh},
    {"listAux5", rec::listAux5, 2, HostFieldForm::unsignedNumber, rec::paraMask, paraBit::listAux5},
    {"bulletChar", rec::bulletChar, 1, HostFieldForm::bits, rec::paraMask, paraBit::bulletChar},
};

// Where one record of a style block lies.
struct RecordSpan {
    // Points into the block, not to a copy: the buffer must outlive the span and keep its size.
    const std::uint8_t* bytes;
    std::size_t size;
};

// The records of a style block; throws std::invalid_argument for a header
// or record that does not fit.
std::vector<RecordSpan> recordsOf(const std::uint8_t* block, std::size_t size) {
    // Also keeps `size - at` in the loop from wrapping: `at` starts no higher than `size`, and
    // each step adds at most what is left.
    if (size < styleBlock::records) throw std::invalid_argument("a style block has a 16-byte header");
    const std::uint32_t count = readU32(block, styleBlock::recordCount);
    std::vector<RecordSpan> records;
    std::size_t at = styleBlock::records;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The whole fixed part must be there before its size fields are read. A record count too
        // high for the block ends here, when the bytes run out.
        if (size - at < rec::name) throw std::invalid_argument("a record runs past the style block");
        const std::uint32_t recordSize = readU32(block, at + rec::recordSize);
        const std::uint16_t nameSize = readU16(block, at + rec::nameSize);
        // The lower bound keeps the name inside its record and moves `at` forward by at least the
        // fixed part. Bytes after the last counted record are not looked at, as a global block may
        // be larger than what was asked for.
        if (recordSize < rec::name + nameSize || recordSize > size - at)
            throw std::invalid_argument("a record runs past the style block");
        records.push_back({block + at, recordSize});
        at += recordSize;
    }
    return records;
}

bool sets(const std::uint8_t* record, const HostField& field) {
    return (readU32(record, field.mask) & field.bit) != 0;
}

// The host style made of one record.
StyleRecordBuilder hostStyle(const RecordSpan& record) {
    StyleRecordBuilder style(u"", readU16(record.bytes, rec::styleKind));
    const std::uint16_t nameSize = readU16(record.bytes, rec::nameSize);
    // Copied as raw bytes, so a name with an odd size or without a terminator reaches the document
    // unchanged. recordsOf has checked that nameSize bytes lie within the record.
    style.rawName(Bytes(record.bytes + rec::name, record.bytes + rec::name + nameSize));
    style.charMask(readU32(record.bytes, rec::charMask)).paraMask(readU32(record.bytes, rec::paraMask));
    for (const HostField& field : kHostFields) {
        // A field whose bit is clear keeps the builder's default, whatever the record holds there.
        // The masks are copied whole, and the record's extension blocks are not carried over.
        if (!sets(record.bytes, field)) continue;
        for (std::size_t i = 0; i < field.width; ++i)
            style.u8(field.offset + i, record.bytes[field.offset + i]);
    }
    return style;
}

// The text serves both for printing and for comparing: compareStyles takes two values as equal
// when their texts are. "(unset)" equals no set value, since those print as a number or in quotes.
std::string valueText(const std::uint8_t* record, const HostField& field) {
    if (!sets(record, field)) return "(unset)";
    // Room for the longest piece formatted here: "0x", eight digits and the NUL make 11 bytes.
    char text[16];
    std::string out;
    switch (field.form) {
        case HostFieldForm::ansiText:
        case HostFieldForm::wideText: {
            const std::size_t step = field.form == HostFieldForm::wideText ? 2 : 1;
            out = "\"";
            for (std::size_t i = 0; i < field.width; i += step) {
                const unsigned unit =
                    step == 2 ? readU16(record, field.offset + i) : readU8(record, field.offset + i);
                // A face name may fill its field without a terminator, so the width bounds the
                // loop too. Bytes after a NUL are neither printed nor compared.
                if (unit == 0) break;
                if (unit >= 0x20 && unit < 0x7F && unit != '"' && unit != '\\') {
                    out += static_cast<char>(unit);
                } else {
                    std::snprintf(text, sizeof text, step == 2 ? "\\u%04x" : "\\x%02x", unit);
                    out += text;
                }
            }
            return out + "\"";
        }
        case HostFieldForm::bits: {
            const std::uint32_t value = field.width == 1   ? readU8(record, field.offset)
                                        : field.width == 2 ? readU16(record, field.offset)
                                                           : readU32(record, field.offset);
            // Two digits for each byte, zero-filled: 0x12 in a two-byte field prints as 0x0012.
            std::snprintf(text, sizeof text, "0x%0*x", static_cast<int>(2 * field.width), value);
            return text;
        }
        case HostFieldForm::signedNumber:
            // The cast brings back the sign: the stored 0xFFEC prints as -20.
            return std::to_string(static_cast<std::int16_t>(readU16(record, field.offset)));
        case HostFieldForm::unsignedNumber:
            return std::to_string(field.width == 1 ? readU8(record, field.offset)
                                                   : readU16(record, field.offset));
    }
    return out;
}

// The name as the export's selector and the import's name of it: UTF-8,
// spaces as "_".
std::string selectorName(const RecordSpan& record) {
    std::string name = decodeRecord(record.bytes, record.size).name;
    // Replacing single bytes is sound in UTF-8, where the bytes of a multi-byte character are all
    // 0x80 or above and so cannot equal a space.
    for (char& c : name) {
        if (c == ' ') c = '_';
    }
    return name;
}

// Tells which first-pass records are expected to come back; runRoundTrip leaves the others out of
// the comparison. The name's first unit is read only after nameSize has shown the name to be
// longer than an empty one.
bool exported(const RecordSpan& record) {
    const std::uint16_t kind = readU16(record.bytes, rec::styleKind);
    return (kind == styleKind::paragraph || kind == styleKind::character) &&
           readU16(record.bytes, rec::nameSize) > rec::emptyNameSize && readU16(record.bytes, rec::name) != 0;
}

// One call's result: its code and, on success, the block's bytes.
struct Called {
    int code = 0;
    Bytes bytes;
};

Called importText(const FilterCalls& filter, const std::uint8_t* text) {
    HGLOBAL handle = nullptr;
    Called result;
    result.code = filter.exImport(0, 0, text, &handle, 0, 0);
    // The handle is adopted even when the call reports an error, so that the block is freed either
    // way; its bytes are kept only on success.
    if (handle != nullptr) {
        const GlobalBlock block(handle);
        if (result.code == 0) result.bytes = block.contents();
    }
    return result;
}

// The export of a document made of `block`: the text without its NUL.
Called exportBlock(const FilterCalls& filter, const Bytes& block) {
    // Building the document may throw std::invalid_argument; no output handle exists yet at that
    // point.
    const GlobalBlock document(documentFromStyleBlock(block));
    HGLOBAL handle = nullptr;
    DWORD size = 0;
    Called result;
    result.code = filter.exExport(document.handle(), INVALID_HANDLE_VALUE, &handle, nullptr, &size);
    if (handle != nullptr) {
        const GlobalBlock text(handle);
        if (result.code == 0) {
            result.bytes = text.contents();
            // The block may be larger than the text, so it is cut to the reported size: 120 of 128
            // bytes, say. The minimum keeps resize from padding the text with zeros when the
            // reported size is the larger.
            result.bytes.resize(std::min<std::size_t>(size, result.bytes.size()));
        }
    }
    return result;
}

// The field differences of one style, counting the fields compared.
std::vector<FieldDifference> compareStyles(const RecordSpan& first, const RecordSpan& second,
                                           std::size_t& compared) {
    std::vector<FieldDifference> differences;
    // The style kind counts as one field for each pair of styles, whether or not it differs.
    ++compared;
    const std::uint16_t kinds[] = {readU16(first.bytes, rec::styleKind),
                                   readU16(second.bytes, rec::styleKind)};
    if (kinds[0] != kinds[1])
        differences.push_back({"styleKind", std::to_string(kinds[0]), std::to_string(kinds[1])});
    for (const HostField& field : kHostFields) {
        // A field unset on both sides is skipped even if its bytes differ, since a host would not
        // read it. Set on one side only, it is compared and differs.
        if (!sets(first.bytes, field) && !sets(second.bytes, field)) continue;
        ++compared;
        std::string before = valueText(first.bytes, field), after = valueText(second.bytes, field);
        if (before != after) differences.push_back({field.name, std::move(before), std::move(after)});
    }
    return differences;
}

// Splits at CRLF and drops the separators. A last line without CRLF is kept, and a final CRLF adds
// no empty line: "a\r\nb" and "a\r\nb\r\n" both give "a" and "b".
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// A rule line's selector: " selector {...}".
std::string selectorOfLine(const std::string& line) {
    // The line must have at least one character, as substr(1) throws on an empty string. For " h1
    // {...}" the brace pattern is found at 3, and the two characters from 1 on give "h1".
    const std::size_t open = line.find(" {");
    return line.substr(1, open == std::string::npos ? std::string::npos : open - 1);
}

std::vector<RuleDifference> changedRules(const std::string& first, const std::string& second) {
    std::map<std::string, std::string> secondRules;
    // When a selector occurs twice, emplace keeps the first of its lines.
    for (std::string& line : linesOf(second)) secondRules.emplace(selectorOfLine(line), std::move(line));
    std::vector<RuleDifference> changes;
    for (std::string& line : linesOf(first)) {
        const auto match = secondRules.find(selectorOfLine(line));
        if (match == secondRules.end()) {
            changes.push_back({std::move(line), ""});
            continue;
        }
        if (match->second != line) changes.push_back({std::move(line), match->second});
        // Each line of the second text is matched once. What stays in the map after the loop has
        // no counterpart in the first.
        secondRules.erase(match);
    }
    // These follow the changes found above, in the map's selector order rather than the text's.
    for (auto& [selector, line] : secondRules) changes.push_back({"", std::move(line)});
    return changes;
}

// The import gets a bare pointer without a length, so the text must carry its own end. After 4
// bytes, bytes 4 and 5 form the NUL unit; after 5 bytes, 6 and 7 do.
Bytes terminated(std::string_view text) {
    Bytes bytes(text.begin(), text.end());
    bytes.insert(bytes.end(), {0, 0, 0});  // also ends a UTF-16 text at either parity
    return bytes;
}

}  // namespace

Bytes documentFromStyleBlock(const std::uint8_t* block, std::size_t size) {
    const std::vector<RecordSpan> records = recordsOf(block, size);
    // The document's style count is a 16-bit field.
    if (records.size() > 0xFFFF) throw std::invalid_argument("a style table holds at most 65,535 styles");
    DocumentBuilder document;
    for (const RecordSpan& record : records) document.style(hostStyle(record));
    return document.bytes();
}

Bytes documentFromStyleBlock(const Bytes& block) {
    return documentFromStyleBlock(block.data(), block.size());
}

namespace {

RoundTripReport runRoundTrip(const FilterCalls& filter, std::string_view css) {
    RoundTripReport report;
    // Returns a copy of the report as filled so far, so a failed export still tells how many
    // records the first import gave.
    const auto fail = [&](const char* step, int code) {
        report.failedStep = step;
        report.failedCode = code;
        return report;
    };
    // The temporary buffer lives until the end of this full expression, and so through the call
    // that reads it.
    const Called first = importText(filter, terminated(css).data());
    if (first.code != 0) return fail("import", first.code);
    const std::vector<RecordSpan> firstRecords = recordsOf(first.bytes.data(), first.bytes.size());
    report.firstRecords = firstRecords.size();

    const Called text = exportBlock(filter, first.bytes);
    if (text.code != 0) return fail("export", text.code);
    report.firstExport.assign(text.bytes.begin(), text.bytes.end());

    // An export without a rule is an empty text, which the import refuses;
    // it stands for a block without records.
    Called second;
    if (!report.firstExport.empty()) {
        second = importText(filter, terminated(report.firstExport).data());
        if (second.code != 0) return fail("second import", second.code);
    }
    // An empty `second` lacks even a block header, for which recordsOf would throw.
    const std::vector<RecordSpan> secondRecords = second.bytes.empty()
                                                      ? std::vector<RecordSpan>{}
                                                      : recordsOf(second.bytes.data(), second.bytes.size());
    report.secondRecords = secondRecords.size();

    std::map<std::string, const RecordSpan*> byName;
    // The pointers stay valid because secondRecords does not change any more. If two records share
    // a selector name, as "A B" and "A_B" do, the first one stands for both.
    for (const RecordSpan& record : secondRecords) byName.emplace(selectorName(record), &record);
    for (const RecordSpan& record : firstRecords) {
        if (!exported(record)) continue;
        ++report.stylesCompared;
        const std::string name = selectorName(record);
        const auto match = byName.find(name);
        std::vector<FieldDifference> differences;
        if (match == byName.end()) {
            // A lost style adds one difference but nothing to fieldsCompared.
            differences.push_back({"style", "present", "(missing)"});
        } else {
            differences = compareStyles(record, *match->second, report.fieldsCompared);
        }
        // Reported under the record's own name, with its spaces, not under the selector used for
        // matching.
        if (!differences.empty())
            report.differences.push_back(
                {decodeRecord(record.bytes, record.size).name, std::move(differences)});
    }

    // Without a second block secondExport stays empty, which equals the empty first export that
    // led here.
    if (!second.bytes.empty()) {
        const Called again = exportBlock(filter, second.bytes);
        if (again.code != 0) return fail("second export", again.code);
        report.secondExport.assign(again.bytes.begin(), again.bytes.end());
    }
    report.changedRules = changedRules(report.firstExport, report.secondExport);
    return report;
}

}  // namespace

RoundTripReport roundTripCss(const FilterCalls& filter, std::string_view css) {
    try {
        return runRoundTrip(filter, css);
    } catch (const std::invalid_argument&) {
        // A fresh report: unlike a failed filter call, this drops the results gathered before the
        // throw. The code -1 makes printRoundTrip word it as a layout problem rather than print a
        // number.
        RoundTripReport report;
        report.failedStep = "host document";
        report.failedCode = -1;
        return report;
    }
}

std::string printRoundTrip(const RoundTripReport& report) {
    std::string out;
    // Takes only counts, step names and field names. Style names, values and rules can be of any
    // length and are appended to `out` directly.
    char line[160];
    std::snprintf(line, sizeof line, "imported %zu records; exported %zu bytes; imported again %zu records\n",
                  report.firstRecords, report.firstExport.size(), report.secondRecords);
    out += line;
    // A failed run ends the report here, so differences found before a failed second export are
    // not printed.
    if (!report.failedStep.empty()) {
        if (report.failedCode < 0) return out + "the style block cannot be laid into a host document\n";
        std::snprintf(line, sizeof line, "the %s failed with %d\n", report.failedStep.c_str(),
                      report.failedCode);
        return out + line;
    }
    std::size_t differing = 0;
    for (const StyleDifferences& style : report.differences) {
        out += style.name + "\n";
        for (const FieldDifference& field : style.fields) {
            // Counts single field entries, not styles, for the summary line.
            ++differing;
            std::snprintf(line, sizeof line, "  %-14s ", field.field.c_str());
            out += line + field.first + "  ->  " + field.second + "\n";
        }
    }
    for (const RuleDifference& rule : report.changedRules) {
        out += "first export: " + (rule.first.empty() ? std::string("(no rule)") : rule.first) + "\n";
        out +=
            "second export:" + (rule.second.empty() ? std::string(" (no rule)") : " " + rule.second) + "\n";
    }
    std::snprintf(line, sizeof line, "%zu styles, %zu fields compared, %zu differ; ", report.stylesCompared,
                  report.fieldsCompared, differing);
    out += line;
    out += report.fixpoint() ? "the second export is identical to the first\n"
                             : "the second export differs from the first\n";
    return out;
}

}  // namespace cssfilter
