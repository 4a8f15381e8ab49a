// scan_compare: runs the flex scanner and the in-place scanner side by side
// over the same texts and compares them after every token: kind, text,
// offsets, the context the next token is scanned in, what each told its
// listener (skipped bytes, skipped at-rules) and its end-of-input calls.
//
//   scan_compare [--generated N] [--seed S] [--windows N] [--quiet] PATH...
//   scan_compare --time RUNS PATH...
//
// Each PATH is a file or a directory (its regular files). A file is compared
// whole (up to its first NUL), then each of its NUL-separated pieces, then N
// random windows of it (default 20). --generated adds N texts (default 0)
// mixed from CSS fragments, keywords, units, escapes, quotes, comments, high
// bytes, control bytes and long tokens, each cut by a NUL at a random point
// now and then. Exits 1 at the first text the scanners disagree on, after
// printing where; 2 for a bad command line or an unreadable path.
//
// --time compares speed instead: each scanner scans each file (up to its
// first NUL) RUNS times, from setInput to the end; the tool prints the MB/s
// of each file (the median of its runs) and the median over the files.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "cssread/in_place_scanner.h"
#include "cssread/parse_pool.h"
#include "cssread/scanner.h"

namespace cssfilter {
namespace {

// The listener reports and end-of-input calls of one scanner since the last
// comparison, in the order they came.
class Reports final : public ScanListener, public EndOfInputHook {
  public:
    // The byte goes through unsigned char so that a high byte prints as 128 to 255 and not as a
    // negative number: 0xe9 at offset 4 logs "byte 4=233; ".
    void unmatchedByte(std::size_t offset, char byte) override {
        log_ +=
            "byte " + std::to_string(offset) + "=" + std::to_string(static_cast<unsigned char>(byte)) + "; ";
    }
    // The pair is logged as a half-open range: end is the offset just past the skipped text.
    void atRuleSkipped(std::size_t start, std::size_t end) override {
        log_ += "at-rule [" + std::to_string(start) + "," + std::to_string(end) + "); ";
    }
    void endOfInput() override { log_ += "end; "; }
    // Hands the log over and leaves it empty, so that each Step carries just the reports made
    // since the step before. Without the reset an early report would turn up again in every later
    // step.
    std::string take() { return std::exchange(log_, std::string()); }

  private:
    // One string for all three kinds of report, so a change in their relative order also shows as
    // a difference.
    std::string log_;
};

// flex's start conditions: INITIAL, then the contexts as scanner.l declares them.
const char* const kFlexContexts[] = {
    "TopLevel",       "TopLevel",     "AfterIdentifier", "InComment", "SkipAtRule",
    "PropertyName",   "GenericValue", "BackgroundValue", "FontValue", "LineHeightValue",
    "ListStyleValue", "BorderValue",  "FontSizeValue",
};

// The number is an index into kFlexContexts, so that table has to stay in the order of the
// declarations in scanner.l. Conditions 0 and 1 both give "TopLevel", 3 gives "InComment"; a
// number outside the table gives "?".
const char* flexContextName(int condition) {
    return condition >= 0 && condition < static_cast<int>(std::size(kFlexContexts)) ? kFlexContexts[condition]
                                                                                    : "?";
}

// The two scanners number their contexts differently, so they are compared by name; each name here
// must be spelled exactly as in kFlexContexts. With no default label, a compiler that checks enum
// switches can point out a newly added context that has no name yet.
const char* contextName(ScanContext context) {
    switch (context) {
        case ScanContext::TopLevel:
            return "TopLevel";
        case ScanContext::AfterIdentifier:
            return "AfterIdentifier";
        case ScanContext::InComment:
            return "InComment";
        case ScanContext::SkipAtRule:
            return "SkipAtRule";
        case ScanContext::PropertyName:
            return "PropertyName";
        case ScanContext::GenericValue:
            return "GenericValue";
        case ScanContext::BackgroundValue:
            return "BackgroundValue";
        case ScanContext::FontValue:
            return "FontValue";
        case ScanContext::LineHeightValue:
            return "LineHeightValue";
        case ScanContext::ListStyleValue:
            return "ListStyleValue";
        case ScanContext::BorderValue:
            return "BorderValue";
        case ScanContext::FontSizeValue:
            return "FontSizeValue";
    }
    return "?";
}

// One step of one scanner, printable.
struct Step {
    // 0 is the end of the input; compare() counts its remaining rounds by it.
    int kind = 0;
    std::string text;
    // Byte offsets from the start of the text, end being one past the token's last byte.
    std::size_t start = 0;
    std::size_t end = 0;
    // Taken after the token was read, so it is the context that the next token starts in.
    std::string context;
    std::string reports;

