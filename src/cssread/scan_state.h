// ScanState: what the scanner keeps besides flex's own tables and buffer (the
// input copy and its read position, the comment return context, the skip
// depth of an unknown at-rule), and the small helpers the rules of scanner.l
// call. One ScanState belongs to one Scanner, so parses never share it.
#pragma once

#include <cstddef>
#include <string>

namespace cssfilter {

class ParsePool;

// Told each time the scanner reaches the end of its input.
class EndOfInputHook {
  public:
    virtual void endOfInput() = 0;

  protected:
    ~EndOfInputHook() = default;
};

// Told of what the scanner skips without making a token, with offsets into
// its input: diagnostics only, the scan is the same with or without one.
class ScanListener {
  public:
    // An unmatched byte at `offset`, skipped.
    virtual void unmatchedByte(std::size_t offset, char byte) = 0;
    // An unknown at-rule skipped from `start` up to (not including) `end`:
    // its ";" or closing "}", or the end of the input.
    virtual void atRuleSkipped(std::size_t start, std::size_t end) = 0;

  protected:
    ~ScanListener() = default;
};

struct ScanState {
    ParsePool* pool = nullptr;
    EndOfInputHook* hook = nullptr;
    std::string input;                 // the input copy, without a terminating NUL
    std::size_t readPosition = 0;      // next byte of the copy to move into the buffer
    int commentReturn = 0;             // start condition a comment resumes
    int skipDepth = 0;                 // braces open in a skipped at-rule; saturates
    ScanListener* listener = nullptr;  // diagnostics: told of skipped bytes and at-rules
    std::size_t skipStart = 0;         // offset of the skipped at-rule (kept only for a listener)
};

// Moves the next piece of the input copy into the buffer, at most maxSize
// bytes (its free room) and at most 8,192 or half of `bufferSize`, whichever
// is more: once the buffer has grown for a long token, each refill brings
// about as much as the token already holds, so the rescan of the token flex
// makes after each refill stays proportional to the bytes read and a long
// token costs linear time. Returns the length, 0 at the end.
int readInput(ScanState& state, char* buffer, int maxSize, int bufferSize);

// Skip-depth bookkeeping of an unknown at-rule: starts at 0, "{" adds one
// (saturating at INT_MAX), "}" takes one; closeSkippedBlock is true when the
// depth is then 0 or less, which ends the at-rule.
void startSkippedAtRule(ScanState& state);
void openSkippedBlock(ScanState& state);
bool closeSkippedBlock(ScanState& state);

// Offsets into the input copy of the first byte of flex's current token
// text and of the byte after it (scanner.l). The buffer holds the bytes just
// before the read position, so this costs nothing while scanning; it is only
// asked for by diagnostics. Before the first token and at the end: the read
// position.
std::size_t scannedTokenStart(void* scanner);
std::size_t scannedTokenEnd(void* scanner);
// flex's current start condition (0 before the first byte, then the
// contexts in the order scanner.l declares them).
int scannedStartCondition(void* scanner);

// Runs the end-of-input hook; returns 0, the end-of-input token.
int reachEndOfInput(ScanState& state);

// flex's fatal error: throws std::runtime_error, never exits. Memory failures
// are thrown as std::bad_alloc by the pool before flex sees them, and the
// other fatal conditions cannot arise with these rules.
[[noreturn]] void scannerFailure(const char* message);

}  // namespace cssfilter
