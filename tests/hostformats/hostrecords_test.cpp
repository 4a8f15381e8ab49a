// Little-endian access at any offset, and the bounds of the views.
#include "hostformats/hostrecords.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "hostformats/style_table.h"
#include "inspect/document_builder.h"

namespace cssfilter::test {
namespace {

// Each row writes one value into a buffer filled with 0xAA, checks the stored bytes one at a time,
// then reads the value back. Checking the bytes separately matters because a writer and reader
// sharing the same wrong byte order would still agree with each other.
TEST(HostRecords, ReadersAndWritersAtOddOffsets) {
    const struct {
        std::size_t offset;
        std::uint32_t value;
        int width;
    } rows[] = {{rec::listAux2, 0xBEEF, 2},
                {rec::listAux5, 0x0102, 2},
                {rec::textColor, 0x00332211, 4},
                {1, 0x80000001u, 4},
                {3, 0xFFFF, 2},
                {rec::bulletChar, 0xB7, 1}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        std::vector<std::uint8_t> bytes(rec::fixedPartSize, 0xAA);
        if (rows[i].width == 1)
            writeU8(bytes.data(), rows[i].offset, static_cast<std::uint8_t>(rows[i].value));
        if (rows[i].width == 2)
            writeU16(bytes.data(), rows[i].offset, static_cast<std::uint16_t>(rows[i].value));
        if (rows[i].width == 4) writeU32(bytes.data(), rows[i].offset, rows[i].value);
        // Byte b must hold bits 8*b to 8*b+7 of the value: 0xBEEF is stored as EF, then BE.
        for (int b = 0; b < rows[i].width; ++b) {
            EXPECT_EQ(bytes[rows[i].offset + b], static_cast<std::uint8_t>(rows[i].value >> (8 * b)))
                << "row " << i << " byte " << b;
        }
        // The byte just after the field must still be the 0xAA fill, so a row's offset plus width
        // has to stay below rec::fixedPartSize.
        EXPECT_EQ(bytes[rows[i].offset + rows[i].width], 0xAA) << "row " << i << ": wrote past the field";
        const std::uint32_t read = rows[i].width == 1   ? readU8(bytes.data(), rows[i].offset)
                                   : rows[i].width == 2 ? readU16(bytes.data(), rows[i].offset)
                                                        : readU32(bytes.data(), rows[i].offset);
        EXPECT_EQ(read, rows[i].value) << "row " << i;
    }
    // -240 is stored as 0xFF10; a read that lost the sign would give 65296.
    std::uint8_t negative[2];
    writeI16(negative, 0, -240);
    EXPECT_EQ(readI16(negative, 0), -240);
}

TEST(HostRecords, ByteViewNeverReadsOutside) {
    const std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const ByteView view(bytes, sizeof bytes);
    // An empty range may start at the end (8, 0) but not beyond it (9, 0). The huge values catch a
    // bounds check that adds offset and width: the 64-bit maximum plus 2 wraps to 1, which looks
    // inside 8 bytes, and 0xFFFFFFFF plus 2 does the same in 32-bit arithmetic.
    const struct {
        std::uint64_t offset;
        std::uint64_t width;
        bool inside;
    } rows[] = {{0, 8, true},
                {4, 4, true},
                {5, 4, false},
                {8, 0, true},
                {8, 1, false},
                {9, 0, false},
                {0xFFFFFFFFu, 2, false},
                {std::numeric_limits<std::uint64_t>::max(), 2, false},
                {2, std::numeric_limits<std::uint64_t>::max(), false}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(view.contains(rows[i].offset, rows[i].width), rows[i].inside) << "row " << i;
    }
    EXPECT_EQ(view.u32(4), 0x08070605u);
    // Four bytes from offset 5 would end at 9, one past the view.
    EXPECT_THROW(view.u32(5), FilterFailure);
    EXPECT_THROW(view.u16(std::numeric_limits<std::uint64_t>::max()), FilterFailure);
}

TEST(HostRecords, RecordSizesFromTheName) {
    // Emphasis: 8 characters, nameSize 18, recordSize 292; a 24-byte block makes 316.
    const Bytes plain = StyleRecordBuilder(u"Emphasis", styleKind::character).bytes();
    const Bytes extended =
        StyleRecordBuilder(u"Emphasis", styleKind::character).extension(2, 5, 3, 0, Bytes(4, 0)).bytes();
    // The name size counts bytes with the terminator: (8 + 1) * 2 = 18.
    EXPECT_EQ(readU16(plain.data(), rec::nameSize), 18);
    EXPECT_EQ(readU32(plain.data(), rec::recordSize), 292u);
    EXPECT_EQ(readU32(extended.data(), rec::recordSize), 316u);
    // The extension block starts where the plain record ends, so its size field is read relative
    // to offset 292.
    EXPECT_EQ(readU32(extended.data(), 292 + ext::blockSize), 24u);
}

TEST(HostRecords, StyleTableStepsByRecordSize) {
    Bytes bytes;
    // The middle name is longer, so the records differ in size and a fixed stride would miss the
    // third one.
    for (const char16_t* name : {u"A", u"Longer name", u"C"}) {
        const Bytes record = StyleRecordBuilder(name).extension(10).bytes();
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    StyleTable table(bytes, 3);
    const struct {
        std::uint16_t position;
        std::size_t nameLength;
    } rows[] = {{3, 1}, {1, 1}, {2, 11}};
    // Positions count from 1 and are asked for out of order, so a lookup can't depend on the one
    // before it.
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(table.record(rows[i].position).nameLength(), rows[i].nameLength) << "row " << i;
    }
    EXPECT_THROW(table.record(0), FilterFailure);
    EXPECT_THROW(table.record(4), FilterFailure);
    EXPECT_FALSE(table.hasPosition(0));
    EXPECT_TRUE(table.hasPosition(3));
    // The view's changes stay in the table's copy.
    table.record(2).setU16(rec::listAux2, 0x1234);
    EXPECT_EQ(table.record(2).u16(rec::listAux2), 0x1234);
    // Offset 296 is the start of the second record in the source vector, which still holds 0
    // because this table owns its bytes.
    EXPECT_EQ(readU16(bytes.data() + 296, rec::listAux2), 0);
    EXPECT_EQ(table.current(2).u16(rec::listAux2), 0x1234);
    EXPECT_EQ(table.current(2).nameLength(), 11u);
    EXPECT_EQ(table.current(3).u16(rec::listAux2), 0);
    EXPECT_THROW(table.current(4), FilterFailure);
}

// A borrowing table reads the caller's bytes in place and never writes them.
TEST(HostRecords, BorrowedStyleTableKeepsItsChangesApart) {
    Bytes bytes;
    // Names of equal length give records of equal size, so the second one starts at exactly half
    // of the bytes.
    for (const char16_t* name : {u"A", u"B"}) {
        const Bytes record = StyleRecordBuilder(name).i16(rec::fontWeight, 700).bytes();
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    const Bytes original = bytes;
    StyleTable table(bytes.data(), bytes.size(), 2);
    // Until a record is changed, current() points straight into the caller's buffer, which
    // therefore has to outlive the table.
    EXPECT_EQ(table.current(2).bytes(), bytes.data() + bytes.size() / 2);
    table.record(2).setU16(rec::fontWeight, 0);
    EXPECT_EQ(table.current(2).u16(rec::fontWeight), 0);
    EXPECT_EQ(table.current(1).u16(rec::fontWeight), 700);
    // Even after the change, the name is still read from the caller's buffer; only the changed
    // field is seen to differ.
    EXPECT_EQ(table.record(2).nameBytes(), bytes.data() + bytes.size() / 2 + rec::name);
    EXPECT_EQ(bytes, original);
    // The fixed part must fit before the end of the bytes.
    StyleTable cut(bytes.data(), rec::fixedPartSize - 1, 1);
    // Constructing the table over one byte too few succeeds; the failure comes when the record is
    // accessed.
    EXPECT_THROW(cut.current(1), FilterFailure);
}

}  // namespace
}  // namespace cssfilter::test