    // describe() prints the same six fields, so whatever makes two steps unequal can be found in
    // the printed pair. A field added to one belongs in the other too.
    bool operator==(const Step& other) const {
        return kind == other.kind && text == other.text && start == other.start && end == other.end &&
               context == other.context && reports == other.reports;
    }
    std::string describe() const {
        return std::string(tokenKindName(kind)) + " «" + text + "» [" + std::to_string(start) + "," +
               std::to_string(end) + ") then " + context + "; reports: " + reports;
    }
};

// Running sums over all the texts of a run. A text and its bytes are counted before its comparison
// starts, its tokens one at a time as both scanners agree on them; the steps at the end of the
// input are not counted as tokens.
struct Totals {
    std::size_t texts = 0;
    std::size_t tokens = 0;
    std::size_t bytes = 0;
};

// The backslash is escaped as well, so an escape in the output cannot be mistaken for text: a
// newline gives \x0a and a backslash \x5c. The loop variable is unsigned because a negative char
// would be widened to an int and print as more than two digits.
std::string printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

// Up to 40 bytes before the offset and 80 in all: offset 100 shows bytes 60 to 139, offset 10
// shows bytes 0 to 79. The test keeps the unsigned subtraction from wrapping near the start. The
// start must not lie past the end of the text, or substr throws.
std::string excerpt(const std::string& text, std::size_t at) {
    const std::size_t from = at > 40 ? at - 40 : 0;
    return printable(text.substr(from, 80));
}

// Compares the two scanners over the text up to its first NUL; true when they agree.
bool compare(const std::string& origin, const char* text, Totals& totals, bool quiet) {
    // Everything is made anew for each text, so nothing carries over from one to the next. The
    // pool and the reports are declared before the scanners that are given them and are therefore
    // destroyed after them.
    ParsePool pool;
    Reports flexReports;
    Reports inPlaceReports;
    // The same Reports object is the end-of-input hook here and the listener below, which puts
    // both kinds of event into one log in their true order.
    Scanner flex(pool, &flexReports);
    InPlaceScanner inPlace(&inPlaceReports);
    flex.listen(&flexReports);
    inPlace.listen(&inPlaceReports);
    const bool flexHasInput = flex.setInput(text);
    const bool inPlaceHasInput = inPlace.setInput(text);
    ++totals.texts;
    totals.bytes += std::strlen(text);
    // A disagreement here is reported by itself, before any token is read.
    if (flexHasInput != inPlaceHasInput) {
        std::printf("%s: setInput %d against %d\n", origin.c_str(), flexHasInput, inPlaceHasInput);
        return false;
    }
    // Both go on past the end twice: every later call must end again.
    int endsLeft = 3;
    // A text of n tokens takes n + 3 steps: the tokens, the first end, and two more calls that
    // have to return 0 again with the same offsets, context and reports.
    for (std::size_t index = 0; endsLeft > 0; ++index) {
        Step a;
        a.kind = flex.nextToken();
        // The text is copied now because the next call moves the scanner on. At the end of the
        // input the text is left empty for both scanners, while the offsets there are still
        // compared.
        a.text.assign(flex.tokenText(), a.kind == 0 ? 0 : flex.tokenLength());
        a.start = flex.tokenStart();
        a.end = flex.tokenEnd();
        // flex begins in its INITIAL condition, which hands the first byte to TopLevel.
        a.context = flexContextName(flex.startCondition());
        // Has to follow nextToken(), so that the reports made during this token are compared with
        // this token.
        a.reports = flexReports.take();

        Step b;
        b.kind = inPlace.nextToken();
        b.text.assign(inPlace.tokenText(), b.kind == 0 ? 0 : inPlace.tokenLength());
        b.start = inPlace.tokenStart();
        b.end = inPlace.tokenEnd();
        b.context = contextName(inPlace.context());
        b.reports = inPlaceReports.take();

        // The first difference ends the text, as two scanners that are out of step may disagree on
        // much of what follows. The excerpt is placed by flex's offset; both steps are printed
        // with their own.
        if (!(a == b)) {
            std::printf("%s: token %zu differs\n  flex:     %s\n  in place: %s\n  text near %zu: %s\n",
                        origin.c_str(), index, a.describe().c_str(), b.describe().c_str(), a.start,
                        excerpt(text, a.start).c_str());
            return false;
        }
        if (a.kind == 0) {
            --endsLeft;
        } else {
            ++totals.tokens;
        }
    }
    // Progress goes to stderr, which leaves stdout to the differences and the final summary.
    if (!quiet && totals.texts % 10000 == 0) std::fprintf(stderr, "%zu texts compared\n", totals.texts);
    return true;
}

// A small deterministic generator (splitmix64): the same inputs on every
// platform and standard library.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // The state moves on by a fixed odd constant and the mixing works on a copy, so any seed will
    // do, 0 included. The arithmetic is unsigned and wraps by definition.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    // A number from 0 to n - 1. For n == 0 the result is 0 and nothing is drawn, so the sequence
    // does not advance. The remainder is taken in 64 bits before the cast, which gives the same
    // value whatever the width of size_t.
    std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
    // True about once in oneIn draws: chance(3) holds for a third of them, and chance(1) always.
    bool chance(std::size_t oneIn) { return below(oneIn) == 0; }
    // The array's length is deduced, so a table can grow without a change here. Every entry is
    // equally likely, and one that is listed twice comes up twice as often, as "*" in kPunctuation
    // and "" in kUnits do.
    template <std::size_t N>
    const char* pick(const char* const (&items)[N]) {
        return items[below(N)];
    }

