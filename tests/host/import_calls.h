// VN_Ex_Import as a host calls it: a text in, the result code and a copy of
// the style block out (the block itself freed), and the block's dump.
#pragma once

#include <string>

#include "inspect/document_builder.h"
#include "platform/win32.h"

namespace cssfilter::test {

struct ImportResult {
    int code = -1;
    HGLOBAL cell = nullptr;  // what the filter left in the result cell
    Bytes block;             // the returned block, GlobalSize bytes
};

// Imports the text at `text` (8-bit, or UTF-16 with its mark) with a
// sentinel in the result cell.
ImportResult importBytes(const void* text);
ImportResult importText(const std::string& css);

// The printable dump of the returned block.
std::string dumpOf(const ImportResult& result);

}  // namespace cssfilter::test
