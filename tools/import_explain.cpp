/*
 * Gathers what one import drops or leaves unused and renders it as text or JSON. parsing() must
 * come first, since it stores the text and line starts that offsets are resolved against. Parser
 * and scanner events then fill errorRuns_ and found_, and the record calls add declarations whose
 * property was never marked as read. Causes are not decided during the import: findings()
 * classifies everything afterwards, and report() and json() both build on its list.
 */
#include "import_explain.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "cssread/grammar_rules.h"
#include "model/selector.h"
#include "model/style_sheet.h"

namespace cssfilter::tool {

namespace {

using Json = nlohmann::ordered_json;

// excerpt() applies this to the text it produces, json() to the bytes it takes from the source.
constexpr std::size_t kExcerptBytes = 60;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Half-open, like the spans themselves: the end is the offset after the last byte, so [4, 9)
// covers five bytes.
std::string spanText(ImportExplain::Span span) {
    return "[" + std::to_string(span.start) + ", " + std::to_string(span.end) + ")";
}

// Where the scanner stands: selectors, a property name, a value.
Region regionOf(ScanContext context) {
    // Contexts not named here count as a value, so a new ScanContext that is not part of a value
    // needs its own case.
    switch (context) {
        case ScanContext::TopLevel:
        case ScanContext::AfterIdentifier:
            return Region::selector;
        case ScanContext::PropertyName:
            return Region::propertyName;
        case ScanContext::InComment:
        case ScanContext::SkipAtRule:
            return Region::any;
        default:
            return Region::value;
    }
}

// These strings are the "kind" of each JSON finding, so changing one changes the output that
// readers of the JSON match on.
const char* kindKey(FindingKind kind) {
    switch (kind) {
        case FindingKind::droppedRule:
            return "dropped-rule";
        case FindingKind::skippedAtRule:
            return "skipped-at-rule";
        case FindingKind::unknownProperty:
            return "unknown-property";
        case FindingKind::valuelessDeclaration:
            return "valueless-declaration";
        case FindingKind::skippedBytes:
            return "skipped-bytes";
        case FindingKind::unreadDeclaration:
            return "unread-declaration";
        case FindingKind::functionValue:
            return "function-value";
    }
    return "";
}

std::string trimmed(std::string_view text) {
    std::size_t start = 0, end = text.size();
    while (start < end && isBlank(text[start])) ++start;
    while (end > start && isBlank(text[end - 1])) --end;
    return std::string(text.substr(start, end - start));
}

ImportExplain::Finding finding(FindingKind kind, ImportExplain::Span span, Region region,
                               std::string name = {}, std::string value = {}) {
    // Fields not passed in keep their initial values. The cause in particular is filled in later,
    // by droppedRule() or findings(), and must be set before a finding is printed.
    ImportExplain::Finding made{};
    made.kind = kind;
    made.span = span;
    made.region = region;
    made.name = std::move(name);
    made.value = std::move(value);
    return made;
}

// Edits (insert, delete, replace, swap of neighbours) from one name to the
// other, ASCII case ignored.
std::size_t editDistance(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // d[i][j] is the distance between the first i characters of a and the first j of b. The first
    // row and column are pure inserts or deletes, which is why they hold 0, 1, 2 and so on.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t replace = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + replace});
            // Two neighbours in swapped order cost one edit instead of two. For "colro" and
            // "color" the last two letters cross, so d[5][5] becomes d[3][3] + 1 = 1, where
            // replacing both would give 2.
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1])) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// The known property an unknown name is most likely a misspelling of: at
// most two edits away (one for short names); empty when none is.
std::string closestPropertyName(std::string_view name) {
    // Names with a leading hyphen, such as vendor-prefixed ones, get no suggestion.
    if (name.empty() || name[0] == '-') return {};
    // In a name of four letters or fewer, two edits would change half of it or more and match
    // unrelated properties.
    const std::size_t allowed = name.size() <= 4 ? 1 : 2;
    std::string best;
    // Starting one above the allowance lets the single strict comparison below do two jobs: it
    // rejects names too far away, and on a tie it keeps the property with the lowest id.
    std::size_t bestDistance = allowed + 1;
    for (int id = 1; id <= kPropertyCount; ++id) {
        const char* known = propertyNameOf(static_cast<PropertyId>(id));
        if (known == nullptr) continue;
        const std::size_t distance = editDistance(name, known);
        if (distance < bestDistance) {
            best = known;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

// Keeps both a copy and the caller's pointer: offsets and excerpts use the copy, while
// noteFunctionValue() compares addresses with the pointer. The text must be non-null and end in a
// zero byte. Earlier findings are not cleared here, so one object describes one import.
void ImportExplain::parsing(const char* text) {
    text_ = text;
    parsedText_ = text;
    lineStarts_.assign(1, 0);
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] == '\n') lineStarts_.push_back(i + 1);
    }
}

