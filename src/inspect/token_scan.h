// scanTokens: the token stream of a whole text, for the scanner's tests.
#pragma once

#include <string>
#include <vector>

namespace cssfilter {

struct ScannedToken {
    int kind;
    std::string text;
};

// Tokens of a whole text up to (not including) the end; unmatched bytes go
// to `echoed` when it is not null, else to stdout.
std::vector<ScannedToken> scanTokens(const char* text, std::string* echoed = nullptr);

}  // namespace cssfilter
