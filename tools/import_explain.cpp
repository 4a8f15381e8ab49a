/*
 * Collects what happens while a style sheet is parsed and converted, then turns it into a text
 * report of what was lost. Parse events come first and share a little state: the offset of the
 * latest property name, the end of the last complete item and whether an error run is open. Each
 * record is then bracketed by recordStarted and recordFinished, with propertyRead between them
 * marking what a conversion used. The report formats the stored spans and names, quoting source
 * text through excerpt.
 */
#include "import_explain.h"

#include <algorithm>
#include <cstdio>

#include "cssread/grammar_rules.h"
#include "model/selector.h"
#include "model/style_sheet.h"

namespace cssfilter::tool {

namespace {

constexpr std::size_t kExcerptBytes = 60;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string spanText(ImportExplain::Span span) {
    return "[" + std::to_string(span.start) + ", " + std::to_string(span.end) + ")";
}

}  // namespace

// Only the sheet's address is kept, so the sheet must stay alive until the last recordFinished
// call that passes null.
void ImportExplain::parsed(const StyleSheet& sheet, int result) {
    sheet_ = &sheet;
    parseSeen_ = true;
    parseResult_ = result;
}

void ImportExplain::reduced(int rule) {
    if (scanner_ == nullptr) return;
    if (rule >= grammarRule::firstPropertyName && rule <= grammarRule::lastPropertyName) {
        // unknownProperty and valuelessDeclaration receive no offset of their own and store this
        // one, so it has to be taken while the name is still the current token.
        nameOffset_ = scanner_->tokenStart();
    } else if (rule == grammarRule::sheetError) {
        // The look-ahead that caused the error is dropped with everything
        // shifted since the last item; errors in a row make one range.
        const std::size_t end = scanner_->tokenEnd();
        if (inErrorRun_ && !errorRuns_.empty()) {
            errorRuns_.back().span.end = std::max(errorRuns_.back().span.end, end);
        } else {
            // With the last item ending at 40 and the error token at 55, the run is [40, 55);
            // another error ending at 70 widens it to [40, 70). The max keeps the end from falling
            // before the start.
            errorRuns_.push_back({{itemEnd_, std::max(itemEnd_, end)}, 0});
        }
        inErrorRun_ = true;
    } else if (rule >= grammarRule::sheetCommentOpen && rule <= grammarRule::sheetCommentClose) {
        // Reduced with the item's last token current (no look-ahead read).
        itemEnd_ = scanner_->tokenEnd();
        inErrorRun_ = false;
    }
}

void ImportExplain::unknownProperty(const char* name, const Declaration* declaration) {
    unknownNames_.push_back(
        {nameOffset_, name, declaration != nullptr ? std::string(declaration->valueText()) : std::string()});
    // Keyed by the declaration's address, so that recordFinished can recover the name as written
    // when the property id has none.
    if (declaration != nullptr) unknownNameOf_[declaration] = name;
}

void ImportExplain::valuelessDeclaration(const char* name) {
    valueless_.push_back({nameOffset_, name, ""});
}

// Told right after the error's reduction, so the run it belongs to is the last.
void ImportExplain::declarationsDiscarded(std::size_t count) {
    if (!errorRuns_.empty()) errorRuns_.back().declarations += count;
}

void ImportExplain::unmatchedByte(std::size_t offset, char) {
    // Bytes arrive one at a time, and neighbours are merged: offsets 7, 8 and 9 give [7, 10),
    // while 12 then opens a new run.
    if (!byteRuns_.empty() && byteRuns_.back().end == offset) {
        byteRuns_.back().end = offset + 1;
    } else {
        byteRuns_.push_back({offset, offset + 1});
    }
}

void ImportExplain::atRuleSkipped(std::size_t start, std::size_t end) {
    skippedAtRules_.push_back({start, end});
    // A skipped at-rule stands between items like an item of its own.
    itemEnd_ = std::max(itemEnd_, end);
    // An error after the at-rule starts its own range instead of stretching the previous one
    // across it.
    inErrorRun_ = false;
}

void ImportExplain::recordStarted(const Selector& selector) {
    // Marks left from the previous record would hide declarations that this one leaves unread.
    read_.reset();
    const bool contextual = selector.kind() == SelectorKind::Contextual;
    records_.push_back({selector.text(), contextual, {}});
}

void ImportExplain::propertyRead(PropertyId property) {
    if (property >= 0 && property <= kPropertyCount) read_.set(static_cast<std::size_t>(property));
}

void ImportExplain::recordFinished(const BorrowedDeclarationList* collected) {
    if (records_.empty()) return;
    RecordReport& record = records_.back();
    // Declared outside the branch because collected may point to it throughout the loop below.
    BorrowedDeclarationList contextualDeclarations;
    if (collected == nullptr) {
        if (sheet_ == nullptr) return;
        contextualDeclarations = sheet_->collectDeclarations(record.name);
        collected = &contextualDeclarations;
    }
    for (const Declaration* declaration : *collected) {
        if (declaration == nullptr) continue;
        const PropertyId id = declaration->propertyId();
        // Id 0 is never treated as read, even if propertyRead marked it, so such declarations are
        // always listed.
        if (id > 0 && id <= kPropertyCount && read_.test(static_cast<std::size_t>(id))) continue;
        std::string name;
        if (const char* known = propertyNameOf(id)) {
            name = known;
        } else {
            const auto unknown = unknownNameOf_.find(declaration);
            name =
                unknown != unknownNameOf_.end() ? unknown->second : "(property " + std::to_string(id) + ")";
        }
        record.unread.push_back({name, std::string(declaration->valueText())});
    }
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

std::vector<ImportExplain::DroppedRule> ImportExplain::droppedRules() const {
    std::vector<DroppedRule> dropped;
    for (const DroppedRule& run : errorRuns_) {
        // Only the start moves, past blanks and comments; a run holding nothing else becomes an
        // empty span but still counts as one dropped range.
        dropped.push_back({{skipBlanks(run.span.start, run.span.end), run.span.end}, run.declarations});
    }
    return dropped;
}

// Up to kExcerptBytes of the range, on one line: blanks become one space,
// other control and non-ASCII bytes \xNN.
std::string ImportExplain::excerpt(Span span) const {
    const std::size_t end = std::min(span.end, text_.size());
    std::string out;
    bool blank = false;
    std::size_t at = std::min(span.start, end);
    // The limit applies to the output and is tested before each byte, so an escape can overshoot
    // it: 59 characters plus a four-character escape make 63.
    for (; at < end && out.size() < kExcerptBytes; ++at) {
        const auto c = static_cast<unsigned char>(text_[at]);
        if (isBlank(static_cast<char>(c))) {
            if (!blank) out += ' ';
            blank = true;
            continue;
        }
        blank = false;
        // The unsigned type matters here: byte 0xE9 compares as 233 and prints as \xE9, where a
        // signed char would be negative.
        if (c < 0x20 || c >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (at < end) out += "...";
    return "\"" + out + "\"";
}

std::string ImportExplain::report() const {
    std::string out = "explain: " + std::to_string(text_.size()) + " bytes parsed";
    if (!parseSeen_) {
        out += "; the text was not parsed (unusable input)\n";
        return out;
    }
    if (parseResult_ != 0) {
        // Result 2 means exhausted stacks, and other nonzero results are reported as aborted. The
        // sections below still follow, showing what was gathered before the failure.
        out += "; the parse failed (" +
               std::string(parseResult_ == 2 ? "its stacks were exhausted" : "it was aborted") +
               "), so the import fails";
    }
    out += "\n";

    const std::vector<DroppedRule> dropped = droppedRules();
    std::size_t discarded = 0;
    for (const DroppedRule& rule : dropped) discarded += rule.declarations;
    out += "dropped by error recovery: " + std::to_string(dropped.size()) +
           ", declarations discarded with them: " + std::to_string(discarded) + "\n";
    for (const DroppedRule& rule : dropped) {
        out += "  " + spanText(rule.span) + " " + excerpt(rule.span) +
               " (declarations discarded: " + std::to_string(rule.declarations) + ")\n";
    }

    out += "unknown at-rules skipped: " + std::to_string(skippedAtRules_.size()) + "\n";
    for (const Span& span : skippedAtRules_) out += "  " + spanText(span) + " " + excerpt(span) + "\n";

    out += "unknown property names: " + std::to_string(unknownNames_.size()) + "\n";
    for (const UnknownName& unknown : unknownNames_) {
        out += "  at " + std::to_string(unknown.offset) + " " + unknown.name + ": " + unknown.value + "\n";
    }

    out += "declarations dropped, their value kept no text: " + std::to_string(valueless_.size()) + "\n";
    for (const UnknownName& declaration : valueless_) {
        out += "  at " + std::to_string(declaration.offset) + " " + declaration.name + "\n";
    }

    std::size_t skippedBytes = 0;
    // Spans are half-open, so [7, 10) adds 3 bytes.
    for (const Span& run : byteRuns_) skippedBytes += run.end - run.start;
    out += "bytes the scanner skipped: " + std::to_string(skippedBytes) + " in " +
           std::to_string(byteRuns_.size()) + " runs\n";
    for (const Span& run : byteRuns_) out += "  " + spanText(run) + " " + excerpt(run) + "\n";

    std::size_t unreadCount = 0;
    std::size_t unreadRecords = 0;
    // Built separately because the heading with the totals has to precede these lines, and the
    // totals are known only after the loop.
    std::string unreadLines;
    for (const RecordReport& record : records_) {
        // Fully read records get no line but still count in the total of records.
        if (record.unread.empty()) continue;
        ++unreadRecords;
        unreadCount += record.unread.size();
        unreadLines +=
            "  " + record.name + (record.contextual ? " (contextual: only its marker is made)" : "") + ":";
        for (const UnreadDeclaration& declaration : record.unread) {
            unreadLines += " " + declaration.property + ": " + declaration.value + ";";
        }
        unreadLines += "\n";
    }
    out += "declarations no conversion read: " + std::to_string(unreadCount) + " in " +
           std::to_string(unreadRecords) + " of " + std::to_string(records_.size()) + " records\n";
    out += unreadLines;
    return out;
}

}  // namespace cssfilter::tool