// The sheet is kept by pointer, not copied. It must stay alive until the last recordFinished(),
// which may collect declarations from it.
void ImportExplain::parsed(const StyleSheet& sheet, int result) {
    sheet_ = &sheet;
    parseSeen_ = true;
    parseResult_ = result;
}

void ImportExplain::reduced(int rule) {
    if (scanner_ == nullptr) return;
    if (rule >= grammarRule::firstPropertyName && rule <= grammarRule::lastPropertyName) {
        // unknownProperty() and valuelessDeclaration() are given the name but no position, so the
        // start of the name token is remembered here for them. It has to be set before either is
        // called for that declaration.
        nameOffset_ = scanner_->tokenStart();
    } else if (rule == grammarRule::sheetError) {
        // The look-ahead that caused the error is dropped with everything
        // shifted since the last item; errors in a row make one range, whose
        // first error names the token.
        const std::size_t end = scanner_->tokenEnd();
        if (inErrorRun_ && !errorRuns_.empty()) {
            errorRuns_.back().span.end = std::max(errorRuns_.back().span.end, end);
        } else {
            // The range starts where the last good item ended, not at the token. In "a{x:1}
            // b>c{y:2}" the first rule ends at 6; an error found at the ">" gives the range [6, 9)
            // and the token [8, 9), and further errors move only the end of the range. The max
            // keeps the end from falling before the start.
            errorRuns_.push_back({{itemEnd_, std::max(itemEnd_, end)}, {scanner_->tokenStart(), end}, 0});
        }
        inErrorRun_ = true;
    } else if (rule >= grammarRule::sheetCommentOpen && rule <= grammarRule::sheetCommentClose) {
        // Reduced with the item's last token current (no look-ahead read).
        itemEnd_ = scanner_->tokenEnd();
        inErrorRun_ = false;
    }
}

void ImportExplain::unknownProperty(const char* name, const Declaration* declaration) {
    const std::string value = declaration != nullptr ? std::string(declaration->valueText()) : std::string();
    found_.push_back(finding(FindingKind::unknownProperty,
                             {nameOffset_, nameOffset_ + std::char_traits<char>::length(name)},
                             Region::propertyName, name, value));
    // A standard property is spelled correctly and merely lacking in the dialect, so a suggestion
    // would mislead.
    if (!isStandardProperty(name)) found_.back().suggestion = closestPropertyName(name);
    // Lets recordFinished() print the name as written when propertyNameOf() has none for the
    // declaration. The key is the declaration's address, so it must be the same object that is
    // collected later.
    if (declaration != nullptr) unknownNameOf_[declaration] = name;
}

void ImportExplain::valuelessDeclaration(const char* name) {
    found_.push_back(finding(FindingKind::valuelessDeclaration,
                             {nameOffset_, nameOffset_ + std::char_traits<char>::length(name)},
                             Region::propertyName, name));
}

// Told right after the error's reduction, so the run it belongs to is the last.
void ImportExplain::declarationsDiscarded(std::size_t count) {
    if (!errorRuns_.empty()) errorRuns_.back().declarations += count;
}