  private:
    std::uint64_t state_;
};

// Comment and markup delimiters are entries of their own, since they would seldom come together
// from single characters.
const char* const kPunctuation[] = {
    "{",  "}",  ";",   ":",   ",", ".", "#", "*",  "+", "-",  "/", "(",    ")",
    "%",  "!",  ">",   "~",   "=", "[", "]", "\"", "'", "\\", "@", "<!--", "-->",
    "/*", "*/", "**/", "/*/", "*", "&", "|", "^",  "$", "?",  "`",
};
// Some entries extend another one, such as "fonts" and "borders" beside "font" and "border". They
// exercise the case where a longer identifier begins with a shorter word of the list.
const char* const kWords[] = {
    "p",
    "a",
    "ul",
    "li",
    "h1",
    "body",
    "x",
    "_ab",
    "--a",
    "-x",
    "1abc",
    "url",
    "rgb",
    "link",
    "visited",
    "active",
    "before",
    "hover",
    "first-line",
    "first-letter",
    "import",
    "fontdef",
    "media",
    "charset",
    "page",
    "font-face",
    "important",
    "background",
    "font",
    "font-family",
    "font-size",
    "list-style",
    "border",
    "border-width",
    "margin",
    "padding",
    "text_decoration",
    "text-decoration",
    "color",
    "fonts",
    "borders",
    "transparent",
    "none",
    "repeat",
    "repeat-x",
    "repeat-y",
    "no-repeat",
    "fixed",
    "scroll",
    "top",
    "left",
    "right",
    "bottom",
    "center",
    "italic",
    "oblique",
    "small-caps",
    "bold",
    "bolder",
    "lighter",
    "normal",
    "xx-small",
    "x-small",
    "small",
    "medium",
    "large",
    "x-large",
    "xx-large",
    "larger",
    "smaller",
    "disc",
    "circle",
    "square",
    "decimal",
    "lower-alpha",
    "lower-roman",
    "upper-alpha",
    "upper-roman",
    "lower-latin",
    "inside",
    "outside",
    "solid",
    "dashed",
    "dotted",
    "double",
    "inset",
    "ridge",
    "groove",
    "outset",
    "thin",
    "thick",
    "auto",
    "inherit",
    "red",
    "serif",
    "Arial",
};
const char* const kProperties[] = {
    "background",   "font",   "font-family", "font-size",       "list-style",      "border",
    "border-width", "margin", "padding",     "text_decoration", "text-decoration", "color",
    "line-height",  "x",      "-moz-x",      "*zoom",           "_height",
};
// Beside whole units there are beginnings of units ("e", "p") and units with more letters behind
// them ("ptz", "ems"). Two of the fifteen entries are empty, so some numbers stand without a unit.
const char* const kUnits[] = {"pt", "mm", "cm", "pc", "in", "px",  "em", "ex",
                              "%",  "",   "",   "e",  "p",  "ptz", "ems"};
// What comes right behind a unit, because the next character decides whether the unit ends there:
// "_", "-", a letter, a digit, a backslash or a high byte may continue a word, while a blank or
// ";" ends it.
const char* const kAfterUnit[] = {"", " ", ";", "}", "_", "-", "a", "1", "\\", ",", "/", "\xe9", "\x85", ")"};
const char* const kBlanks[] = {" ", "  ", "\t", "\n", "\r", "\v", "\f", "\r\n", " \n\t"};

// Two words in three come back unchanged; in the others each character is switched with a chance
// of one half. Flipping bit 0x20 changes the case of an ASCII letter ('a' 0x61, 'A' 0x41). Other
// characters are left alone: the hyphen of "x-small", 0x2d, would otherwise become a carriage
// return, 0x0d.
std::string randomCase(Random& random, std::string word) {
    if (random.chance(3))
        for (char& c : word)
            if (random.chance(2))
                c = static_cast<char>(c ^ ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ? 0x20 : 0));
    return word;
}

