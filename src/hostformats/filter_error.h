// FilterError: the result codes of the exported functions, and the exception
// that carries one from deep inside a call up to its entry point.
#pragma once

#include <cstdint>

namespace cssfilter {

// Each code by what raises it; comments elsewhere name the codes, never
// their numbers (the numbers are the public header's CSSF_* result codes).
enum class FilterError : std::int16_t {
    // The call succeeded.
    Ok = 0,
    // Unusable input: a null, unreadable or empty text, a text whose
    // conversion fails, a document that is too small, locks badly, has a
    // version below the oldest or a malformed header, or any read that
    // would leave the document block.
    BadInput = 1,
    // A movable block could not be allocated, grown or locked, or the
    // memory of the call ran out.
    OutOfMemory = 3,
    // The output file could not be written or truncated, or the cell for
    // the output handle is not writable.
    OutputFailed = 5,
    // VN_Import, always.
    NotSupported = 8,
    // A result cell that is not readable and writable, a sheet that does
    // not parse or holds no rule, font definition or import, and any
    // exception that carries no code.
    BadArguments = 9,
    // A document version above the newest that export reads.
    NewerFormat = 10,
    // A style name whose ANSI form cannot be made or holds one of # { } / @ \.
    BadStyleName = 11,
};

// Raised inside a call; the entry point catches it and returns its code.
class FilterFailure {
  public:
    explicit FilterFailure(FilterError code) : code_(code) {}
    FilterError code() const { return code_; }

  private:
    FilterError code_;
};

[[noreturn]] inline void raise(FilterError code) {
    throw FilterFailure(code);
}

}  // namespace cssfilter