// Groups single skipped bytes into runs, so that one construct gives one finding. A run can only
// grow while it is the last entry of found_; any other finding in between, or a change of region,
// starts a new one.
void ImportExplain::unmatchedByte(std::size_t offset, char byte) {
    const Region region = scanner_ != nullptr ? regionOf(scanner_->context()) : Region::any;
    Finding* last =
        found_.empty() || found_.back().kind != FindingKind::skippedBytes ? nullptr : &found_.back();
    // Adjacent bytes make one run; so do the bytes of one attribute selector
    // with the name between them.
    const bool joins = last != nullptr && last->region == region &&
                       (last->span.end == offset || (inAttribute_ && region == Region::selector));
    // If the scanner skips "[" at 1 and "=" at 6 in "a[href=x]", the bytes are not adjacent, but
    // inAttribute_ joins them and the run becomes [1, 7).
    if (joins) {
        last->span.end = offset + 1;
    } else {
        found_.push_back(finding(FindingKind::skippedBytes, {offset, offset + 1}, region));
        // Cleared before the byte itself is looked at, so a new run that opens with "[" sets it
        // again just below.
        inAttribute_ = false;
    }
    if (region == Region::selector && byte == '[') inAttribute_ = true;
    if (byte == ']') inAttribute_ = false;
}

// Moving itemEnd_ past the at-rule keeps a rule dropped after it from including the at-rule in its
// range.
void ImportExplain::atRuleSkipped(std::size_t start, std::size_t end) {
    found_.push_back(finding(FindingKind::skippedAtRule, {start, end}, Region::atRule));
    // A skipped at-rule stands between items like an item of its own.
    itemEnd_ = std::max(itemEnd_, end);
    inErrorRun_ = false;
}

void ImportExplain::recordStarted(const Selector& selector) {
    // The marks belong to one record. Left in place, a property read for the previous record would
    // hide the same property left unread in this one, so this call must come before the record's
    // propertyRead() calls.
    read_.reset();
    ++records_;
    recordName_ = selector.text();
    recordContextual_ = selector.kind() == SelectorKind::Contextual;
}

void ImportExplain::propertyRead(PropertyId property) {
    // Ids outside the table have no bit to set and are ignored.
    if (property >= 0 && property <= kPropertyCount) read_.set(static_cast<std::size_t>(property));
}

void ImportExplain::recordFinished(const BorrowedDeclarationList* collected) {
    if (records_ == 0) return;
    BorrowedDeclarationList contextualDeclarations;
    // A null list means the caller collected nothing itself; the declarations are then looked up
    // in the sheet under the record's name. The local list is declared outside the branch because
    // collected points to it throughout the loop.
    if (collected == nullptr) {
        if (sheet_ == nullptr) return;
        contextualDeclarations = sheet_->collectDeclarations(recordName_);
        collected = &contextualDeclarations;
    }
    for (const Declaration* declaration : *collected) {
        if (declaration == nullptr) continue;
        // Done before the test for read properties, so a function value is reported even when a
        // conversion read the property. If none did, the declaration gives two findings, one of
        // each kind.
        noteFunctionValue(*declaration);
        const PropertyId id = declaration->propertyId();
        // The range is tested first because the bit may be looked up only for an id in the table.
        // Declarations with another id go on to be reported as unread.
        if (id > 0 && id <= kPropertyCount && read_.test(static_cast<std::size_t>(id))) continue;
        std::string name;
        if (const char* known = propertyNameOf(id)) {
            name = known;
        } else {
            // Without a table name, the name noted during the parse is used, and failing that the
            // bare number, as in "(property 0)".
            const auto unknown = unknownNameOf_.find(declaration);
            name =
                unknown != unknownNameOf_.end() ? unknown->second : "(property " + std::to_string(id) + ")";
        }
        // The span stays empty because no position is known for a collected declaration; report()
        // and json() therefore give no position for this kind.
        found_.push_back(finding(FindingKind::unreadDeclaration, {},
                                 recordContextual_ ? Region::contextualRecord : Region::any, name,
                                 std::string(declaration->valueText())));
        found_.back().record = recordName_;
    }
}

