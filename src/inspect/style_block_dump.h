// A stable, printable form of style records and style blocks: every field a
// mask bit or a non-zero value marks, the name, and each extension block
// decoded. Tests compare records through it and the cssfilter tool prints it.
//
// Decoding never reads outside the bytes it is given: a record or block that
// runs past them is reported as a problem and the walk stops there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cssfilter {

// One decoded value: its key, its text form and, for plain numbers, the number.
struct DumpItem {
    std::string key;
    std::string text;
    std::optional<std::int64_t> number;
};

struct DecodedExtension {
    std::uint32_t blockSize = 0;
    std::uint32_t blockCode = 0;
    std::uint32_t argument1 = 0;
    std::uint32_t argument2 = 0;
    std::uint32_t argument3 = 0;
    std::string kind;               // "display", "font-size", "margin-left", ...
    std::vector<DumpItem> payload;  // the payload, decoded by kind
};

struct DecodedRecord {
    std::uint32_t recordSize = 0;
    std::uint16_t styleKind = 0;
    std::uint16_t nameSize = 0;
    std::string name;              // up to its NUL, as UTF-8; unpaired surrogates as \uXXXX
    std::vector<DumpItem> fields;  // fixed-part fields in offset order
    std::vector<DecodedExtension> blocks;
    std::vector<std::string> problems;
};

struct DecodedStyleBlock {
    std::size_t blockBytes = 0;  // bytes given (GlobalSize of the block)
    std::uint32_t usedSize = 0;
    std::uint32_t headerSize = 0;
    std::uint32_t headerTag = 0;
    std::uint32_t recordCount = 0;
    std::vector<DecodedRecord> records;
    std::vector<std::string> problems;
};

// Decodes one record from `available` bytes at `bytes`.
DecodedRecord decodeRecord(const std::uint8_t* bytes, std::size_t available);
// Decodes a whole style block: header, then recordCount records stepped by
// recordSize.
DecodedStyleBlock decodeStyleBlock(const std::uint8_t* bytes, std::size_t size);

// Text forms: a record is one line "name" kind K, size S, then one indented
// line per field and per extension block; a style block is one header line
// followed by its records.
std::string dumpRecord(const DecodedRecord& record);
std::string dumpStyleBlock(const DecodedStyleBlock& block);
std::string dumpRecord(const std::uint8_t* bytes, std::size_t available);
std::string dumpStyleBlock(const std::uint8_t* bytes, std::size_t size);

}  // namespace cssfilter
