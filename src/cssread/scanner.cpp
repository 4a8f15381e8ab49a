// The scanner's state outside its rules: starting a scan, the comment return
// context, the skip depth of an unknown at-rule, the listener's reports and
// the end of the input. The rules themselves are scanner.re.
#include "cssread/scanner.h"

#include <climits>

#include "vocab/invariant.h"

namespace cssfilter {

bool Scanner::setInput(const char* text) {
    text_ = text == nullptr ? emptyText() : reinterpret_cast<const unsigned char*>(text);
    token_ = text_;
    cursor_ = text_;
    context_ = ScanContext::TopLevel;
    commentReturn_ = ScanContext::TopLevel;
    skipDepth_ = 0;
    skipStart_ = 0;
    urlRunEnd_ = text_;
    numberEnd_ = text_;
    numberContext_ = ScanContext::TopLevel;
    rescanned_ = 0;
    return *text_ != 0;
}

// A token made shorter than its match: the rest of the match is given back.
const unsigned char* Scanner::giveBack(const unsigned char* cursor, std::size_t keep) {
    CSSF_ASSERT(keep <= static_cast<std::size_t>(cursor - token_));
    rescanned_ += static_cast<std::size_t>(cursor - token_) - keep;
    return token_ + keep;
}

// A bare number matched whole from the token's start up to `end`, about to be
// cut back to the token its first byte makes.
void Scanner::rememberNumber(const unsigned char* end) {
    rescanned_ += static_cast<std::size_t>(end - token_);
    numberEnd_ = end;
    numberContext_ = context_;
}

void Scanner::openComment() {
    commentReturn_ = context_;
    context_ = ScanContext::InComment;
}

void Scanner::unmatchedByte() {
    if (listener_ != nullptr) listener_->unmatchedByte(tokenStart(), static_cast<char>(*token_));
}

void Scanner::startAtRule() {
    context_ = ScanContext::SkipAtRule;
    skipDepth_ = 0;
    skipStart_ = tokenStart();
}

void Scanner::openSkippedBlock() {
    if (skipDepth_ < INT_MAX) ++skipDepth_;
}

bool Scanner::closeSkippedBlock() {
    if (skipDepth_ > INT_MIN) --skipDepth_;
    return skipDepth_ <= 0;
}

void Scanner::endAtRule(const unsigned char* end) {
    context_ = ScanContext::TopLevel;
    if (listener_ != nullptr) listener_->atRuleSkipped(skipStart_, static_cast<std::size_t>(end - text_));
}

// The match is the NUL itself: the scan stays on it, so every later call
// ends here again.
int Scanner::endOfInput() {
    CSSF_ASSERT(*token_ == 0);
    cursor_ = token_;
    if (context_ == ScanContext::SkipAtRule) endAtRule(token_);
    context_ = ScanContext::TopLevel;
    if (hook_ != nullptr) hook_->endOfInput();
    return 0;
}

}  // namespace cssfilter
