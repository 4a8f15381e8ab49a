// InPlaceScanner: the tokenizer generated from scanner.re. It reads the
// caller's NUL-terminated text where it lies, up to its NUL: no copy of the
// input, no buffer, no limit on a token's length, no allocation. Its state is
// its own, so one scanner serves one parse and parses never share one.
#pragma once

#include <cstddef>

#include "cssread/scan_state.h"

namespace cssfilter {

// The scanning contexts, one re2c condition each, in re2c's numbering
// (scanner.re describes them and checks the numbers).
enum class ScanContext {
    AfterIdentifier,
    TopLevel,
    InComment,
    SkipAtRule,
    BackgroundValue,
    BorderValue,
    FontSizeValue,
    FontValue,
    GenericValue,
    LineHeightValue,
    ListStyleValue,
    PropertyName,
};

class InPlaceScanner {
  public:
    // The hook (may be null) is told at every end of input.
    explicit InPlaceScanner(EndOfInputHook* hook) : hook_(hook) {}
    InPlaceScanner(const InPlaceScanner&) = delete;
    InPlaceScanner& operator=(const InPlaceScanner&) = delete;

    // Starts a fresh scan (context TopLevel) over the NUL-terminated text,
    // which must stay unchanged and alive while it is scanned; null counts as
    // empty. True when the text holds at least one byte before its NUL.
    bool setInput(const char* text);

    // Scans the next token: its kind (a character code or a TOK_ value of
    // grammar_parse.h), 0 at the NUL and on every later call; each end runs
    // the end-of-input hook and returns the context to TopLevel.
    int nextToken();
    // The token just returned: its first byte inside the input and its
    // length. The text is not NUL-terminated; whoever keeps it copies it.
    // At the end of the input: the NUL, length 0.
    const char* tokenText() const { return reinterpret_cast<const char*>(token_); }
    std::size_t tokenLength() const { return static_cast<std::size_t>(cursor_ - token_); }
    // The context the next token is scanned in.
    ScanContext context() const { return context_; }

    // Diagnostics: offsets into the input of the token's first byte and of
    // the byte after it; both the input's length at its end.
    std::size_t tokenStart() const { return static_cast<std::size_t>(token_ - text_); }
    std::size_t tokenEnd() const { return static_cast<std::size_t>(cursor_ - text_); }
    // Diagnostics: `listener` (may be null) is told of skipped bytes and
    // unknown at-rules.
    void listen(ScanListener* listener) { listener_ = listener; }

  private:
    // Rule helpers of scanner.re.
    void openComment();
    void unmatchedByte();
    void startAtRule();
    void openSkippedBlock();
    bool closeSkippedBlock();
    void endAtRule(const unsigned char* end);
    int endOfInput();

    EndOfInputHook* hook_;
    ScanListener* listener_ = nullptr;
    const unsigned char* text_ = emptyText();
    const unsigned char* token_ = text_;   // first byte of the last match
    const unsigned char* cursor_ = text_;  // the byte after it
    ScanContext context_ = ScanContext::TopLevel;
    ScanContext commentReturn_ = ScanContext::TopLevel;  // context a comment resumes
    int skipDepth_ = 0;                                  // braces open in a skipped at-rule; saturates
    std::size_t skipStart_ = 0;                          // offset of the skipped at-rule's "@"

    static const unsigned char* emptyText() { return reinterpret_cast<const unsigned char*>(""); }
};

}  // namespace cssfilter
