// ImportExplain: the observer behind `cssfilter import --explain`. It listens
// to one import (the parse, the scanner's skips, each record and every
// property a conversion reads) and reports what the import dropped or left
// unused, with byte offsets into the parsed 8-bit text.
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "cssread/parse_actions.h"
#include "import/import_observer.h"
#include "vocab/keywords.h"

namespace cssfilter::tool {

class ImportExplain final : public ImportObserver, public ParseObserver, public ScanListener {
  public:
    // Half-open byte range [start, end) of the parsed text.
    struct Span {
        std::size_t start;
        std::size_t end;
    };
    struct UnknownName {
        std::size_t offset;  // of the name
        std::string name;
        std::string value;
    };
    struct UnreadDeclaration {
        std::string property;  // its name as written when it is unknown
        std::string value;
    };
    // A range dropped by error recovery and the declarations made for it
    // that the drops destroyed.
    struct DroppedRule {
        Span span;
        std::size_t declarations;
    };
    struct RecordReport {
        std::string name;
        bool contextual;  // only its marker block is made; nothing is converted
        std::vector<UnreadDeclaration> unread;
    };

    // ImportObserver
    ParseObserver* parseObserver() override { return this; }
    void parsing(const char* text) override { text_ = text; }
    void parsed(const StyleSheet& sheet, int result) override;
    void recordStarted(const Selector& selector) override;
    void propertyRead(PropertyId property) override;
    void recordFinished(const BorrowedDeclarationList* collected) override;

    // ParseObserver
    void reduced(int rule) override;
    void scanning(const Scanner& scanner) override { scanner_ = &scanner; }
    ScanListener* scanListener() override { return this; }
    void unknownProperty(const char* name, const Declaration* declaration) override;
    void valuelessDeclaration(const char* name) override;
    void declarationsDiscarded(std::size_t count) override;

    // ScanListener
    void unmatchedByte(std::size_t offset, char byte) override;
    void atRuleSkipped(std::size_t start, std::size_t end) override;

    // What was seen, in source order (records in the order they were made).
    const std::string& text() const { return text_; }
    bool parseSeen() const { return parseSeen_; }
    int parseResult() const { return parseResult_; }
    // The ranges dropped by error recovery, from the first byte of the broken
    // rule (blanks and comments before it not counted) to the end of the last
    // token the recovery dropped, each with the declarations it destroyed.
    std::vector<DroppedRule> droppedRules() const;
    const std::vector<Span>& skippedAtRules() const { return skippedAtRules_; }
    const std::vector<UnknownName>& unknownNames() const { return unknownNames_; }
    // Declarations dropped because their value kept no text (offset of the name).
    const std::vector<UnknownName>& valuelessDeclarations() const { return valueless_; }
    // Unmatched bytes, adjacent ones joined into one run.
    const std::vector<Span>& skippedByteRuns() const { return byteRuns_; }
    const std::vector<RecordReport>& records() const { return records_; }

    // The printable report.
    std::string report() const;

  private:
    // Where blanks and comments after `offset` end (not beyond `limit`).
    std::size_t skipBlanks(std::size_t offset, std::size_t limit) const;
    std::string excerpt(Span span) const;

    std::string text_;
    const Scanner* scanner_ = nullptr;
    const StyleSheet* sheet_ = nullptr;
    bool parseSeen_ = false;
    int parseResult_ = 0;

    std::size_t itemEnd_ = 0;  // end of the last completed top-level item
    bool inErrorRun_ = false;  // no item completed since the last syntax error
    std::vector<DroppedRule> errorRuns_;
    std::vector<Span> skippedAtRules_;
    std::size_t nameOffset_ = 0;  // of the last property name reduced
    std::vector<UnknownName> unknownNames_;
    std::vector<UnknownName> valueless_;
    std::unordered_map<const Declaration*, std::string> unknownNameOf_;
    std::vector<Span> byteRuns_;

    std::vector<RecordReport> records_;
    std::bitset<kPropertyCount + 1> read_;
};

}  // namespace cssfilter::tool
