// Helpers for the import tests: style sheets built straight through the
// model factory, and the conversion of one style into a record that is
// compared through its printable dump.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "import/record_image.h"
#include "model/style_sheet.h"

namespace cssfilter::test {

// (property name, value text); the name is looked up as the parser does.
using Declarations = std::vector<std::pair<std::string, std::string>>;

// A style sheet assembled rule by rule. A selector text with blanks becomes
// a contextual selector of simple ones.
class SheetBuilder {
  public:
    SheetBuilder& rule(const std::vector<std::string>& selectors, const Declarations& declarations);
    StyleSheet& sheet() { return sheet_; }

  private:
    StyleSheet sheet_;
};

// A record as the import starts it (fixed part, name), collecting what the
// conversions append.
class TestRecord final : public RecordSink {
  public:
    explicit TestRecord(const std::string& name);
    RecordImage& recordImage() override { return image_; }
    void appendToRecord(const std::uint8_t* bytes, std::size_t length) override;
    // The whole record: fixed part, name, extension blocks.
    std::vector<std::uint8_t> bytes() const;

  private:
    RecordImage image_;
    std::vector<std::uint8_t> tail_;  // the name and everything appended after it
};

// Converts the style `name` of `sheet` into a fresh record and returns its
// dump, each line without its indent, and without the first line (name,
// kind, sizes) when `withHeader` is false.
std::string convertedDump(StyleSheet& sheet, const std::string& name, bool withHeader = false);

// The dump of the one style "s" with these declarations, as above.
std::string convertedDump(const Declarations& declarations, bool withHeader = false);

// One conversion case: the declarations of the style "s" and its dump.
struct ConversionRow {
    Declarations declarations;
    std::string expected;
};

// Checks every row's dump (with the first line when `withHeader`); a failure
// names the row's index and its declarations.
void runRows(const std::vector<ConversionRow>& rows, bool withHeader = false);

// Conversion cases kept as text, in tests/import/cases: each case is a line
// "== name: value; name: value" (the declarations of the style "s"; a bare
// "==" gives none) followed by its expected dump, one field or block per
// line, compared with the header line when the dump starts with it ("s"
// kind ...). Blank lines and lines starting with "#" are comments. Checks
// every case of the file `name`; a failure names the file and the case's line.
void runCaseFile(const std::string& name);

}  // namespace cssfilter::test
