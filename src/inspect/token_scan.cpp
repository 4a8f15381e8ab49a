#include "inspect/token_scan.h"

#include "cssread/parse_pool.h"
#include "cssread/scanner.h"

namespace cssfilter {

std::vector<ScannedToken> scanTokens(const char* text, ScanListener* listener) {
    ParsePool pool;
    Scanner scanner(pool, nullptr);
    scanner.listen(listener);
    std::vector<ScannedToken> tokens;
    if (!scanner.setInput(text)) return tokens;
    for (int kind = scanner.nextToken(); kind != 0; kind = scanner.nextToken())
        tokens.push_back({kind, scanner.tokenText()});
    return tokens;
}

}  // namespace cssfilter
