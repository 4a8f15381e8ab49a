// Scanner: breaks the import's NUL-terminated 8-bit CSS text into the tokens
// of grammar.y. The rules are scanner.re, from which re2c generates a
// direct-coded DFA. The scanner reads the text where it lies, up to its NUL:
// no copy of the input, no buffer, no limit on a token's length, no
// allocation. Its state is its own, so one Scanner serves one parse and
// parses never share one.
#pragma once

#include <cstddef>

namespace cssfilter {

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

// The scanning contexts, one re2c condition each, in re2c's numbering
// (scanner.re says what each one means and checks the numbers).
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
    // The hook (may be null) is told at every end of input.
    explicit Scanner(EndOfInputHook* hook) : hook_(hook) {}
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    // Starts a fresh scan (context TopLevel) over the NUL-terminated text,
    // which must stay unchanged and alive while it is scanned; null counts as
    // empty. True when the text holds at least one byte before its NUL.
    bool setInput(const char* text);

    // Scans the next token: its kind (a character code or a TOK_ value of
    // grammar_parse.h), 0 at the NUL and on every later call; each end runs
    // the end-of-input hook and returns the context to TopLevel. Never fails.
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
    // Bytes the scan has read ahead of the tokens it made since setInput and
    // must read again: a measure of wasted look-ahead, for tests.
    std::size_t rescannedBytes() const { return rescanned_; }

  private:
    // What the rules of scanner.re call besides returning a token.
    void openComment();
    void unmatchedByte();
    void startAtRule();
    void openSkippedBlock();
    bool closeSkippedBlock();
    void endAtRule(const unsigned char* end);
    int endOfInput();
    // What bounds the long look-aheads: url bodies that cannot end and bare
    // numbers cut back to a shorter token (scanner.re).
    const unsigned char* urlEnd(const unsigned char* cursor);
    const unsigned char* urlBlanksEnd(const unsigned char* cursor);
    const unsigned char* urlBodyEnd(const unsigned char* cursor);
    const unsigned char* urlRunEnd(const unsigned char* cursor);
    const unsigned char* giveBack(const unsigned char* cursor, std::size_t keep);
    void rememberNumber(const unsigned char* end);
    // True when `cursor` lies inside the last bare number, in its context,
    // and so far from its end that no rule but the number rule can reach
    // past it: the DFA would match the rest of the number and cut it back
    // again. Tested before every token, so it is inline.
    bool insideLongNumber(const unsigned char* cursor) const {
        return numberEnd_ - cursor > kLongestShortNumberToken && context_ == numberContext_;
    }
    // Longest match of a rule other than the number rules at a byte of a
    // number: three name characters of up to five bytes each.
    static constexpr std::ptrdiff_t kLongestShortNumberToken = 16;
    int shortNumberToken();

    static const unsigned char* emptyText() { return reinterpret_cast<const unsigned char*>(""); }

    EndOfInputHook* hook_;
    ScanListener* listener_ = nullptr;
    const unsigned char* text_ = emptyText();
    const unsigned char* token_ = text_;   // first byte of the last match
    const unsigned char* cursor_ = text_;  // the byte after it
    ScanContext context_ = ScanContext::TopLevel;
    ScanContext commentReturn_ = ScanContext::TopLevel;  // the context a comment resumes
    int skipDepth_ = 0;                                  // braces open in a skipped at-rule; saturates
    std::size_t skipStart_ = 0;                          // offset of the skipped at-rule's "@"
    const unsigned char* urlRunEnd_ = text_;             // url bodies starting before this cannot end
    const unsigned char* numberEnd_ = text_;             // end of the last bare number matched whole
    ScanContext numberContext_ = ScanContext::TopLevel;  // the context it was matched in
    std::size_t rescanned_ = 0;                          // bytes read ahead and read again later
};

// The grammar's name of a token kind: "IDENT", "';'", "end of file", ...
const char* tokenKindName(int kind);

}  // namespace cssfilter