// Up to four digits, then perhaps a point with up to three more, so forms like ".5" and "12."
// occur as well as "12.5".
std::string number(Random& random) {
    std::string out = random.chance(4) ? "-" : random.chance(8) ? "+" : "";
    const std::size_t digits = random.below(5);
    for (std::size_t i = 0; i < digits; ++i) out += static_cast<char>('0' + random.below(10));
    if (random.chance(3)) {
        out += '.';
        const std::size_t fraction = random.below(4);
        for (std::size_t i = 0; i < fraction; ++i) out += static_cast<char>('0' + random.below(10));
    }
    // Adds a digit where nothing or just "-" was built. A lone "+" or "." is left as it is and
    // serves as one more odd input.
    if (out.empty() || out == "-") out += static_cast<char>('0' + random.below(10));
    return out;
}

std::string escape(Random& random) {
    // The four kinds are a backslash before one to six hex digits, before printable ASCII (0x20 to
    // 0x7e), before a high byte (0x80 to 0xff) and before a control byte (0x01 to 0x1f). No range
    // includes 0, which would end the text for both scanners.
    switch (random.below(4)) {
        case 0: {
            std::string out = "\\";
            const std::size_t digits = 1 + random.below(6);
            for (std::size_t i = 0; i < digits; ++i) out += "0123456789abcdefABCDEF"[random.below(22)];
            return out;
        }
        case 1:
            return std::string("\\") + static_cast<char>(0x20 + random.below(0x5f));
        case 2:
            return std::string("\\") + static_cast<char>(0x80 + random.below(0x80));
        default:
            return std::string("\\") + static_cast<char>(1 + random.below(0x1f));
    }
}

// Up to eleven pieces between quotes, about half of them words. A piece of punctuation can be a
// quote or a backslash, so the string may end earlier than its last character or have its closing
// quote escaped.
std::string quoted(Random& random) {
    const char quote = random.chance(2) ? '"' : '\'';
    std::string out(1, quote);
    const std::size_t length = random.below(12);
    for (std::size_t i = 0; i < length; ++i) {
        switch (random.below(8)) {
            case 0:
                out += escape(random);
                break;
            case 1:
                out += static_cast<char>(0x80 + random.below(0x80));
                break;
            case 2:
                out += random.pick(kPunctuation);
                break;
            case 3:
                out += random.pick(kBlanks);
                break;
            default:
                out += randomCase(random, random.pick(kWords));
                break;
        }
    }
    // One string in six is left open, to see how both scanners deal with a missing closing quote.
    if (!random.chance(6)) out += quote;
    return out;
}

