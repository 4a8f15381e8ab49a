/*
 * Turns one finding about a style sheet (its kind, its region, the token and the text before it)
 * into a cause: a key and two texts, one saying what was met and one what the dialect takes in its
 * place. classifyFinding settles two cases by direct tests, then walks kRules from the top and
 * takes the first row that matches. A row holds a cause's key, which causeNamed looks up in
 * kCauses. The tables are constants fixed at compile time, so calls share no changing state and
 * need no order. causesBegin and causesEnd give callers the whole cause table.
 */
#include "explain_causes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>

namespace cssfilter::tool {

namespace {

// Rows are found by key, so their order does not matter to the lookup, with one exception: the
// last row is also what causeNamed returns for a key it does not find. A row added after
// "not-converted" would take over that role. Two keys, "unclosed" and "standard-property", appear
// in no row of kRules; classifyFinding names them itself, so renaming them means changing that
// function too.
constexpr Cause kCauses[] = {
    {"child-combinator", "a child combinator '>' (its bytes skipped: read as a descendant selector)",
     "a blank between elements: the dialect knows only descendant selectors"},
    {"sibling-combinator",
     "a sibling combinator '+' or '~' (its bytes skipped: read as a descendant selector)",
     "a blank between elements: the dialect knows only descendant selectors"},
    {"pseudo-class",
     "a pseudo-class the dialect does not know (its ':' skipped: read as a descendant element)",
     ":link, :visited, :active, :first-line or :first-letter"},
    {"pseudo-element", "a pseudo-element written with '::' (one ':' skipped)",
     ":first-line, :first-letter or :before, with one colon"},
    {"pseudo-class-argument",
     "the argument of a functional pseudo-class such as :not() or :nth-child() (its parentheses skipped)",
     ":link, :visited, :active, :first-line or :first-letter, without an argument"},
    {"attribute-selector", "an attribute selector [...] (its brackets skipped: read as descendant elements)",
     "an element, a class or an id: the dialect has no attribute selectors"},
    {"compound-selector", "more than one class (or a class after an id) on one element",
     "one class per element: '{' or ',' after the class"},
    {"universal-selector", "a '*' joined to another selector", "'*' alone, or an element name"},
    {"selector-syntax", "a selector the dialect cannot read", "an element name, .class, #id, ',' or '{'"},
    {"vendor-property", "a vendor-prefixed property (-webkit-, -moz-, -ms-, -o-)",
     "a standard property name: the leading '-' is not a name character in the dialect"},
    {"custom-property", "a custom property (--name)", "a standard property name: no custom properties"},
    {"property-hack", "a property name hack (*zoom, _height)", "a property name: letters, digits and '-'"},
    {"standard-property", "a standard CSS property the dialect does not have",
     "a property the filter converts: the declaration is kept but nothing reads it"},
    {"unknown-property", "a property name the filter does not know (a misspelling?)",
     "a property the filter converts"},
    {"var-function", "a var() value", "a plain value: no var()"},
    {"calc-function", "a calc() value", "a plain length: no calc()"},
    {"other-function", "a function value other than rgb() and url()",
     "a keyword, a number with a unit, a colour or url()"},
    {"important-shorthand", "!important on a shorthand that does not take it",
     "the shorthand's values without !important (margin, padding, border-width, font)"},
    {"unit", "a unit the dialect does not know (rem, vw, vh, ch, ...): its bytes skipped",
     "pt, pc, in, cm, mm, px, em, ex or %"},
    {"shorthand-value", "a value the shorthand does not take",
     "the shorthand's own value forms: lengths or percentages (margin, padding, border-width), "
     "a size and a family (font)"},
    {"value-syntax", "a value the dialect cannot read",
     "keywords, numbers with units, colours, strings or url()"},
    {"unitless-number", "a number without a unit: the declaration keeps no text",
     "a number with a unit (1.5em, not 1.5), or a keyword"},
    {"declaration-syntax", "a declaration the dialect cannot read", "name: value; or the rule's closing '}'"},
    {"unclosed", "a rule not closed before the end of the text", "the rule's closing '}'"},
    {"media-rule", "@media (the at-rule and the rules inside it skipped)", "rules outside any @media"},
    {"keyframes-rule", "@keyframes (skipped)", "no animations: the dialect has no @keyframes"},
    {"font-face-rule", "@font-face (skipped)", "@import or @fontdef"},
    {"supports-rule", "@supports (the at-rule and the rules inside it skipped)",
     "rules outside any @supports"},
    {"charset-rule", "@charset (skipped)", "no @charset: the byte-order mark gives the encoding"},
    {"other-at-rule", "an at-rule the dialect does not know (skipped)", "@import or @fontdef"},
    {"skipped-bytes", "bytes no token takes (skipped)", "CSS the dialect reads"},
    {"contextual-record", "a contextual selector's declarations: only its marker record is made",
     "a simple selector, whose declarations are converted"},
    {"not-converted", "a declaration no conversion reads", "a property the record's conversion reads"},
};

// `token` and `before` match when they contain the texts given ("" always
// matches); `tokenStart` when the token starts with it.
struct CauseRule {
    // Compared for equality: there is no value here that stands for several kinds, so a cause that
    // fits two kinds needs a row under both, as "property-hack" has for droppedRule and
    // skippedBytes.
    FindingKind kind;
    // Region::any makes the row fit whatever region the finding has. It is a wildcard on the row's
    // side: a finding whose own region is Region::any is matched by Region::any rows and not by a
    // row for, say, Region::value.
    Region region;
    // The three patterns must hold together for the row to match. Use "" for a pattern that does
    // not matter, not a null pointer: the helpers read the characters without a null check.
    const char* tokenStart;
    // Found anywhere in the token, its start included. With "@-" as the start and "keyframes"
    // here, "@-webkit-keyframes" is matched while "@-moz-document" is not.
    const char* tokenContains;
    // Found anywhere in the preceding text, not just right before the token. For a token "." the
    // row with "." here fits when an earlier class stands in that text, as in ".a.b".
    const char* beforeContains;
    // A key of kCauses, spelt exactly as there. It is resolved at run time, so the compiler does
    // not notice a misspelt one; the finding would then be shown under the last cause of that
    // table.
    const char* cause;
};

// The first matching row wins, so within a kind narrow rows must stand above wide ones. "--" comes
// before "-", or custom properties would be reported as vendor ones; "::" comes before ":" for the
// same reason; "var(" and "calc(" come before "(". A row with three empty patterns ends the search
// for its kind and region, so a new row belongs above it. Example: a dropped rule in a value with
// "margin: 1rem" before the token gives "unit", because the "rem" row stands above the "margin:"
// row.
constexpr CauseRule kRules[] = {
    // Dropped rules: the token at the error and what came before it.
    {FindingKind::droppedRule, Region::selector, ".", "", ".", "compound-selector"},
    {FindingKind::droppedRule, Region::selector, ".", "", "#", "compound-selector"},
    {FindingKind::droppedRule, Region::selector, "#", "", "", "compound-selector"},
    {FindingKind::droppedRule, Region::selector, "\"", "", "[", "attribute-selector"},
    {FindingKind::droppedRule, Region::selector, "'", "", "[", "attribute-selector"},
    {FindingKind::droppedRule, Region::selector, "*", "", "", "universal-selector"},
    {FindingKind::droppedRule, Region::selector, "", "", "*", "universal-selector"},
    {FindingKind::droppedRule, Region::selector, "", "", "", "selector-syntax"},
    {FindingKind::droppedRule, Region::propertyName, "--", "", "", "custom-property"},
    {FindingKind::droppedRule, Region::propertyName, "", "", "--", "custom-property"},
    {FindingKind::droppedRule, Region::propertyName, "-", "", "", "vendor-property"},
    {FindingKind::droppedRule, Region::propertyName, "", "", "-", "vendor-property"},
    {FindingKind::droppedRule, Region::propertyName, "*", "", "", "property-hack"},
    {FindingKind::droppedRule, Region::propertyName, "_", "", "", "property-hack"},
    {FindingKind::droppedRule, Region::propertyName, "", "", "", "declaration-syntax"},
    {FindingKind::droppedRule, Region::value, "", "", "var(", "var-function"},
    {FindingKind::droppedRule, Region::value, "", "", "calc(", "calc-function"},
    {FindingKind::droppedRule, Region::value, "", "", "(", "other-function"},
    {FindingKind::droppedRule, Region::value, "", "(", "", "other-function"},
    {FindingKind::droppedRule, Region::value, "!", "", "", "important-shorthand"},
    {FindingKind::droppedRule, Region::value, "", "", "rem", "unit"},
    {FindingKind::droppedRule, Region::value, "", "", "vw", "unit"},
    {FindingKind::droppedRule, Region::value, "", "", "vh", "unit"},
    {FindingKind::droppedRule, Region::value, "", "", "margin:", "shorthand-value"},
    {FindingKind::droppedRule, Region::value, "", "", "padding:", "shorthand-value"},
    {FindingKind::droppedRule, Region::value, "", "", "border:", "shorthand-value"},
    {FindingKind::droppedRule, Region::value, "", "", "border-width:", "shorthand-value"},
    {FindingKind::droppedRule, Region::value, "", "", "font:", "shorthand-value"},
    {FindingKind::droppedRule, Region::value, "", "", "background:", "shorthand-value"},
    {FindingKind::droppedRule, Region::value, "", "", "list-style:", "shorthand-value"},
    {FindingKind::droppedRule, Region::value, "", "", "", "value-syntax"},
    // Skipped bytes: what they are, where the scanner stood.
    {FindingKind::skippedBytes, Region::selector, ">", "", "", "child-combinator"},
    {FindingKind::skippedBytes, Region::selector, "+", "", "", "sibling-combinator"},
    {FindingKind::skippedBytes, Region::selector, "~", "", "", "sibling-combinator"},
    {FindingKind::skippedBytes, Region::selector, "[", "", "", "attribute-selector"},
    {FindingKind::skippedBytes, Region::selector, "::", "", "", "pseudo-element"},
    {FindingKind::skippedBytes, Region::selector, ":", "", "", "pseudo-class"},
    {FindingKind::skippedBytes, Region::selector, "(", "", "", "pseudo-class-argument"},
    {FindingKind::skippedBytes, Region::selector, ")", "", "", "pseudo-class-argument"},
    {FindingKind::skippedBytes, Region::propertyName, "*", "", "", "property-hack"},
    {FindingKind::skippedBytes, Region::propertyName, "_", "", "", "property-hack"},
    {FindingKind::skippedBytes, Region::value, "", "rem", "", "unit"},
    {FindingKind::skippedBytes, Region::value, "", "vw", "", "unit"},
    {FindingKind::skippedBytes, Region::value, "", "vh", "", "unit"},
    {FindingKind::skippedBytes, Region::value, "", "ch", "", "unit"},
    {FindingKind::skippedBytes, Region::value, "", "vmin", "", "unit"},
    {FindingKind::skippedBytes, Region::value, "", "vmax", "", "unit"},
    {FindingKind::skippedBytes, Region::value, "", "deg", "", "unit"},
    {FindingKind::skippedBytes, Region::value, "", "ms", "", "unit"},
    {FindingKind::skippedBytes, Region::value, "!", "", "", "important-shorthand"},
    {FindingKind::skippedBytes, Region::value, "(", "", "", "other-function"},
    {FindingKind::skippedBytes, Region::value, ")", "", "", "other-function"},
    {FindingKind::skippedBytes, Region::value, "=", "", "", "other-function"},
    {FindingKind::skippedBytes, Region::value, "", "", "", "value-syntax"},
    {FindingKind::skippedBytes, Region::any, "", "", "", "skipped-bytes"},
    // Skipped at-rules, by name.
    {FindingKind::skippedAtRule, Region::any, "@media", "", "", "media-rule"},
    {FindingKind::skippedAtRule, Region::any, "@keyframes", "", "", "keyframes-rule"},
    {FindingKind::skippedAtRule, Region::any, "@-", "keyframes", "", "keyframes-rule"},
    {FindingKind::skippedAtRule, Region::any, "@font-face", "", "", "font-face-rule"},
    {FindingKind::skippedAtRule, Region::any, "@supports", "", "", "supports-rule"},
    {FindingKind::skippedAtRule, Region::any, "@charset", "", "", "charset-rule"},
    {FindingKind::skippedAtRule, Region::any, "", "", "", "other-at-rule"},
    // Property names: vendor and custom ones, by spelling.
    {FindingKind::unknownProperty, Region::any, "--", "", "", "custom-property"},
    {FindingKind::unknownProperty, Region::any, "-", "", "", "vendor-property"},
    {FindingKind::unknownProperty, Region::any, "", "", "", "unknown-property"},
    {FindingKind::valuelessDeclaration, Region::any, "--", "", "", "custom-property"},
    {FindingKind::valuelessDeclaration, Region::any, "", "", "", "unitless-number"},
    {FindingKind::functionValue, Region::any, "var", "", "", "var-function"},
    {FindingKind::functionValue, Region::any, "calc", "", "", "calc-function"},
    {FindingKind::functionValue, Region::any, "", "", "", "other-function"},
    {FindingKind::unreadDeclaration, Region::contextualRecord, "", "", "", "contextual-record"},
    {FindingKind::unreadDeclaration, Region::any, "--", "", "", "custom-property"},
    {FindingKind::unreadDeclaration, Region::any, "", "", "", "not-converted"},
};

// Standard CSS properties beyond the dialect's own, sorted (one row of the
// table per line would be 226 lines: kept packed).
// clang-format off
constexpr std::string_view kStandardProperties[] = {
    "align-content", "align-items", "align-self", "all", "animation", "animation-delay", "animation-direction",
    "animation-duration", "animation-fill-mode", "animation-iteration-count", "animation-name",
    "animation-play-state", "animation-timing-function", "appearance", "aspect-ratio", "backdrop-filter",
    "backface-visibility", "background-blend-mode", "background-clip", "background-origin", "background-size",
    "block-size", "border-block", "border-block-end", "border-block-start", "border-bottom-left-radius",
    "border-bottom-right-radius", "border-collapse", "border-image", "border-image-outset", "border-image-repeat",
    "border-image-slice", "border-image-source", "border-image-width", "border-inline", "border-inline-end",
    "border-inline-start", "border-radius", "border-spacing", "border-top-left-radius", "border-top-right-radius",
    "bottom", "box-decoration-break", "box-shadow", "box-sizing", "break-after", "break-before", "break-inside",
    "caption-side", "caret-color", "clip", "clip-path", "color-adjust", "color-scheme", "column-count",
    "column-fill", "column-gap", "column-rule", "column-rule-color", "column-rule-style", "column-rule-width",
    "column-span", "column-width", "columns", "contain", "content", "counter-increment", "counter-reset", "cursor",
    "direction", "empty-cells", "fill", "filter", "flex", "flex-basis", "flex-direction", "flex-flow", "flex-grow",
    "flex-shrink", "flex-wrap", "float", "font-display", "font-feature-settings", "font-kerning",
    "font-optical-sizing", "font-size-adjust", "font-smoothing", "font-stretch", "font-synthesis",
    "font-variant-caps", "font-variant-ligatures", "font-variant-numeric", "font-variation-settings", "gap", "grid",
    "grid-area", "grid-auto-columns", "grid-auto-flow", "grid-auto-rows", "grid-column", "grid-column-end",
    "grid-column-gap", "grid-column-start", "grid-gap", "grid-row", "grid-row-end", "grid-row-gap", "grid-row-start",
    "grid-template", "grid-template-areas", "grid-template-columns", "grid-template-rows", "hanging-punctuation",
    "height", "hyphens", "image-rendering", "inline-size", "inset", "isolation", "justify-content", "justify-items",
    "justify-self", "left", "letter-spacing", "line-break", "list-style-image", "margin-block", "margin-block-end",
    "margin-block-start", "margin-inline", "margin-inline-end", "margin-inline-start", "mask", "mask-image",
    "max-height", "max-width", "min-height", "min-width", "mix-blend-mode", "object-fit", "object-position",
    "opacity", "order", "orphans", "outline", "outline-color", "outline-offset", "outline-style", "outline-width",
    "overflow", "overflow-anchor", "overflow-wrap", "overflow-x", "overflow-y", "overscroll-behavior",
    "padding-block", "padding-inline", "page-break-after", "page-break-before", "page-break-inside", "perspective",
    "perspective-origin", "place-content", "place-items", "place-self", "pointer-events", "position", "quotes",
    "resize", "right", "rotate", "row-gap", "scale", "scroll-behavior", "scroll-margin", "scroll-padding",
    "scroll-snap-align", "scroll-snap-type", "scrollbar-color", "scrollbar-width", "shape-outside", "speak",
    "stroke", "stroke-width", "tab-size", "table-layout", "text-align-last", "text-decoration-color",
    "text-decoration-line", "text-decoration-skip-ink", "text-decoration-style", "text-decoration-thickness",
    "text-emphasis", "text-justify", "text-orientation", "text-overflow", "text-rendering", "text-shadow",
    "text-size-adjust", "text-underline-offset", "text-underline-position", "top", "touch-action", "transform",
    "transform-origin", "transform-style", "transition", "transition-delay", "transition-duration",
    "transition-property", "transition-timing-function", "translate", "unicode-bidi", "user-select",
    "vertical-align", "visibility", "white-space", "widows", "width", "will-change", "word-break", "word-spacing",
    "word-wrap", "writing-mode", "z-index", "zoom"
};
// clang-format on

constexpr bool sortedNames() {
    // Starts at 1 because each name is compared with the one before it; neighbours in order are
    // enough to prove the whole array in order.
    for (std::size_t i = 1; i < std::size(kStandardProperties); ++i) {
        // Strictly less, so a name entered twice fails as well. The order is by character code,
        // where '-' comes before the letters and a prefix before its extensions: "column-width"
        // precedes "columns", and "flex" precedes "flex-basis".
        if (!(kStandardProperties[i - 1] < kStandardProperties[i])) return false;
    }
    return true;
}
// Checked while compiling, so a name put in the wrong place stops the build. Without it the binary
// search could miss names that are in the list, and their declarations would be reported as
// "unknown-property" instead of "standard-property".
static_assert(sortedNames(), "kStandardProperties must be sorted for the binary search");

// Case counts in this search and in startsWith: the patterns of kRules are compared with the text
// character for character.
bool contains(std::string_view text, const char* part) {
    // An empty part would be found at position 0 anyway; testing for it first just spares the
    // search for the many rows that leave a pattern open.
    return *part == '\0' || text.find(part) != std::string_view::npos;
}

bool startsWith(std::string_view text, const char* part) {
    // substr cuts the count down to what the text has, so a token shorter than the pattern is no
    // error: ":" tested against "::" compares ":" with "::" and fails. An empty pattern compares
    // two empty views and matches.
    return text.substr(0, std::strlen(part)) == part;
}

// Compares the key with the rows from the top, by content and not by pointer. The reference
// returned is to an element of a static table, so callers may keep it.
const Cause& causeNamed(const char* key) {
    for (const Cause& cause : kCauses) {
        if (std::strcmp(cause.key, key) == 0) return cause;
    }
    // Reached for a key that no row has. Returning the last row keeps the result a valid
    // reference, so callers have no failure to handle.
    return kCauses[std::size(kCauses) - 1];
}

}  // namespace

// True just for the names listed above, which leave out the properties the dialect has itself:
// "color" and "margin" give false though they are standard CSS. An empty name gives false too.
bool isStandardProperty(std::string_view name) {
    // A copy, since the view's characters cannot be changed; it has to live until the search below
    // is done, which reads it through a view.
    std::string lower(name);
    // The list is in lower case and the search is exact, so "Z-INDEX" must become "z-index" to be
    // found. Only A to Z are changed, whatever the locale; other bytes stay as they are.
    for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return std::binary_search(std::begin(kStandardProperties), std::end(kStandardProperties),
                              std::string_view(lower));
}

// Gives a cause for whatever input it gets. Example: an unknown property "-webkit-transition" is
// not in the standard list, does not start with "--", does start with "-", and so becomes
// "vendor-property"; "transition" is caught by the list before the rules are tried.
const Cause& classifyFinding(FindingKind kind, Region region, std::string_view token,
                             std::string_view before) {
    // A rule the end of the text cut off: no token at its error.
    if (kind == FindingKind::droppedRule && token.empty()) return causeNamed("unclosed");
    // Known to CSS, unknown to the dialect: no pattern tells that, the list does.
    if (kind == FindingKind::unknownProperty && isStandardProperty(token))
        return causeNamed("standard-property");
    // A plain walk from the top, since the order of the rows is what decides between several that
    // fit.
    for (const CauseRule& rule : kRules) {
        if (rule.kind != kind) continue;
        // Passes a row that is open to every region or names this one exactly. So an unread
        // declaration in a contextual record stops at the contextualRecord row, while one
        // elsewhere passes it by and goes on to the Region::any rows.
        if (rule.region != Region::any && rule.region != region) continue;
        if (startsWith(token, rule.tokenStart) && contains(token, rule.tokenContains) &&
            contains(before, rule.beforeContains)) {
            return causeNamed(rule.cause);
        }
    }
    // The kinds in the table other than droppedRule end in a Region::any row with empty patterns
    // and so do not get here. A dropped rule does when its region is not selector, propertyName or
    // value, and so would a kind that has no rows.
    return causeNamed("skipped-bytes");
}

// The table is local to this source file, so other code walks it through this pointer and
// causesEnd, in the order of the rows; a cause added to the table is included without further
// change.
const Cause* causesBegin() {
    return std::begin(kCauses);
}

// One past the last cause: a bound to compare with, not an entry to read.
const Cause* causesEnd() {
    return std::end(kCauses);
}

}  // namespace cssfilter::tool
