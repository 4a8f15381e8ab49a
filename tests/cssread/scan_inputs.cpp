/*
 * Builds text that makes a scanner look far ahead and then fall back. longRuns() holds pairs of an
 * opening and a unit, which longRunText() stretches to a wanted size, while randomSheet() strings
 * together pieces of kFragments chosen by next(). The generator's only state is the caller's
 * variable: passing it on gives fresh sheets, and starting again from the same value repeats them.
 */
#include "cssread/scan_inputs.h"

#include <iterator>

namespace cssfilter::test {

const std::vector<LongRun>& longRuns() {
    // Built on the first call and kept until the program ends, so callers may hold the reference
    // and the pointers in it.
    static const std::vector<LongRun> runs = {
        {"url( outside blocks", "", "url("},
        {"url( after an identifier", "a", "url(url("},
        {"url( in a value", "p{color:", "url("},
        {"url( with escapes in background", "p{background:", "url(\\)a\\ "},
        {"url( in list-style", "p{list-style:", "url(x"},
        {"url( with a far closing", "p{color:", "url(a\t"},
        {"digits in border", "p{border:", "1"},
        {"decimals in border", "p{border:-", "12.5"},
        {"digits in font", "p{font:", "9"},
        {"digits in font-size", "p{font-size:", "0"},
        {"digits in background", "p{background:", "7"},
        {"digits in rgb( in border", "p{border:rgb(", "1"},
        {"digits and a unit that fails", "p{border:", "1111111111px1"},
        {"unclosed comments", "", "/*"},
        {"unclosed comment stars", "p{color:/*", "*"},
        {"unterminated strings", "p{color:", "\"a\\\"'"},
        {"strings in a skipped at-rule", "@media ", "\"\\'"},
        {"escapes", "", "\\"},
        {"hex escapes", "a", "\\41"},
        {"unicode ranges", "p{unicode-range:", "u+0"},
        {"important without its word", "p{color:", "! "},
        {"rgb( without its end", "p{color:", "rgb( 1 ,"},
        {"comment openers in html", "", "<!-"},
    };
    return runs;
}

std::string longRunText(const LongRun& run, std::size_t size) {
    std::string text = run.opening;
    // Whole units are added, so the text can overshoot: a 9-byte opening with a 13-byte unit and
    // size 2048 ends at 9 + 157 * 13 = 2050 bytes. The unit must not be empty, or the loop would
    // not end.
    const std::string unit = run.unit;
    while (text.size() < size) text += unit;
    return text;
}

namespace {

// The pieces the rules are made of: openings of every context, the starts of
// long look-aheads and what ends them, numbers, units, quotes, escapes.
const char* const kFragments[] = {
    "url(",       "URL(",        "rgb(",        "(",      ")",       "\\)",  "\\",      "\\\"",
    "\\'",        "\"",          "'",           " ",      "\t",      "\n",   "\r",      "{",
    "}",          ":",           ";",           ",",      "/",       "/*",   "*/",      "*",
    "!",          "important",   "0",           "1",      "7",       "100",  "12345",   ".",
    "-",          "%",           "px",          "em",     "ex",      "pt",   "a",       "b",
    "x",          "u+",          "#",           "#abc",   "#123456", "\xe9", "\x80",    "@media ",
    "@import",    "@fontdef",    "<!--",        "-->",    ":link",   "+",    "border:", "font:",
    "font-size:", "background:", "list-style:", "color:", "margin:", "p",    "normal",  "bold",
    "medium",     "solid",       "none",        "\\41",   "\x01",
};

std::uint64_t next(std::uint64_t& state) {
    // Unsigned arithmetic wraps modulo 2^64 by definition, which keeps the sequence the same on
    // every platform. The low bits of such a generator repeat after short periods, so the shift
    // below drops them and returns the upper 31.
    state = state * 6364136223846793005u + 1442695040888963407u;
    return state >> 33;
}

}  // namespace

std::string randomSheet(std::uint64_t& state, int fragments) {
    std::string text;
    // Gives 0 to `fragments` inclusive, so an empty sheet is possible; `fragments` must not be
    // negative.
    const int count = static_cast<int>(next(state) % static_cast<std::uint64_t>(fragments + 1));
    for (int i = 0; i < count; ++i) {
        // One draw serves two choices: the low three bits decide on a run, the rest select the
        // fragment. A pick of 16 starts a run (16 % 8 is 0) of fragment 2, "rgb(", repeated 2 to
        // 41 times. The extra draw for the length happens only for runs, and changing that would
        // change every later sheet from the same state.
        const std::uint64_t pick = next(state);
        // A run of one fragment now and then: long enough to look far ahead.
        const int repeat = pick % 8 == 0 ? static_cast<int>(next(state) % 40) + 2 : 1;
        const char* fragment = kFragments[(pick >> 3) % std::size(kFragments)];
        for (int r = 0; r < repeat; ++r) text += fragment;
    }
    return text;
}

}  // namespace cssfilter::test