std::string longToken(Random& random) {
    // 1000 to 40999 bytes.
    const std::size_t length = 1000 + random.below(40000);
    switch (random.below(5)) {
        case 0:
            return std::string(length, 'a');
        case 1:
            return "'" + std::string(length, 'b') + "'";
        case 2:
            return "url(" + std::string(length, 'c') + ")";
        case 3:
            return "/*" + std::string(length, '*') + "/";
        default:
            return std::string(length, ' ');
    }
}

// Each piece of a fragment is drawn in its own statement, so the draws come
// in the same order whatever the compiler (the order in which operands of one
// expression are evaluated is unspecified).
std::string fragment(Random& random) {
    std::string out;
    // Sixteen equal shares: two for punctuation, three for words and one for each other kind. The
    // url/rgb and comment cases call fragment() again. Together they are two in sixteen, so
    // nesting has no fixed limit, but each further level is eight times less likely than the one
    // before.
    switch (random.below(16)) {
        case 0:
        case 1:
            return random.pick(kPunctuation);
        case 2:
        case 3:
        case 4:
            return randomCase(random, random.pick(kWords));
        case 5:
            return random.pick(kBlanks);
        case 6:
            out = number(random);
            out += randomCase(random, random.pick(kUnits));
            out += random.pick(kAfterUnit);
            return out;
        case 7:
            return quoted(random);
        case 8:
            return escape(random);
        case 9:
            return std::string(1, static_cast<char>(0x80 + random.below(0x80)));
        case 10:
            return std::string(1, static_cast<char>(1 + random.below(0x7f)));
        case 11: {
            // The heads with an opening quote get no matching one from here: unless the fragment
            // happens to contain it, the quote is still open when the ")" arrives.
            const char* heads[] = {"url(", "URL( ", "url(\"", "url('", "rgb(", "RGB( "};
            out = random.pick(heads);
            out += fragment(random);
            if (!random.chance(3)) out += ")";
            return out;
        }
        case 12: {
            // Takes one to seven neighbouring characters of the list: first 3 and digits 4 give
            // "#3456". The largest sum of the two is 22, which stays within the string, so the
            // length asked for is always delivered.
            const std::size_t first = random.below(16);
            const std::size_t digits = 1 + random.below(7);
            return "#" + std::string("0123456789abcdefABCDEFg").substr(first, digits);
        }
        case 13:
            out = std::string("!") + random.pick(kBlanks);
            out += randomCase(random, "important");
            return out;
        case 14:
            out = "/*" + fragment(random);
            if (!random.chance(4)) out += "*/";
            return out;
        default:
            return "@" + randomCase(random, random.pick(kWords));
    }
}

// A text shaped like a style sheet (rules with declarations) or a plain mix.
std::string generated(Random& random) {
    std::string out;
    const bool shaped = random.chance(2);
    // Up to 12 rules when shaped, up to 60 loose fragments otherwise.
    const std::size_t pieces = 1 + random.below(shaped ? 12 : 60);
    for (std::size_t i = 0; i < pieces; ++i) {
        if (shaped) {
            out += randomCase(random, random.pick(kWords));
            if (random.chance(3)) out += random.pick(kPunctuation);
            out += random.chance(2) ? " {" : "{";
            const std::size_t declarations = random.below(5);
            for (std::size_t d = 0; d < declarations; ++d) {
                out += randomCase(random, random.pick(kProperties));
                out += random.chance(2) ? ": " : ":";
                const std::size_t values = 1 + random.below(6);
                for (std::size_t v = 0; v < values; ++v) {
                    out += fragment(random);
                    if (random.chance(2)) out += " ";
                }
                // Separators are left out now and then: one declaration in five lacks its ";", and
                // one rule in six its "}", so that the next rule's text begins while the block is
                // still open.
                if (!random.chance(5)) out += ";";
            }
            if (!random.chance(6)) out += "}";
            out += random.chance(2) ? "\n" : "";
        } else {
            out += fragment(random);
            if (random.chance(3)) out += " ";
        }
    }
    if (random.chance(200)) {
        // The position is drawn in a statement of its own, because the order in which two
        // arguments of one call are evaluated is unspecified and the draws would then depend on
        // the compiler. The + 1 allows the end of the text as a position.
        const std::size_t at = random.below(out.size() + 1);
        out.insert(at, longToken(random));
    }
    // A NUL cuts the text where the scanners see it.
    if (random.chance(4)) out.insert(random.below(out.size() + 1), 1, '\0');
    return out;
}