// A value that is a function's name alone: the parse keeps the first term of
// a value, so of "calc(1pt + 2pt)" only "calc" is left, which no conversion
// can use. Reported where the value lies in the text.
void ImportExplain::noteFunctionValue(const Declaration& declaration) {
    static constexpr std::string_view kFunctions[] = {"attr",
                                                      "calc",
                                                      "clamp",
                                                      "env",
                                                      "hsl",
                                                      "hsla",
                                                      "max",
                                                      "min",
                                                      "rgba",
                                                      "var",
                                                      "linear-gradient",
                                                      "radial-gradient"};
    const std::string_view value = declaration.valueText();
    if (std::find(std::begin(kFunctions), std::end(kFunctions), value) == std::end(kFunctions)) return;
    // The same declaration may be collected for more than one record. Only the first is reported,
    // under that record's name.
    if (!functionValues_.insert(&declaration).second) return;
    // Finds the offset from the value's address, which works only when the value points into the
    // buffer given to parsing(). With that buffer at 1000 and "calc" at 1020, the span is [20,
    // 24). The addresses are compared as integers because ordering pointers into unrelated memory
    // is not defined. A value stored elsewhere gets the span [0, 0).
    const auto at = reinterpret_cast<std::uintptr_t>(value.data());
    const auto base = reinterpret_cast<std::uintptr_t>(parsedText_);
    const bool inText = parsedText_ != nullptr && at >= base && at - base + value.size() <= text_.size();
    const std::size_t offset = inText ? at - base : 0;
    const char* name = propertyNameOf(declaration.propertyId());
    found_.push_back(finding(FindingKind::functionValue, {offset, inText ? offset + value.size() : 0},
                             Region::value, name != nullptr ? name : "", std::string(value)));
    found_.back().record = recordName_;
}

std::size_t ImportExplain::skipBlanks(std::size_t offset, std::size_t limit) const {
    limit = std::min(limit, text_.size());
    while (offset < limit) {
        if (isBlank(text_[offset])) {
            ++offset;
        } else if (text_.compare(offset, 2, "/*") == 0) {
            const std::size_t close = text_.find("*/", offset + 2);
            offset = close == std::string::npos ? limit : std::min(limit, close + 2);
        } else {
            break;
        }
    }
    return offset;
}

std::string ImportExplain::text(Span span) const {
    const std::size_t start = std::min(span.start, text_.size());
    // Both ends are clamped so the length cannot wrap: a span beyond the text or with its end
    // before its start gives an empty string.
    return text_.substr(start, std::min(span.end, text_.size()) - std::min(start, span.end));
}

// The rule from its first byte (blanks and comments before it not counted),
// where its error lies, and its cause from the token and the text before it.
ImportExplain::Finding ImportExplain::droppedRule(const ErrorRun& run) const {
    Finding rule = finding(FindingKind::droppedRule, {skipBlanks(run.span.start, run.span.end), run.span.end},
                           Region::selector);
    rule.token = run.token;
    rule.declarations = run.declarations;
    // Held between the start of the rule and the end of the text, so that both substrings below
    // begin at a valid offset.
    const std::size_t tokenStart = std::max(rule.span.start, std::min(run.token.start, text_.size()));
    const std::string_view head =
        std::string_view(text_).substr(rule.span.start, tokenStart - rule.span.start);
    std::string_view before = head;
    std::string_view token = std::string_view(text_).substr(tokenStart, run.token.end - tokenStart);
    // A brace before the token means the error lies among the declarations; without one it lies in
    // the selector, the region set above. For "a{color:red;width:1+2}" with the error at "+", the
    // brace is at 1 and the last semicolon at 11, so before is "width:1", the region is the value
    // and the name is "width".
    const std::size_t brace = head.rfind('{');
    if (brace != std::string_view::npos) {
        const std::size_t semicolon = head.rfind(';');
        const std::size_t declaration =
            (semicolon != std::string_view::npos && semicolon > brace ? semicolon : brace) + 1;
        before = head.substr(declaration);
        const std::size_t colon = before.find(':');
        if (colon != std::string_view::npos) {
            rule.region = Region::value;
            rule.name = trimmed(before.substr(0, colon));
        } else {
            // The property name as written, from the token on.
            rule.region = Region::propertyName;
            // The error token may be only a part of what was written as the name, so it is widened
            // to the next delimiter or the end of the text.
            const std::size_t nameEnd = text_.find_first_of(":;{}", tokenStart);
            token = std::string_view(text_).substr(
                tokenStart, (nameEnd == std::string::npos ? text_.size() : nameEnd) - tokenStart);
        }
    }
    // A token without bytes is classified as empty text, the case report() prints as the end of
    // the text. The cause is kept as a pointer, so classifyFinding() must return an entry that
    // outlives the finding.
    rule.cause =
        &classifyFinding(rule.kind, rule.region, run.token.end > run.token.start ? token : "", before);
    return rule;
}

