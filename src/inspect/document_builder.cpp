/*
 * Assembles the host's binary inputs byte by byte and wraps them in movable global memory. A style
 * record is held as three pieces (fixed part, name, extension blocks) that are joined only when
 * its bytes are requested; a document likewise collects finished chunks and records and lays them
 * out on request. Record, table and document sizes and counts are derived at that last step. An
 * explicitly set value replaces the derived one without changing the bytes around it, so one field
 * can disagree with otherwise consistent data.
 */
#include "inspect/document_builder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "hostformats/hostrecords.h"

namespace cssfilter {

namespace {
void appendU16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void appendU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
Bytes utf16Bytes(const std::u16string& text, bool terminator) {
    Bytes out;
    for (char16_t unit : text) appendU16(out, static_cast<std::uint16_t>(unit));
    if (terminator) appendU16(out, 0);
    return out;
}
}  // namespace

StyleRecordBuilder::StyleRecordBuilder(std::u16string name, std::uint16_t styleKind)
    : fixed_(rec::fixedPartSize, 0), name_(utf16Bytes(name, true)) {
    // The rest of the fixed part stays zero, both masks included, so these defaults are present in
    // the record but not marked as set.
    writeU16(fixed_.data(), rec::styleKind, styleKind);
    writeU16(fixed_.data(), rec::listType, listKind::none);
    writeU32(fixed_.data(), rec::textColor, hostColor::automatic);
    writeU32(fixed_.data(), rec::backColor, hostColor::none);
}

// The offset plus the value's width must stay inside the fixed part. This holds for the wider
// setters too. The nameSize and recordSize fields can't be set this way, because bytes()
// overwrites both.
StyleRecordBuilder& StyleRecordBuilder::u8(std::size_t offset, std::uint8_t value) {
    writeU8(fixed_.data(), offset, value);
    return *this;
}
StyleRecordBuilder& StyleRecordBuilder::u16(std::size_t offset, std::uint16_t value) {
    writeU16(fixed_.data(), offset, value);
    return *this;
}
StyleRecordBuilder& StyleRecordBuilder::i16(std::size_t offset, std::int16_t value) {
    writeI16(fixed_.data(), offset, value);
    return *this;
}
StyleRecordBuilder& StyleRecordBuilder::u32(std::size_t offset, std::uint32_t value) {
    writeU32(fixed_.data(), offset, value);
    return *this;
}
StyleRecordBuilder& StyleRecordBuilder::name(const std::u16string& name) {
    name_ = utf16Bytes(name, true);
    return *this;
}
StyleRecordBuilder& StyleRecordBuilder::kind(std::uint16_t styleKind) {
    return u16(rec::styleKind, styleKind);
}
StyleRecordBuilder& StyleRecordBuilder::baseStyle(std::int16_t position) {
    return i16(rec::baseStyle, position);
}
StyleRecordBuilder& StyleRecordBuilder::charMask(std::uint32_t mask) {
    return u32(rec::charMask, mask);
}
StyleRecordBuilder& StyleRecordBuilder::paraMask(std::uint32_t mask) {
    return u32(rec::paraMask, mask);
}

StyleRecordBuilder& StyleRecordBuilder::faceName(const std::string& ansi) {
    std::u16string twin;
    // Going through uint8_t first keeps high bytes positive where char is signed: 0xE9 becomes
    // U+00E9, not U+FFE9.
    for (std::size_t i = 0; i < std::min(ansi.size(), rec::faceNameBytes); ++i)
        twin += static_cast<char16_t>(static_cast<std::uint8_t>(ansi[i]));
    return faceName(ansi, twin);
}

StyleRecordBuilder& StyleRecordBuilder::faceName(const std::string& ansi, const std::u16string& twin) {
    // Clear both fields first, so a shorter name leaves no tail of a longer earlier one. The
    // charMask bit for the face is not touched; set it with charMask().
    std::fill_n(fixed_.begin() + rec::faceName, rec::faceNameBytes, 0);
    std::fill_n(fixed_.begin() + rec::faceNameW, rec::faceNameWBytes, 0);
    const std::size_t n = std::min(ansi.size(), rec::faceNameBytes);
    for (std::size_t i = 0; i < n; ++i) fixed_[rec::faceName + i] = static_cast<std::uint8_t>(ansi[i]);
    const std::size_t units = std::min(twin.size(), rec::faceNameWBytes / 2);
    for (std::size_t i = 0; i < units; ++i)
        writeU16(fixed_.data(), rec::faceNameW + 2 * i, static_cast<std::uint16_t>(twin[i]));
    return *this;
}

StyleRecordBuilder& StyleRecordBuilder::rawName(Bytes bytes) {
    name_ = std::move(bytes);
    return *this;
}
// Changes only the stored number: the name bytes are still written in full, and the derived
// recordSize still counts them.
StyleRecordBuilder& StyleRecordBuilder::nameSize(std::uint16_t bytes) {
    nameSize_ = bytes;
    return *this;
}
StyleRecordBuilder& StyleRecordBuilder::recordSize(std::uint32_t bytes) {
    recordSize_ = bytes;
    return *this;
}

StyleRecordBuilder& StyleRecordBuilder::extension(std::uint32_t code, std::uint32_t argument1,
                                                  std::uint32_t argument2, std::uint32_t argument3,
                                                  Bytes payload) {
    // blockSize counts the header too: with the 20-byte header, a 4-byte payload gives 24. Blocks
    // accumulate in call order.
    appendU32(extensions_, static_cast<std::uint32_t>(ext::headerSize + payload.size()));
    appendU32(extensions_, code);
    appendU32(extensions_, argument1);
    appendU32(extensions_, argument2);
    appendU32(extensions_, argument3);
    extensions_.insert(extensions_.end(), payload.begin(), payload.end());
    return *this;
}

Bytes StyleRecordBuilder::bytes() const {
    Bytes out = fixed_;
    const auto nameBytes =
        static_cast<std::uint16_t>(nameSize_.value_or(static_cast<std::uint16_t>(name_.size())));
    writeU16(out.data(), rec::nameSize, nameBytes);
    out.insert(out.end(), name_.begin(), name_.end());
    out.insert(out.end(), extensions_.begin(), extensions_.end());
    // Written last, because the derived size is the full length after the name and blocks are
    // appended. A one-letter name (4 bytes) and one 24-byte block give the fixed part plus 28.
    writeU32(out.data(), rec::recordSize, recordSize_.value_or(static_cast<std::uint32_t>(out.size())));
    return out;
}

DocumentBuilder::DocumentBuilder() = default;

DocumentBuilder& DocumentBuilder::version(std::uint16_t value) {
    version_ = value;
    return *this;
}
DocumentBuilder& DocumentBuilder::sectionCount(std::uint16_t value) {
    sectionCount_ = value;
    return *this;
}
DocumentBuilder& DocumentBuilder::sectionsOffset(std::uint32_t value) {
    sectionsOffset_ = value;
    return *this;
}
DocumentBuilder& DocumentBuilder::fixedCount(std::uint16_t value) {
    fixedCount_ = value;
    return *this;
}
DocumentBuilder& DocumentBuilder::fixedOffset(std::uint32_t value) {
    fixedOffset_ = value;
    return *this;
}

DocumentBuilder& DocumentBuilder::namedSection(const std::u16string& name, Bytes data, std::uint16_t type) {
    Bytes chunk;
    // The stored length is in units and leaves out the terminator that follows the text: "Text"
    // stores 4 but takes 10 bytes. With empty data the chunk is 2 + 2 + 10 + 4 = 18 bytes.
    appendU16(chunk, static_cast<std::uint16_t>(name.size()));
    appendU16(chunk, type);
    Bytes text = utf16Bytes(name, true);
    chunk.insert(chunk.end(), text.begin(), text.end());
    appendU32(chunk, static_cast<std::uint32_t>(data.size()));
    chunk.insert(chunk.end(), data.begin(), data.end());
    sections_.push_back(std::move(chunk));
    return *this;
}

DocumentBuilder& DocumentBuilder::noSections() {
    noSections_ = true;
    return *this;
}

DocumentBuilder& DocumentBuilder::fixedEntry(Bytes data) {
    Bytes chunk(fixedEntry::headerSize, 0);
    // The other header bytes stay zero. Five data bytes give a 41-byte chunk, with 5 as the stored
    // length.
    writeU32(chunk.data(), fixedEntry::dataLength, static_cast<std::uint32_t>(data.size()));
    chunk.insert(chunk.end(), data.begin(), data.end());
    fixedEntries_.push_back(std::move(chunk));
    return *this;
}

DocumentBuilder& DocumentBuilder::tableHeader(std::uint16_t headerLength, std::uint16_t areaA,
                                              std::uint16_t areaB) {
    headerLength_ = headerLength;
    areaA_ = areaA;
    areaB_ = areaB;
    return *this;
}
DocumentBuilder& DocumentBuilder::chunkLength(std::uint32_t value) {
    chunkLength_ = value;
    return *this;
}
DocumentBuilder& DocumentBuilder::styleCount(std::uint16_t value) {
    styleCount_ = value;
    return *this;
}
// Takes the record's bytes now, so later changes to the record builder don't reach this document.
DocumentBuilder& DocumentBuilder::style(const StyleRecordBuilder& record) {
    return rawRecord(record.bytes());
}
DocumentBuilder& DocumentBuilder::rawRecord(Bytes bytes) {
    records_.push_back(std::move(bytes));
    return *this;
}
DocumentBuilder& DocumentBuilder::trailer(Bytes bytes) {
    trailer_ = std::move(bytes);
    return *this;
}

Bytes DocumentBuilder::chunksBeforeTable() const {
    Bytes out;
    // Fixed entries take precedence: once one exists, named sections are left out of the output,
    // though bytes() still counts them in the section count.
    if (!fixedEntries_.empty()) {
        for (const Bytes& entry : fixedEntries_) out.insert(out.end(), entry.begin(), entry.end());
        return out;
    }
    // A temporary builder makes the default section, so this const method leaves sections_ empty;
    // the derived count then comes from the minimum of 1 in bytes().
    if (sections_.empty() && !noSections_) {
        DocumentBuilder plain;
        plain.namedSection(u"Text");
        return plain.sections_.front();
    }
    for (const Bytes& section : sections_) out.insert(out.end(), section.begin(), section.end());
    return out;
}

std::size_t DocumentBuilder::styleTableOffset() const {
    return doc::headerSize + chunksBeforeTable().size();
}

// H is counted from the headerLength field, hence that field's offset in the sum. For a default
// document the table is at 14 + 18 = 32 and the first record at 32 + 8 + 34 = 74.
std::size_t DocumentBuilder::firstRecordOffset() const {
    return styleTableOffset() + styleTable::headerLength + headerLength_ + areaA_ + areaB_;
}

Bytes DocumentBuilder::bytes() const {
    const bool fixed = !fixedEntries_.empty();
    Bytes out(doc::headerSize, 0);
    writeU16(out.data(), doc::version, version_);
    const auto sections = static_cast<std::uint16_t>(std::max<std::size_t>(sections_.size(), 1));
    writeU16(out.data(), doc::sectionCount, sectionCount_.value_or(sections));
    writeU32(out.data(), doc::sectionsOffset, sectionsOffset_.value_or(doc::headerSize));
    writeU16(out.data(), doc::fixedCount,
             fixedCount_.value_or(static_cast<std::uint16_t>(fixed ? fixedEntries_.size() : 0)));
    writeU32(out.data(), doc::fixedOffset, fixedOffset_.value_or(fixed ? doc::headerSize : 0));
    Bytes chunks = chunksBeforeTable();
    out.insert(out.end(), chunks.begin(), chunks.end());

    Bytes records;
    for (const Bytes& record : records_) records.insert(records.end(), record.begin(), record.end());
    // Must match firstRecordOffset(), which adds the same four terms to the table's offset.
    const std::size_t recordsAt = styleTable::headerLength + headerLength_ + areaA_ + areaB_;
    // The table header's own fields end at offset 42, so H is at least 34.
    if (recordsAt < styleTable::styleCount + 2)
        throw std::invalid_argument("the table header needs at least 34 bytes");
    // The areas and the unread header bytes hold a filler that no reader uses.
    Bytes table(recordsAt, 0xEE);
    writeU32(table.data(), 0, 0);
    // Covers the table header, the areas and the records, but not the trailer.
    const std::size_t chunkBytes = recordsAt + records.size();
    writeU32(table.data(), styleTable::chunkLength,
             chunkLength_.value_or(static_cast<std::uint32_t>(chunkBytes)));
    writeU16(table.data(), styleTable::headerLength, headerLength_);
    writeU16(table.data(), styleTable::areaA, areaA_);
    writeU16(table.data(), styleTable::areaB, areaB_);
    writeU16(table.data(), styleTable::styleCount,
             styleCount_.value_or(static_cast<std::uint16_t>(records_.size())));
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), records.begin(), records.end());
    out.insert(out.end(), trailer_.begin(), trailer_.end());
    return out;
}

GlobalBlock::GlobalBlock(const Bytes& bytes) {
    // An empty input still asks for one byte, since a movable block of size zero comes back as a
    // discarded one with no memory to lock.
    handle_ = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.empty() ? 1 : bytes.size());
    if (handle_ == nullptr) throw std::bad_alloc();
    void* at = GlobalLock(handle_);
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    GlobalUnlock(handle_);
}

// Also frees an adopted handle, so no other owner may free it, and a copy of handle() is dead
// after this.
GlobalBlock::~GlobalBlock() {
    if (handle_ != nullptr) GlobalFree(handle_);
}

Bytes GlobalBlock::contents() const {
    // GlobalSize can be larger than the size requested, so the result may be longer than the bytes
    // this block was built from.
    const SIZE_T size = GlobalSize(handle_);
    Bytes out(size);
    const void* at = GlobalLock(handle_);
    if (at != nullptr && size != 0) std::memcpy(out.data(), at, size);
    GlobalUnlock(handle_);
    return out;
}

}  // namespace cssfilter