// Binary mode keeps line ends and NULs as they are stored, so the offsets that are printed are
// offsets in the file. Returns false when the file cannot be opened and leaves out alone.
bool readFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool compareFile(const std::string& name, const std::string& content, std::size_t windows, Random& random,
                 Totals& totals, bool quiet) {
    // c_str() hands over the whole content, but the scanners stop at its first NUL; the loop below
    // covers what lies behind it.
    if (!compare(name, content.c_str(), totals, quiet)) return false;
    std::size_t piece = 0;
    // Each round moves start just past the next NUL. For "a", NUL, "b" the call above compares "a"
    // and piece 1 is "b"; content without a NUL has no pieces. When the last byte is a NUL, start
    // equals the size and the last piece is the empty text at the string's own terminator.
    for (std::size_t start = 0; content.find('\0', start) != std::string::npos;) {
        start = content.find('\0', start) + 1;
        if (!compare(name + " piece " + std::to_string(++piece), content.c_str() + start, totals, quiet))
            return false;
    }
    // A window is 1 to 4096 bytes, cut short at the end of the content, and may begin in the
    // middle of a token, a string or a comment. The generator is shared by all files, so the
    // windows of one file depend on the files compared before it.
    for (std::size_t i = 0; i < windows && !content.empty(); ++i) {
        const std::size_t start = random.below(content.size());
        const std::string window = content.substr(start, 1 + random.below(4096));
        if (!compare(name + " window at " + std::to_string(start), window.c_str(), totals, quiet))
            return false;
    }
    return true;
}

// The tokens of the text, scanned from setInput to the end by each scanner.
std::size_t scanWithFlex(const char* text) {
    // Made inside the timed function, so the cost of setting up and freeing the pool and the
    // scanner counts towards flex's rate.
    ParsePool pool;
    Scanner scanner(pool, nullptr);
    std::size_t tokens = 0;
    if (scanner.setInput(text))
        while (scanner.nextToken() != 0) ++tokens;
    return tokens;
}

// Has the same signature as scanWithFlex(), so that rateOf() can take either one by pointer. This
// scanner needs no pool.
std::size_t scanInPlace(const char* text) {
    InPlaceScanner scanner(nullptr);
    std::size_t tokens = 0;
    if (scanner.setInput(text))
        while (scanner.nextToken() != 0) ++tokens;
    return tokens;
}

