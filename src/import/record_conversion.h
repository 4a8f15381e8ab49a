// CssToRecordConversion: turns the cascaded style of one selector text into the
// fields of the record being built and the extension blocks behind its name.
//
// One object serves one style sheet and one record sink; convertStyle runs
// the whole conversion of one style. The steps are public so that each can
// be exercised on its own once a style has been selected with selectStyle.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/record_image.h"
#include "model/declaration.h"
#include "vocab/keywords.h"

namespace cssfilter {

class StyleSheet;

// Sides in the order every per-side conversion walks them; a side is an
// index into the per-side arrays and tables.
enum Side : std::size_t { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };
constexpr std::size_t kSideCount = 4;

// True when a per-side table has one row per side, row i for side i, so
// that a Side indexes it.
template <typename Row, std::size_t N>
constexpr bool indexedBySide(const Row (&rows)[N]) {
    if (N != kSideCount) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].side != i) return false;
    }
    return true;
}

// Per-side border widths gathered from the collected declarations.
struct BorderCollection {
    // Twips per side: -1 not given, 0 given without a visible line, above 0
    // a visible line of that width.
    std::array<std::int32_t, kSideCount> width{-1, -1, -1, -1};
    std::uint32_t minWidth = 0;   // smallest visible width, 0 when none is visible
    std::uint16_t sideFlags = 0;  // borderFlags: visible sides and one line-style bit
    bool given = false;           // at least one side is not -1
};

// Per-side paddings gathered from the collected declarations.
struct PaddingCollection {
    std::array<std::int32_t, kSideCount> padding{-1, -1, -1, -1};  // twips, -1 not given
    bool given = false;
};

// Told of each property a conversion reads for the current style, so that a
// diagnostic can name the declarations no conversion used. The filter itself
// converts without one.
class ConversionReadObserver {
  public:
    virtual void propertyRead(PropertyId property) = 0;

  protected:
    ~ConversionReadObserver() = default;
};

// Reads the border properties of `declarations` in order, later ones
// overriding earlier ones side by side. A null list gives the empty result.
// The observer (may be null) is told of each border declaration read.
BorderCollection collectBorders(const BorrowedDeclarationList* declarations,
                                ConversionReadObserver* observer = nullptr);

// Reads padding-top/right/bottom/left in order; a value that is not in an
// absolute unit resets its side to -1. A null list gives the empty result.
// The observer (may be null) is told of each padding declaration read.
PaddingCollection collectPadding(const BorrowedDeclarationList* declarations,
                                 ConversionReadObserver* observer = nullptr);

class CssToRecordConversion {
  public:
    CssToRecordConversion(StyleSheet& sheet, RecordSink& sink) : sheet_(sheet), sink_(sink) {}

    // The whole conversion of the style named `selectorText` into the record
    // being built: classification, box, paragraph, list, character. A style
    // without any property, or whose display value stops conversion, keeps
    // the record as it was (apart from the display block).
    void convertStyle(std::string_view selectorText);

    // Makes `selectorText` the current style (box mode off) and answers
    // whether its cascaded style holds any property. The cascade is taken
    // from the collected declarations, the last one per property winning,
    // which is what the sheet's computeStyle gives, without building and
    // caching a ComputedStyle per name.
    bool selectStyle(std::string_view selectorText);

    // The steps, on the current style.
    // Sets styleKind and box mode, appends the display block when the display
    // value has a code, and answers whether conversion goes on.
    bool classifyStyle();
    // The 32-byte box payload after the display header, then margins and width.
    void convertBox();
    // Alignment, keep-together, line height; outside box mode also the first
    // line indent, borders, margins and width; then white-space.
    void convertParagraph();
    void convertMargins();
    void convertWidth();
    void convertList();
    // Font family, size, weight, style, decoration, colour and (outside box
    // mode) background.
    void convertCharacter();

    bool boxMode() const { return boxMode_; }

    // Reports every property read from now on to `observer` (null: none).
    void setReadObserver(ConversionReadObserver* observer) { readObserver_ = observer; }
    // The declarations collected for the current style, in cascade order.
    const BorrowedDeclarationList& collectedDeclarations() const { return collected_; }

    // The cascaded text of `property` in the current style, empty when the
    // style has none. Inline: every style asks it some thirty times.
    std::string_view cascadedText(PropertyId property) const {
        if (property < 0 || property > kPropertyCount) return {};
        noteRead(property);
        const Declaration* declaration = cascaded_[static_cast<std::size_t>(property)];
        return declaration == nullptr ? std::string_view() : declaration->valueText();
    }

  private:
    // The value keyword id of that text, 0 when it is empty or no keyword.
    ValueId valueKeyword(PropertyId property) const {
        const std::string_view text = cascadedText(property);
        return text.empty() ? 0 : lookupValueId(text);
    }
    // The current style's collected declarations; null when there are none.
    const BorrowedDeclarationList* collected() const { return collected_.empty() ? nullptr : &collected_; }
    void noteRead(PropertyId property) const {
        if (readObserver_ != nullptr) readObserver_->propertyRead(property);
    }

    RecordImage& image() { return sink_.recordImage(); }

    StyleSheet& sheet_;
    RecordSink& sink_;
    bool boxMode_ = false;
    ConversionReadObserver* readObserver_ = nullptr;
    BorrowedDeclarationList collected_;
    // The winning declaration per property id of the current style (null:
    // none), and the ids set, so the next style starts from a clean table.
    std::array<const Declaration*, kPropertyCount + 1> cascaded_{};
    std::vector<PropertyId> setProperties_;
};

}  // namespace cssfilter
