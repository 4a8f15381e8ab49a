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
    // An unmatched byte (echoed) at `offset`.
    virtual void unmatchedByte(std::size_t offset, char byte) = 0;
    // An unknown at-rule skipped from `start` up to (not including) `end`:
    // its ";" or closing "}", or the end of the input.
    virtual void atRuleSkipped(std::size_t start, std::size_t end) = 0;

  protected:
    ~ScanListener() = default;
};

// Thrown when the text examined for one token would not fit in the scan
// buffer (or flex reports any other fatal condition); Scanner::nextToken
// turns it into a failed end of input. Never leaves the Scanner.
struct ScanBufferOverflow {};

struct ScanState {
    ParsePool* pool = nullptr;
    EndOfInputHook* hook = nullptr;
    std::string input;                   // the input copy, without a terminating NUL
    std::size_t readPosition = 0;        // next byte of the copy to move into the buffer
    int commentReturn = 0;               // start condition a comment resumes
    int skipDepth = 0;                   // braces open in a skipped at-rule; saturates
    std::string* echoCapture = nullptr;  // tests: collects echoed bytes instead of stdout
    ScanListener* listener = nullptr;    // diagnostics: told of skipped bytes and at-rules
    std::size_t skipStart = 0;           // offset of the skipped at-rule (kept only for a listener)
};

// Moves the next piece of the input copy (at most 8,192 bytes and at most
// maxSize) into the buffer; returns its length, 0 at the end of the copy.
int readInput(ScanState& state, char* buffer, int maxSize);

// Copies an unmatched byte to standard output (buffered, never flushed, a
// failed write ignored), or to the capture string when one is set.
void echoUnmatched(ScanState& state, char byte);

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

// flex's fatal error: never returns, never exits.
[[noreturn]] void scannerFailure(const char* message);

}  // namespace cssfilter
