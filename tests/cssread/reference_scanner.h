// The reference scanner: the scanner's rules and state as they stood before
// long look-aheads were bounded, for tests that compare token streams. Same
// interface as cssfilter::Scanner; it shares the listener and end-of-input
// interfaces and the token kinds.
#pragma once

#include <cstddef>

#include "cssread/scanner.h"

namespace cssfilter::reference {

// re2c's numbering of the reference rules' conditions.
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

class Scanner {
  public:
    explicit Scanner(EndOfInputHook* hook) : hook_(hook) {}
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    bool setInput(const char* text);
    int nextToken();
    const char* tokenText() const { return reinterpret_cast<const char*>(token_); }
    std::size_t tokenLength() const { return static_cast<std::size_t>(cursor_ - token_); }
    ScanContext context() const { return context_; }
    std::size_t tokenStart() const { return static_cast<std::size_t>(token_ - text_); }
    std::size_t tokenEnd() const { return static_cast<std::size_t>(cursor_ - text_); }
    void listen(ScanListener* listener) { listener_ = listener; }

  private:
    void openComment();
    void unmatchedByte();
    void startAtRule();
    void openSkippedBlock();
    bool closeSkippedBlock();
    void endAtRule(const unsigned char* end);
    int endOfInput();

    static const unsigned char* emptyText() { return reinterpret_cast<const unsigned char*>(""); }

    EndOfInputHook* hook_;
    ScanListener* listener_ = nullptr;
    const unsigned char* text_ = emptyText();
    const unsigned char* token_ = text_;
    const unsigned char* cursor_ = text_;
    ScanContext context_ = ScanContext::TopLevel;
    ScanContext commentReturn_ = ScanContext::TopLevel;
    int skipDepth_ = 0;
    std::size_t skipStart_ = 0;
};

}  // namespace cssfilter::reference
