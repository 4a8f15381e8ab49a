// DocumentStream: the host document block that export reads, locked for the
// length of the export, and the way from its header to the style table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "hostformats/hostrecords.h"
#include "hostformats/style_table.h"
#include "platform/win32.h"

namespace cssfilter {

// The first 14 bytes of the block, copied, and the fields read from them.
struct DocumentHeader {
    std::array<std::uint8_t, doc::headerSize> bytes{};
    std::uint16_t version = 0;
    std::uint16_t sectionCount = 0;
    std::uint32_t sectionsOffset = 0;
    std::uint16_t fixedCount = 0;
    std::uint32_t fixedOffset = 0;
};

class DocumentStream {
  public:
    // Stores the handle; nothing is touched until open().
    explicit DocumentStream(HGLOBAL documentHandle) : handle_(documentHandle) {}
    // Unlocks the block if open() locked it. The block is never freed or
    // written to.
    ~DocumentStream();
    DocumentStream(const DocumentStream&) = delete;
    DocumentStream& operator=(const DocumentStream&) = delete;

    // Checks the handle and the size, locks the block and validates the
    // header. Raises BadInput for a null handle, a block of 14 bytes or
    // less, a failed lock, a version below 900, no sections or a section
    // offset below 14; raises NewerFormat for any version above 1100.
    void open();

    const DocumentHeader& header() const { return header_; }
    std::uint32_t version() const { return header_.version; }
    std::size_t size() const { return size_; }
    const std::uint8_t* bytes() const { return document_; }

    // Offset of the style table chunk, reached by stepping over the fixed
    // entries (when fixedCount is not 0) or the named sections. Raises BadInput for
    // a named section whose type is not 2 and for any read outside the block.
    std::uint64_t styleTableOffset() const;

    // Reads the style table header at styleTableOffset() and gives a table
    // that borrows the records, from the first one to the end of the block
    // (valid while this stream holds the document locked). A chunk length of 48 or less or a styleCount of 0
    // gives a table without styles. Raises BadInput when a header field lies outside the block.
    StyleTable readStyleTable() const;

  private:
    HGLOBAL handle_;
    const std::uint8_t* document_ = nullptr;
    std::size_t size_ = 0;
    DocumentHeader header_;
};

}  // namespace cssfilter
