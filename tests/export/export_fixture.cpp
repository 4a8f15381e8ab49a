/*
 * Joins the builders' bytes into one style table, converts each position in turn, prints the rules
 * into a memory-mode sink and copies the finished block into a string. A FilterFailure raised
 * while converting or printing ends the run and becomes the result's code, so text is filled only
 * on success. cssOf adds the expectation of code 0 on top.
 */
#include "export_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "export/output_sink.h"
#include "export/style_conversion.h"
#include "hostformats/filter_error.h"
#include "hostformats/style_table.h"

namespace cssfilter::test {

ExportResult convertRecords(const std::vector<StyleRecordBuilder>& records) {
    Bytes bytes;
    for (const StyleRecordBuilder& record : records) {
        const Bytes one = record.bytes();
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    StyleTable table(bytes, static_cast<std::uint16_t>(records.size()));
    ExportResult result;
    HGLOBAL block = nullptr;
    try {
        std::unique_ptr<StyleConversion> conversion = makeStyleConversion();
        // Positions count from 1, so the last one equals records.size(); an empty list converts
        // nothing.
        for (std::size_t position = 1; position <= records.size(); ++position)
            conversion->convertStyle(table, static_cast<std::uint16_t>(position));
        OutputSink sink(INVALID_HANDLE_VALUE, &block, nullptr);
        sink.open();
        conversion->writeRules(sink);
        sink.finish();
    } catch (const FilterFailure& failure) {
        result.code = static_cast<int>(failure.code());
        return result;
    }
    const SIZE_T size = GlobalSize(block);
    const char* text = static_cast<const char*>(GlobalLock(block));
    // GlobalSize counts the closing zero: a block of 32 bytes gives 31 characters of text.
    EXPECT_EQ(text[size - 1], '\0');
    result.text.assign(text, size - 1);
    GlobalUnlock(block);
    GlobalFree(block);
    return result;
}

std::string cssOf(const std::vector<StyleRecordBuilder>& records) {
    ExportResult result = convertRecords(records);
    EXPECT_EQ(result.code, 0);
    return result.text;
}

}  // namespace cssfilter::test