// Builds the list anew on each call and leaves found_ unchanged. Dropped rules come first, then
// one kind after another, each in the order it was found; report() relies on that order to group
// unread declarations by record.
std::vector<ImportExplain::Finding> ImportExplain::findings() const {
    std::vector<Finding> all;
    for (const ErrorRun& run : errorRuns_) all.push_back(droppedRule(run));
    for (const FindingKind kind :
         {FindingKind::skippedAtRule, FindingKind::unknownProperty, FindingKind::valuelessDeclaration,
          FindingKind::skippedBytes, FindingKind::functionValue, FindingKind::unreadDeclaration}) {
        for (const Finding& finding : found_) {
            if (finding.kind != kind) continue;
            all.push_back(finding);
            // This reference holds only until the next push_back, which may move the vector's
            // elements.
            Finding& added = all.back();
            // Skipped bytes are classified with the name they stand before
            // (":hover", "::before").
            std::string token = added.name;
            if (kind == FindingKind::skippedAtRule) token = text(added.span);
            if (kind == FindingKind::functionValue) token = added.value;
            if (kind == FindingKind::skippedBytes) {
                // In "a:hover{" the skipped byte is the colon, [1, 2). The search stops at the
                // brace at 7, so the token is ":hover" while the finding's span still covers the
                // colon alone.
                const std::size_t nameEnd = text_.find_first_not_of(
                    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_:", added.span.end);
                token = text({added.span.start, nameEnd == std::string::npos ? text_.size() : nameEnd});
            }
            added.cause = &classifyFinding(kind, added.region, token, "");
        }
    }
    return all;
}

std::pair<std::size_t, std::size_t> ImportExplain::lineColumn(std::size_t offset) const {
    const auto line = static_cast<std::size_t>(
        std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) - lineStarts_.begin());
    return {line, offset - lineStarts_[line - 1] + 1};
}

std::string ImportExplain::position(std::size_t offset) const {
    const auto [line, column] = lineColumn(offset);
    return std::to_string(line) + ":" + std::to_string(column);
}

Json ImportExplain::positionJson(std::size_t offset) const {
    // The offset stays counted from 0, while line and column count from 1.
    const auto [line, column] = lineColumn(offset);
    return {{"offset", offset}, {"line", line}, {"column", column}};
}

