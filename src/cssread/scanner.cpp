#include "cssread/scanner.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>

#include "cssread/parse_pool.h"
#include "cssread/scanner_lex.h"

// flex's memory hooks (noyyalloc, noyyrealloc, noyyfree): every block comes
// from the parse's pool. flex grows its buffer by doubling an int; a buffer
// beyond INT_MAX / 2 bytes would make the next doubling overflow, so that
// growth is refused as an allocation failure.
void* cssscan_alloc(yy_size_t size, yyscan_t scanner) {
    return cssscan_get_extra(scanner)->pool->allocate(size);
}

void* cssscan_realloc(void* block, yy_size_t size, yyscan_t scanner) {
    constexpr yy_size_t kEndMarkers = 2;
    if (size > static_cast<yy_size_t>(INT_MAX / 2) + kEndMarkers) throw std::bad_alloc();
    return cssscan_get_extra(scanner)->pool->reallocate(block, size);
}

void cssscan_free(void* block, yyscan_t scanner) {
    cssscan_get_extra(scanner)->pool->release(block);
}

namespace cssfilter {

namespace {

constexpr int kReadPiece = 8192;

}  // namespace

int readInput(ScanState& state, char* buffer, int maxSize, int bufferSize) {
    const std::size_t left = state.input.size() - state.readPosition;
    const int piece = std::max(kReadPiece, bufferSize / 2);
    const std::size_t room = static_cast<std::size_t>(std::clamp(maxSize, 0, piece));
    const std::size_t count = std::min(left, room);
    std::memcpy(buffer, state.input.data() + state.readPosition, count);
    state.readPosition += count;
    return static_cast<int>(count);
}

void startSkippedAtRule(ScanState& state) {
    state.skipDepth = 0;
}

void openSkippedBlock(ScanState& state) {
    if (state.skipDepth < INT_MAX) ++state.skipDepth;
}

bool closeSkippedBlock(ScanState& state) {
    if (state.skipDepth > INT_MIN) --state.skipDepth;
    return state.skipDepth <= 0;
}

int reachEndOfInput(ScanState& state) {
    if (state.hook != nullptr) state.hook->endOfInput();
    return 0;
}

void scannerFailure(const char* message) {
    throw std::runtime_error(message);
}

Scanner::Scanner(ParsePool& pool, EndOfInputHook* hook) {
    state_.pool = &pool;
    state_.hook = hook;
}

Scanner::~Scanner() {
    destroyScanner();
}

void Scanner::destroyScanner() {
    if (scanner_ == nullptr) return;
    cssscan_lex_destroy(scanner_);
    scanner_ = nullptr;
}

bool Scanner::setInput(const char* text) {
    destroyScanner();
    state_.input.assign(text == nullptr ? "" : text);
    state_.readPosition = 0;
    state_.commentReturn = 0;
    state_.skipDepth = 0;
    yyscan_t created = nullptr;
    if (cssscan_lex_init_extra(&state_, &created) != 0) throw std::bad_alloc();
    scanner_ = created;
    return !state_.input.empty();
}

int Scanner::nextToken() {
    if (scanner_ == nullptr) return 0;
    return cssscan_lex(scanner_);
}

const char* Scanner::tokenText() const {
    if (scanner_ == nullptr) return "";
    return cssscan_get_text(scanner_);
}

std::size_t Scanner::tokenLength() const {
    if (scanner_ == nullptr) return 0;
    return static_cast<std::size_t>(cssscan_get_leng(scanner_));
}

std::size_t Scanner::tokenStart() const {
    if (scanner_ == nullptr) return state_.input.size();
    return scannedTokenStart(scanner_);
}

std::size_t Scanner::tokenEnd() const {
    if (scanner_ == nullptr) return state_.input.size();
    return scannedTokenEnd(scanner_);
}

}  // namespace cssfilter
