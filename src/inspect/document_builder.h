// Builders for the host's binary inputs: style records and document streams
// with named sections or fixed entries, and movable blocks holding them.
// Every layout value can be overridden to build broken documents.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hostformats/hostrecords.h"
#include "platform/win32.h"

namespace cssfilter {

using Bytes = std::vector<std::uint8_t>;

// One StyleRecord. recordSize and nameSize follow from the name and the
// extension blocks unless set explicitly.
class StyleRecordBuilder {
  public:
    explicit StyleRecordBuilder(std::u16string name = u"", std::uint16_t styleKind = 1);

    // Any fixed-part field, by its offset (rec::...).
    StyleRecordBuilder& u8(std::size_t offset, std::uint8_t value);
    StyleRecordBuilder& u16(std::size_t offset, std::uint16_t value);
    StyleRecordBuilder& i16(std::size_t offset, std::int16_t value);
    StyleRecordBuilder& u32(std::size_t offset, std::uint32_t value);

    // The UTF-16 name after the fixed part, with its terminator.
    StyleRecordBuilder& name(const std::u16string& name);
    StyleRecordBuilder& kind(std::uint16_t styleKind);
    StyleRecordBuilder& baseStyle(std::int16_t position);
    // ANSI face name (at most 32 bytes, no terminator at 32) and its UTF-16
    // twin, by default the ANSI bytes widened one to one.
    StyleRecordBuilder& faceName(const std::string& ansi);
    StyleRecordBuilder& faceName(const std::string& ansi, const std::u16string& twin);
    StyleRecordBuilder& charMask(std::uint32_t mask);
    StyleRecordBuilder& paraMask(std::uint32_t mask);
    // Raw name bytes after the fixed part (replaces the UTF-16 name).
    StyleRecordBuilder& rawName(Bytes bytes);
    StyleRecordBuilder& nameSize(std::uint16_t bytes);
    StyleRecordBuilder& recordSize(std::uint32_t bytes);
    // An extension block: five-word header (blockSize computed) and payload.
    StyleRecordBuilder& extension(std::uint32_t code, std::uint32_t argument1 = 0,
                                  std::uint32_t argument2 = 0, std::uint32_t argument3 = 0,
                                  Bytes payload = {});

    Bytes bytes() const;

  private:
    Bytes fixed_;
    Bytes name_;
    Bytes extensions_;
    std::optional<std::uint16_t> nameSize_;
    std::optional<std::uint32_t> recordSize_;
};

// A DocumentStream: the 14-byte header, the chunks before the style table
// (named sections by default, fixed entries once one is added), then the
// style table with its records. Header fields default to a valid document
// (version 1000, sections at offset 14).
class DocumentBuilder {
  public:
    DocumentBuilder();

    DocumentBuilder& version(std::uint16_t value);
    DocumentBuilder& sectionCount(std::uint16_t value);    // default: number of sections (at least 1)
    DocumentBuilder& sectionsOffset(std::uint32_t value);  // default: where the sections start
    DocumentBuilder& fixedCount(std::uint16_t value);      // default: number of fixed entries
    DocumentBuilder& fixedOffset(std::uint32_t value);     // default: where the entries start

    // A named section; without any, the document gets one called "Text"
    // unless noSections() asked for none.
    DocumentBuilder& namedSection(const std::u16string& name, Bytes data = {},
                                  std::uint16_t type = namedSection::requiredType);
    DocumentBuilder& noSections();
    // A fixed entry with `data` after its 36-byte header; switches the
    // document to the fixed-entry layout.
    DocumentBuilder& fixedEntry(Bytes data = {});

    // Style table header: H (default 34), the two area lengths (default 0),
    // the chunk length (default: the chunk's real length) and styleCount
    // (default: number of records added).
    DocumentBuilder& tableHeader(std::uint16_t headerLength, std::uint16_t areaA = 0,
                                 std::uint16_t areaB = 0);
    DocumentBuilder& chunkLength(std::uint32_t value);
    DocumentBuilder& styleCount(std::uint16_t value);

    DocumentBuilder& style(const StyleRecordBuilder& record);
    DocumentBuilder& rawRecord(Bytes bytes);
    // Bytes appended after the last record.
    DocumentBuilder& trailer(Bytes bytes);

    // Throws std::invalid_argument when the table header is shorter than
    // its own fields (H below 34 with no areas).
    Bytes bytes() const;
    // Offset of the style table chunk in bytes().
    std::size_t styleTableOffset() const;
    // Offset of the first record in bytes().
    std::size_t firstRecordOffset() const;

  private:
    Bytes chunksBeforeTable() const;

    std::uint16_t version_ = 1000;
    std::optional<std::uint16_t> sectionCount_, fixedCount_;
    std::optional<std::uint32_t> sectionsOffset_, fixedOffset_;
    std::vector<Bytes> sections_;
    bool noSections_ = false;
    std::vector<Bytes> fixedEntries_;
    std::uint16_t headerLength_ = 34, areaA_ = 0, areaB_ = 0;
    std::optional<std::uint32_t> chunkLength_;
    std::optional<std::uint16_t> styleCount_;
    std::vector<Bytes> records_;
    Bytes trailer_;
};

// A movable global memory block that frees itself.
class GlobalBlock {
  public:
    explicit GlobalBlock(const Bytes& bytes);
    explicit GlobalBlock(HGLOBAL adopted) : handle_(adopted) {}
    ~GlobalBlock();
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    HGLOBAL handle() const { return handle_; }
    // The block's bytes, GlobalSize of them.
    Bytes contents() const;

  private:
    HGLOBAL handle_ = nullptr;
};

}  // namespace cssfilter
