// cut_seeds OUTDIR FILE...: cuts style sheets into fuzz seeds at rule ends.
// Each seed is a run of whole rules (or whole at-rule blocks) of about
// `seedBytes`; a rule is cut after the "}" that brings the brace depth back
// to 0, counted outside comments and strings, and a block longer than
// maxSeedBytes (a large @media) after the end of a rule inside it. What
// follows the last rule end of a file is a seed of its own. Small seeds keep
// each execution short; together they still hold every rule of the corpus.
// Writes OUTDIR/<file>-<n>.css and exits 1 when a file cannot be read or a
// seed cannot be written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr std::size_t seedBytes = 384;
constexpr std::size_t maxSeedBytes = 1536;

// The offset just after the first rule end at or after `from` (a position
// at brace depth 0), or npos when the text holds no further rule end. Past
// maxSeedBytes, the end of a rule nested in a block counts as well.
std::string::size_type nextRuleEnd(const std::string& text, std::string::size_type from) {
    int depth = 0;
    for (std::string::size_type i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const auto close = text.find("*/", i + 2);
            if (close == std::string::npos) return std::string::npos;
            i = close + 1;
        } else if (c == '"' || c == '\'') {
            for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && depth > 0) {
            // Inside a long at-rule block, a nested rule's end cuts too.
            if (--depth == 0 || i - from >= maxSeedBytes) return i + 1;
        }
    }
    return std::string::npos;
}

bool writeSeed(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: cut_seeds OUTDIR FILE...\n");
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::filesystem::create_directories(outDir);
    int seeds = 0;
    for (int a = 2; a < argc; ++a) {
        std::ifstream in(argv[a], std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) {
            std::fprintf(stderr, "cannot read %s\n", argv[a]);
            return 1;
        }
        const std::string stem = std::filesystem::path(argv[a]).stem().string();
        std::string::size_type start = 0;
        int n = 0;
        while (start < text.size()) {
            std::string::size_type end = start;
            do {
                end = nextRuleEnd(text, end);
            } while (end != std::string::npos && end - start < seedBytes);
            if (end == std::string::npos) end = text.size();
            const std::string name = stem + "-" + std::to_string(n++) + ".css";
            if (!writeSeed(outDir / name, text.substr(start, end - start))) {
                std::fprintf(stderr, "cannot write %s\n", (outDir / name).string().c_str());
                return 1;
            }
            ++seeds;
            start = end;
        }
    }
    std::printf("cut %d seeds into %s\n", seeds, outDir.string().c_str());
    return 0;
}
