// ExportContext: the state of one VN_Ex_Export call, from the opened
// document to the text handed to the caller.
#pragma once

#include <memory>

#include "export/output_sink.h"
#include "export/style_conversion.h"
#include "hostformats/document_stream.h"
#include "platform/win32.h"

namespace cssfilter {

class ExportContext {
  public:
    // The five arguments are stored unchanged; the conversion (which owns
    // the export's style sheet) is created empty.
    ExportContext(HGLOBAL documentHandle, HANDLE outputFile, HGLOBAL* outputHandleOut, LPVOID hostInfo,
                  DWORD* sizeOut);
    // The same with a given conversion step (tests observe the walk with it).
    ExportContext(HGLOBAL documentHandle, HANDLE outputFile, HGLOBAL* outputHandleOut, LPVOID hostInfo,
                  DWORD* sizeOut, std::unique_ptr<StyleConversion> conversion);
    // Teardown: frees an output block not handed over, unlocks the document,
    // destroys the style sheet.
    ~ExportContext() = default;
    ExportContext(const ExportContext&) = delete;
    ExportContext& operator=(const ExportContext&) = delete;

    // The whole export: opens the document (BadInput, NewerFormat), then the output (OutputFailed,
    // OutOfMemory), then locates the style table (BadInput), walks the records, writes the rules
    // and finishes the sink. Raises the failure's code; the caller's
    // document is never modified, and nothing reaches outputHandleOut or
    // sizeOut unless the export succeeds.
    void run();

    LPVOID hostInfo() const { return hostInfo_; }

  private:
    void walkStyles(StyleTable& table);

    std::unique_ptr<StyleConversion> conversion_;
    LPVOID hostInfo_;
    DocumentStream document_;
    OutputSink sink_;
};

// True when the UTF-16 name (`units` code units, no NUL among them) reads
// "[NORMAL]" once its letters a-z are upper-cased.
bool isDefaultStyleName(const std::uint8_t* name, std::size_t units);

}  // namespace cssfilter