// Up to kExcerptBytes of the range, on one line: blanks become one space,
// other control and non-ASCII bytes \xNN.
std::string ImportExplain::excerpt(Span span) const {
    const std::size_t end = std::min(span.end, text_.size());
    std::string out;
    bool blank = false;
    std::size_t at = std::min(span.start, end);
    // The limit is tested before each byte, so an escape of four characters begun at 59 ends at
    // 63. The quotes and the dots are not counted.
    for (; at < end && out.size() < kExcerptBytes; ++at) {
        const auto c = static_cast<unsigned char>(text_[at]);
        if (isBlank(static_cast<char>(c))) {
            if (!blank) out += ' ';
            blank = true;
            continue;
        }
        blank = false;
        if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    // Bytes left over mean the limit stopped the loop, not the end of the range.
    if (at < end) out += "...";
    return "\"" + out + "\"";
}

// Prints one section per kind, each with its count even when that is zero, and all of them from a
// single findings() list, so the counts, lines and summary agree.
std::string ImportExplain::report() const {
    std::string out = "explain: " + std::to_string(text_.size()) + " bytes parsed, " +
                      std::to_string(lineStarts_.size()) + " lines";
    if (!parseSeen_) {
        out += "; the text was not parsed (unusable input)\n";
        return out;
    }
    // A failed parse does not end the report: what was found up to the failure is still listed
    // below.
    if (parseResult_ != 0) {
        out += "; the parse failed (" +
               std::string(parseResult_ == 2 ? "its stacks were exhausted" : "it was aborted") +
               "), so the import fails";
    }
    out += "\n";

    const std::vector<Finding> all = findings();
    const auto count = [&](FindingKind kind) {
        return std::count_if(all.begin(), all.end(), [&](const Finding& f) { return f.kind == kind; });
    };
    const auto where = [&](const Finding& f) {
        return "  " + position(f.span.start) + " " + spanText(f.span) + " ";
    };
    const auto because = [](const Finding& f) { return " (" + std::string(f.cause->key) + ")"; };

    std::size_t discarded = 0;
    // Only dropped rules carry a count of declarations, so summing over every finding needs no
    // test of the kind.
    for (const Finding& f : all) discarded += f.declarations;
    out += "dropped by error recovery: " + std::to_string(count(FindingKind::droppedRule)) +
           ", declarations discarded with them: " + std::to_string(discarded) + "\n";
    for (const Finding& f : all) {
        if (f.kind != FindingKind::droppedRule) continue;
        out += where(f) + excerpt(f.span) + " (declarations discarded: " + std::to_string(f.declarations) +
               ")\n";
        out += "    at " + position(f.token.start) + " " +
               (f.token.end > f.token.start ? excerpt(f.token) : std::string("the end of the text")) +
               (f.region == Region::value ? " in the value of " + f.name : std::string()) + ": " +
               f.cause->what + because(f) + "\n";
        out += "    expected: " + std::string(f.cause->expected) + "\n";
    }

    out += "unknown at-rules skipped: " + std::to_string(count(FindingKind::skippedAtRule)) + "\n";
    for (const Finding& f : all) {
        if (f.kind == FindingKind::skippedAtRule) out += where(f) + excerpt(f.span) + because(f) + "\n";
    }
    out += "unknown property names: " + std::to_string(count(FindingKind::unknownProperty)) + "\n";
    for (const Finding& f : all) {
        if (f.kind != FindingKind::unknownProperty) continue;
        out += where(f) + f.name + ": " + f.value + because(f) +
               (f.suggestion.empty() ? "" : " did you mean " + f.suggestion + "?") + "\n";
    }
    out += "declarations dropped, their value kept no text: " +
           std::to_string(count(FindingKind::valuelessDeclaration)) + "\n";
    for (const Finding& f : all) {
        if (f.kind == FindingKind::valuelessDeclaration) out += where(f) + f.name + because(f) + "\n";
    }

    std::size_t skippedBytes = 0;
    for (const Finding& f : all) {
        if (f.kind == FindingKind::skippedBytes) skippedBytes += f.span.end - f.span.start;
    }
    out += "bytes the scanner skipped: " + std::to_string(skippedBytes) + " in " +
           std::to_string(count(FindingKind::skippedBytes)) + " runs\n";
    for (const Finding& f : all) {
        if (f.kind == FindingKind::skippedBytes) out += where(f) + excerpt(f.span) + because(f) + "\n";
    }

    out += "values the dialect reads as a function's name alone: " +
           std::to_string(count(FindingKind::functionValue)) + "\n";
    for (const Finding& f : all) {
        if (f.kind == FindingKind::functionValue) {
            out += where(f) + f.record + ": " + f.name + ": " + f.value + "(...)" + because(f) + "\n";
        }
    }

    // Unread declarations, one line per record.
    std::size_t unreadRecords = 0;
    // Collected apart because the heading, which must be printed first, needs the number of
    // records, known only after the loop.
    std::string unreadLines;
    const Finding* previous = nullptr;
    for (const Finding& f : all) {
        if (f.kind != FindingKind::unreadDeclaration) continue;
        // Neighbouring findings with the same record name share a line. A new name closes the line
        // before it, and the last line is closed after the loop.
        if (previous == nullptr || previous->record != f.record) {
            ++unreadRecords;
            unreadLines +=
                (previous != nullptr ? "\n  " : "  ") + f.record +
                (f.region == Region::contextualRecord ? " (contextual: only its marker is made)" : "") + ":";
        }
        unreadLines += " " + f.name + ": " + f.value + ";";
        previous = &f;
    }
    if (previous != nullptr) unreadLines += "\n";
    out += "declarations no conversion read: " + std::to_string(count(FindingKind::unreadDeclaration)) +
           " in " + std::to_string(unreadRecords) + " of " + std::to_string(records_) + " records\n";
    out += unreadLines;

    // The summary: every cause found, most frequent first.
    std::map<const Cause*, std::size_t> byCause;
    for (const Finding& f : all) ++byCause[f.cause];
    std::vector<std::pair<const Cause*, std::size_t>> ranked(byCause.begin(), byCause.end());
    // The map is ordered by address, which can differ from run to run. Sorting by count and then
    // by key makes the output repeatable: counts of 3 for "b", 5 for "c" and 3 for "a" come out as
    // c, a, b. One key is made a std::string so that the text is compared, not the pointers.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : std::string(a.first->key) < b.first->key;
    });
    out += "summary by cause: " + std::to_string(all.size()) + " findings\n";
    for (const auto& [cause, n] : ranked) {
        char line[32];
        // Five is the least width, not the most: even a count of 20 digits with its four spaces
        // fits the buffer.
        std::snprintf(line, sizeof line, "  %5zu  ", n);
        out += line + std::string(cause->key) + ": " + cause->what + "\n";
    }
    return out;
}