// MB/s of one scan; `tokens` keeps the scan from being optimised away.
double rateOf(std::size_t (*scan)(const char*), const char* text, double megabytes, std::size_t& tokens) {
    // A steady clock is not affected by adjustments of the system time during a scan.
    const auto start = std::chrono::steady_clock::now();
    tokens += scan(text);
    return megabytes / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Works on its own copy, since sorting reorders the values. An even count gives the mean of the
// middle two: 4, 1, 3, 2 gives 2.5. No values give 0, which timeScanners() relies on when no file
// had any text.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// MB/s of each scanner on each file (median of `runs` scans), then the
// medians over the files and their ratio.
void timeScanners(const std::vector<std::pair<std::string, std::string>>& files, std::size_t runs) {
    std::vector<double> flexRates;
    std::vector<double> inPlaceRates;
    std::size_t tokens = 0;
    std::printf("%-40s %10s %12s %12s %7s\n", "file", "bytes", "flex MB/s", "in place MB/s", "ratio");
    for (const auto& [name, content] : files) {
        const char* text = content.c_str();
        // Measured to the first NUL, as that is where both scanners stop; the size of the file
        // would overstate the rate.
        const double megabytes = static_cast<double>(std::strlen(text)) / 1e6;
        // An empty text has a rate of 0 and would pull the medians down.
        if (megabytes == 0) continue;
        std::vector<double> flexRuns;
        std::vector<double> inPlaceRuns;
        // The scanners take turns, so that a slow spell of the machine touches both and not just
        // one side of the ratio.
        for (std::size_t run = 0; run < runs; ++run) {
            flexRuns.push_back(rateOf(scanWithFlex, text, megabytes, tokens));
            inPlaceRuns.push_back(rateOf(scanInPlace, text, megabytes, tokens));
        }
        flexRates.push_back(median(flexRuns));
        inPlaceRates.push_back(median(inPlaceRuns));
        // The ratio is in-place over flex: 100 MB/s against 150 MB/s prints 1.50, and above 1 the
        // in-place scanner is faster.
        std::printf("%-40s %10zu %12.1f %12.1f %7.2f\n",
                    std::filesystem::path(name).filename().string().c_str(), std::strlen(text),
                    flexRates.back(), inPlaceRates.back(), inPlaceRates.back() / flexRates.back());
    }
    const double flexMedian = median(flexRates);
    const double inPlaceMedian = median(inPlaceRates);
    // This ratio is that of the two medians, not the median of the ratios above. The test avoids a
    // division by zero when every file was skipped.
    std::printf("%-40s %10s %12.1f %12.1f %7.2f\n", "median over the files", "", flexMedian, inPlaceMedian,
                flexMedian > 0 ? inPlaceMedian / flexMedian : 0.0);
    // Reading the sum here makes the scans' results count, so the compiler has to keep them.
    if (tokens == 0) std::printf("no tokens\n");
}

int run(int argc, char** argv) {
    std::size_t generatedCount = 0;
    std::size_t windows = 20;
    std::uint64_t seed = 1;
    std::size_t timedRuns = 0;
    bool quiet = false;
    std::vector<std::filesystem::path> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last matches none of the branches for it and ends
        // in the usage message. Where there is a value, ++i steps over it, so it is not taken for
        // a path.
        const bool hasValue = i + 1 < argc;
        if (arg == "--generated" && hasValue) {
            generatedCount = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--seed" && hasValue) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--windows" && hasValue) {
            windows = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--time" && hasValue) {
            timedRuns = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr,
                         "usage: scan_compare [--generated N] [--seed S] [--windows N] [--quiet] PATH...\n"
                         "       scan_compare --time RUNS PATH...\n");
            return 2;
        } else {
            paths.emplace_back(arg);
        }
    }

    // One generator supplies the windows first and the generated texts after them. Repeating a
    // generated text therefore takes the same paths, contents and window count as well as the same
    // seed.
    Random random(seed);
    Totals totals;
    std::size_t files = 0;
    std::vector<std::pair<std::string, std::string>> timed;
    for (const auto& path : paths) {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        // The error_code form does not throw for a path that does not exist: the path counts as a
        // single file, and readFile() then reports it.
        if (std::filesystem::is_directory(path, error)) {
            for (const auto& entry : std::filesystem::directory_iterator(path, error))
                if (entry.is_regular_file()) found.push_back(entry.path());
            // Directory entries come in an unspecified order. Sorting them gives each file the
            // same random windows on every run.
            std::sort(found.begin(), found.end());
        } else {
            found.push_back(path);
        }
        for (const auto& file : found) {
            std::string content;
            if (!readFile(file, content)) {
                std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
                return 2;
            }
            ++files;
            // With --time the files are gathered first and timed together after the loop; neither
            // they nor any generated texts are compared.
            if (timedRuns > 0) {
                timed.emplace_back(file.string(), std::move(content));
                continue;
            }
            if (!compareFile(file.string(), content, windows, random, totals, quiet)) return 1;
        }
    }
    if (timedRuns > 0) {
        timeScanners(timed, timedRuns);
        return 0;
    }
    for (std::size_t i = 0; i < generatedCount; ++i) {
        const std::string text = generated(random);
        if (!compare("generated text " + std::to_string(i) + " (seed " + std::to_string(seed) + ")",
                     text.c_str(), totals, quiet)) {
            // Prints the std::string itself, so a NUL shows as \x00 and the part behind it, which
            // the scanners did not see, is included.
            std::printf("  the whole text: %s\n", printable(text).c_str());
            return 1;
        }
    }
    std::printf("identical: %zu texts (%zu files, %zu generated), %zu tokens, %zu bytes\n", totals.texts,
                files, generatedCount, totals.tokens, totals.bytes);
    return 0;
}

}  // namespace
}  // namespace cssfilter

int main(int argc, char** argv) {
    return cssfilter::run(argc, argv);
}
