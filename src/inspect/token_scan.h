// scanTokens: the token stream of a whole text, for the scanner's tests.
#pragma once

#include <string>
#include <vector>

#include "cssread/scanner.h"

namespace cssfilter {

class ScanListener;

struct ScannedToken {
    int kind;
    std::string text;
};

// Tokens of a whole text up to (not including) the end; `listener` (may be
// null) is told of what the scan skips.
std::vector<ScannedToken> scanTokens(const char* text, ScanListener* listener = nullptr);

}  // namespace cssfilter