Json ImportExplain::json() const {
    Json out = {{"bytes", text_.size()},
                {"lines", lineStarts_.size()},
                {"parsed", parseSeen_},
                {"parseResult", parseResult_},
                {"records", records_}};
    const std::vector<Finding> all = findings();
    Json list = Json::array();
    std::map<const Cause*, std::size_t> byCause;
    for (const Finding& f : all) {
        ++byCause[f.cause];
        Json item = {{"kind", kindKey(f.kind)}};
        if (f.kind != FindingKind::unreadDeclaration) {
            item["start"] = positionJson(f.span.start);
            item["end"] = positionJson(f.span.end);
            // These are the source bytes as they stand, without the folded blanks and escapes of
            // excerpt(), cut after kExcerptBytes.
            item["excerpt"] = text(Span{f.span.start, std::min(f.span.end, f.span.start + kExcerptBytes)});
        }
        if (f.kind == FindingKind::droppedRule) {
            item["token"] = {{"text", text(f.token)},
                             {"start", positionJson(f.token.start)},
                             {"end", positionJson(f.token.end)}};
            item["declarationsDiscarded"] = f.declarations;
        }
        if (!f.name.empty()) item["property"] = f.name;
        if (f.kind == FindingKind::unknownProperty || f.kind == FindingKind::unreadDeclaration ||
            f.kind == FindingKind::functionValue) {
            item["value"] = f.value;
        }
        if (f.kind == FindingKind::unreadDeclaration || f.kind == FindingKind::functionValue) {
            item["record"] = f.record;
        }
        item["cause"] = f.cause->key;
        item["what"] = f.cause->what;
        item["expected"] = f.cause->expected;
        list.push_back(std::move(item));
    }
    out["findings"] = std::move(list);
    Json summary = Json::array();
    // Follows the order of the cause table, not the frequency order of report(). Entries are
    // matched by address, so this works because the findings point into the same table. Causes
    // with no finding are left out.
    for (const Cause* cause = causesBegin(); cause != causesEnd(); ++cause) {
        const auto found = byCause.find(cause);
        if (found != byCause.end()) {
            summary.push_back({{"cause", cause->key}, {"what", cause->what}, {"count", found->second}});
        }
    }
    out["summary"] = std::move(summary);
    return out;
}

}  // namespace cssfilter::tool
