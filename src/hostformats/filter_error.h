// FilterError: the result codes of the exported functions, and the exception
// that carries one from deep inside a call up to its entry point.
#pragma once

#include <cstdint>

namespace cssfilter {

enum class FilterError : std::int16_t {
    Ok = 0,
    BadInput = 1,
    OutOfMemory = 3,
    OutputFailed = 5,
    NotSupported = 8,
    BadArguments = 9,
    NewerFormat = 10,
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
