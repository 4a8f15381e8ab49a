// The reference scanner's state outside its rules, a copy of the scanner's
// (scanner.cpp); its rules are reference_scanner.re.
#include "cssread/reference_scanner.h"

#include <climits>

namespace cssfilter::reference {

bool Scanner::setInput(const char* text) {
    text_ = text == nullptr ? emptyText() : reinterpret_cast<const unsigned char*>(text);
    token_ = text_;
    cursor_ = text_;
    context_ = ScanContext::TopLevel;
    commentReturn_ = ScanContext::TopLevel;
    skipDepth_ = 0;
    skipStart_ = 0;
    return *text_ != 0;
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
    cursor_ = token_;
    if (context_ == ScanContext::SkipAtRule) endAtRule(token_);
    context_ = ScanContext::TopLevel;
    if (hook_ != nullptr) hook_->endOfInput();
    return 0;
}

}  // namespace cssfilter::reference
