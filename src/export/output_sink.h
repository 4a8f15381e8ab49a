// OutputSink: collects the export's CSS text in a buffer and moves it, at the
// flush points, to the caller's file or to a movable memory block that is
// handed to the caller when the export succeeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "export/text_format.h"
#include "hostformats/movable_block.h"
#include "platform/win32.h"

namespace cssfilter {

class OutputSink {
  public:
    static constexpr std::size_t bufferSize = 8000;
    // ruleFinished() flushes when at least this many bytes are pending.
    static constexpr std::size_t flushThreshold = 6000;

    // The arguments are the caller's, stored unchanged; INVALID_HANDLE_VALUE
    // as `outputFile` selects memory mode. Nothing is touched until open().
    OutputSink(HANDLE outputFile, HGLOBAL* outputHandleOut, DWORD* sizeOut);
    // An output block that was not handed over goes with the sink; the
    // caller's file is never closed.
    ~OutputSink() = default;
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;

    // File mode: truncates the file at its current position (OutputFailed on
    // failure). Memory mode: an unwritable outputHandleOut counts as null,
    // and null raises OutputFailed with nothing allocated; then allocates the
    // 1-byte block (OutOfMemory).
    void open();

    // Appends n bytes of text. The buffer grows when a rule needs more room,
    // so text is never cut and never flushed outside the flush points.
    void append(const char* text, std::size_t n);
    // Formats straight into the buffer as wsprintfA would (formatText: at
    // most 1,023 characters) and appends the characters stored.
    template <typename... Args>
    void appendFormat(const FormatPattern& pattern, const Args&... args) {
        formatted(formatText(formatTarget(), pattern, args...));
    }

    // Announces that `extra` more bytes will be appended: in memory mode the
    // block grows at once to hold them and its zero (OutOfMemory when that
    // fails), so the flushes copy into it without reallocating and finish()
    // has nothing to cut. Nothing happens in file mode, or when the total
    // would exceed the largest block (the flush that reaches it raises
    // OutOfMemory as before).
    void expectTotal(std::uint64_t extra);

    // Called by the rule writer after each complete rule: flushes when 6000
    // or more bytes are pending.
    void ruleFinished();

    // Moves the pending bytes to the target: one WriteFile (OutputFailed when
    // it fails or writes short), or copying them into the block after the
    // text so far, followed by a zero; the block grows geometrically when
    // they do not fit (OutOfMemory when growing or locking fails; the block
    // held so far stays owned and is freed at teardown).
    void flush();

    // Last flush, then in memory mode cuts the block to totalWritten + 1
    // bytes (OutOfMemory when that fails) and hands it to the caller through
    // outputHandleOut, then stores totalWritten through sizeOut when it
    // points to 4 writable bytes. Nothing reaches the caller before this.
    void finish();

    bool memoryMode() const { return outputFile_ == INVALID_HANDLE_VALUE; }
    std::size_t pending() const { return pending_; }
    std::uint32_t totalWritten() const { return totalWritten_; }
    // The pending text (NUL-terminated), for inspection.
    const char* pendingText() const { return buffer_.data(); }

  private:
    void reserve(std::size_t extra);
    char* formatTarget();
    void formatted(int written);
    void flushToFile();
    void flushToBlock();

    HANDLE outputFile_;
    HGLOBAL* outputHandleOut_;
    DWORD* sizeOut_;
    MovableBlock outputBlock_;  // memory mode: the text so far and its zero
    std::uint32_t totalWritten_ = 0;
    std::size_t pending_ = 0;
    std::vector<char> buffer_;
};

}  // namespace cssfilter
