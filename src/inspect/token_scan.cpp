/*
 * Runs a scanner over the text and copies each token out before asking for the next; a refused
 * input gives an empty list.
 */
#include "inspect/token_scan.h"

namespace cssfilter {

std::vector<ScannedToken> scanTokens(const char* text, ScanListener* listener) {
    Scanner scanner(nullptr);
    scanner.listen(listener);
    std::vector<ScannedToken> tokens;
    if (!scanner.setInput(text)) return tokens;
    for (int kind = scanner.nextToken(); kind != 0; kind = scanner.nextToken())
        tokens.push_back({kind, std::string(scanner.tokenText(), scanner.tokenLength())});
    return tokens;
}

}  // namespace cssfilter
