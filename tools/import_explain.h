// ImportExplain: the observer behind `cssfilter import --explain`. It listens
// to one import (the parse, the scanner's skips, each record and every
// property a conversion reads) and reports what the import dropped or left
// unused: byte offsets into the parsed 8-bit text with line:column, for each
// dropped rule the token at which the error was found, and for every finding
// its cause (explain_causes.h), with a summary by cause.
#pragma once

#include <bitset>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cssread/parse_actions.h"
#include "explain_causes.h"
#include "import/import_observer.h"
#include "vocab/keywords.h"

namespace cssfilter::tool {

class ImportExplain final : public ImportObserver, public ParseObserver, public ScanListener {
  public:
    // Half-open byte range [start, end) of the parsed text.
    struct Span {
        std::size_t start = 0;
        std::size_t end = 0;
    };
    // One thing the import dropped or left unused.
    struct Finding {
        FindingKind kind;
        Span span;           // the rule, at-rule, property name or bytes; empty for an unread declaration
        Span token;          // a dropped rule: the token at which its error was found (empty at the end)
        Region region;       // where it lies
        std::string name;    // the property's name, where there is one
        std::string value;   // its value, where there is one
        std::string record;  // an unread declaration: the record it was collected for
        std::size_t declarations = 0;  // a dropped rule: the declarations it destroyed
        std::string suggestion;        // an unknown property: the known name it is closest to, if any
        const Cause* cause = nullptr;
    };

    // ImportObserver
    ParseObserver* parseObserver() override { return this; }
    void parsing(const char* text) override;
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

    // What was seen: every finding, each with its cause, in the report's
    // order (kinds in FindingKind order, each in source order).
    std::vector<Finding> findings() const;

    // The printable report, and the same as JSON (tools/README.md gives its
    // schema).
    std::string report() const;
    nlohmann::ordered_json json() const;

  private:
    struct ErrorRun {
        Span span;
        Span token;  // of the run's first error
        std::size_t declarations = 0;
    };
    // The line and column of an offset (both from 1; columns count bytes of
    // the parsed text), and the two forms the report prints: line:column,
    // and a JSON object with the offset.
    std::pair<std::size_t, std::size_t> lineColumn(std::size_t offset) const;
    std::string position(std::size_t offset) const;
    nlohmann::ordered_json positionJson(std::size_t offset) const;
    // Where blanks and comments after `offset` end (not beyond `limit`).
    std::size_t skipBlanks(std::size_t offset, std::size_t limit) const;
    std::string excerpt(Span span) const;
    std::string text(Span span) const;
    Finding droppedRule(const ErrorRun& run) const;
    void noteFunctionValue(const Declaration& declaration);

    std::string text_;
    const char* parsedText_ = nullptr;  // the import's own text: declaration values may lie in it
    std::unordered_set<const Declaration*> functionValues_;  // reported once, however many records take them
    std::vector<std::size_t> lineStarts_;
    const Scanner* scanner_ = nullptr;
    const StyleSheet* sheet_ = nullptr;
    bool parseSeen_ = false;
    int parseResult_ = 0;

    std::size_t itemEnd_ = 0;  // end of the last completed top-level item
    bool inErrorRun_ = false;  // no item completed since the last syntax error
    std::vector<ErrorRun> errorRuns_;
    std::size_t nameOffset_ = 0;  // of the last property name reduced
    std::unordered_map<const Declaration*, std::string> unknownNameOf_;
    bool inAttribute_ = false;    // a skipped '[' in a selector, its ']' not yet skipped
    std::vector<Finding> found_;  // every finding but the dropped rules, in the order seen

    std::size_t records_ = 0;
    std::string recordName_;
    bool recordContextual_ = false;
    std::bitset<kPropertyCount + 1> read_;
};

}  // namespace cssfilter::tool
