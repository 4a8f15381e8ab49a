#include "export/output_sink.h"

#include <cstring>
#include <limits>

#include "hostformats/block_growth.h"
#include "hostformats/filter_error.h"
#include "vocab/invariant.h"

namespace cssfilter {

OutputSink::OutputSink(HANDLE outputFile, HGLOBAL* outputHandleOut, DWORD* sizeOut)
    : outputFile_(outputFile),
      outputHandleOut_(outputHandleOut),
      sizeOut_(sizeOut),
      buffer_(bufferSize, '\0') {}

// Reads only the caller's pointers; raises OutputFailed (truncation failed,
// or no writable outputHandleOut) or OutOfMemory (no block) and leaves nothing allocated.
void OutputSink::open() {
    if (!memoryMode()) {
        if (!SetEndOfFile(outputFile_)) raise(FilterError::OutputFailed);
        return;
    }
    if (outputHandleOut_ != nullptr && platform::isBadWriteRange(outputHandleOut_, sizeof(HGLOBAL)))
        outputHandleOut_ = nullptr;
    if (outputHandleOut_ == nullptr) raise(FilterError::OutputFailed);
    outputBlock_.reserve(1);
}

// Makes room for `extra` more bytes and the NUL after them. Growth happens
// only for a rule far longer than any the writer produces.
void OutputSink::reserve(std::size_t extra) {
    if (extra > std::numeric_limits<std::size_t>::max() / 2 - pending_) raise(FilterError::OutOfMemory);
    const std::size_t needed = pending_ + extra + 1;
    if (needed <= buffer_.size()) return;
    std::size_t size = buffer_.size();
    while (size < needed) size *= 2;
    buffer_.resize(size, '\0');
}

void OutputSink::append(const char* text, std::size_t n) {
    reserve(n);
    std::memcpy(buffer_.data() + pending_, text, n);
    pending_ += n;
    buffer_[pending_] = '\0';
}

// Room for the longest formatted text and its NUL.
char* OutputSink::formatTarget() {
    reserve(kFormatLimit - 1);
    return buffer_.data() + pending_;
}

// `written` is the count of characters formatText stored, NUL excluded.
void OutputSink::formatted(int written) {
    CSSF_ASSERT(written < static_cast<int>(kFormatLimit));
    if (written > 0) pending_ += static_cast<std::size_t>(written);
    buffer_[pending_] = '\0';
}

void OutputSink::expectTotal(std::uint64_t extra) {
    if (!memoryMode() || !outputBlock_.held()) return;
    const std::uint64_t needed = std::uint64_t{totalWritten_} + pending_ + 1;
    if (needed > kMaxBlockBytes || extra > kMaxBlockBytes - needed) return;
    outputBlock_.reserve(needed + extra);
}

void OutputSink::ruleFinished() {
    if (pending_ >= flushThreshold) flush();
}

void OutputSink::flush() {
    if (pending_ == 0) return;
    if (memoryMode()) {
        flushToBlock();
    } else {
        flushToFile();
    }
    totalWritten_ += static_cast<std::uint32_t>(pending_);
    pending_ = 0;
    buffer_[0] = '\0';
}

// One WriteFile of every pending byte; fewer bytes written than asked is a
// failure (OutputFailed), and the file keeps what earlier flushes wrote.
void OutputSink::flushToFile() {
    if (pending_ > std::numeric_limits<DWORD>::max()) raise(FilterError::OutputFailed);
    DWORD written = 0;
    if (!WriteFile(outputFile_, buffer_.data(), static_cast<DWORD>(pending_), &written, nullptr) ||
        written != pending_) {
        raise(FilterError::OutputFailed);
    }
}

// Appends the pending bytes and the terminating zero after them (the
// buffer's own) to the block, which grows geometrically when they do not
// fit; a failure (OutOfMemory) leaves the block as it was. The zero is written rather
// than left to the zero-filled growth.
void OutputSink::flushToBlock() {
    CSSF_ASSERT(outputBlock_.held() && buffer_[pending_] == '\0');
    const std::uint64_t needed = std::uint64_t{totalWritten_} + pending_ + 1;
    outputBlock_.grow(needed);
    outputBlock_.write(totalWritten_, buffer_.data(), pending_ + 1);
}

void OutputSink::finish() {
    flush();
    if (memoryMode()) {
        // The caller gets the text and its zero, not the spare capacity.
        outputBlock_.cutTo(std::uint64_t{totalWritten_} + 1);
        const HGLOBAL handedOver = outputBlock_.release();
        std::memcpy(outputHandleOut_, &handedOver, sizeof(HGLOBAL));
    }
    if (sizeOut_ != nullptr && !platform::isBadWriteRange(sizeOut_, sizeof(DWORD))) {
        const DWORD total = totalWritten_;
        std::memcpy(sizeOut_, &total, sizeof(DWORD));
    }
}

}  // namespace cssfilter
