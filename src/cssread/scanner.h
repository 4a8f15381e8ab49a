// Scanner: the reentrant tokenizer generated from scanner.l, wrapped so that
// its buffer and state record come from a ParsePool and its failures never
// leave it. One Scanner serves one parse.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cssread/scan_state.h"

namespace cssfilter {

class ParsePool;

class Scanner {
  public:
    // The hook (may be null) is told at every end of input.
    Scanner(ParsePool& pool, EndOfInputHook* hook);
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;
    ~Scanner();

    // Copies the NUL-terminated text (null counts as empty) without its NUL
    // and starts a fresh scan over it: context TopLevel, empty buffer. True
    // when the copy holds at least one byte.
    bool setInput(const char* text);

    // Scans the next token: its kind (a character code or a TOK_ value of
    // grammar_parse.h), 0 at the end of the input and on every later call;
    // each end runs the end-of-input hook. The buffer grows for a token
    // longer than it, so a token of any length is read. Throws std::bad_alloc
    // when the buffer cannot be allocated or grown; the scan is over then.
    int nextToken();
    // The NUL-terminated text of the token just returned; valid until the
    // next call of nextToken.
    const char* tokenText() const;
    // The length of that text.
    std::size_t tokenLength() const;

    // Diagnostics: offsets into the input of the first byte of the token just
    // returned and of the byte after it; both the input's length at its end.
    // Cheap, but only ever asked for by an observer.
    std::size_t tokenStart() const;
    std::size_t tokenEnd() const;
    // Comparisons with the in-place scanner: flex's start condition.
    int startCondition() const { return scanner_ == nullptr ? 0 : scannedStartCondition(scanner_); }
    // Diagnostics: `listener` (may be null) is told of skipped bytes and
    // unknown at-rules.
    void listen(ScanListener* listener) { state_.listener = listener; }

  private:
    void destroyScanner();

    ScanState state_;
    void* scanner_ = nullptr;  // flex's yyscan_t
};

// The grammar's name of a token kind: "IDENT", "';'", "end of file", ...
const char* tokenKindName(int kind);

}  // namespace cssfilter
