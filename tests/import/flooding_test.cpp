// Hash flooding: names crafted to share a bucket of the name set or of the
// cascade index, against the filter's own keyed hash with the key fixed
// (as if it had leaked), and against the unseeded hashes of before. However
// the names collide, a lookup stays within its bound (counted, not timed)
// and the results are those of names that do not collide.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cssread/style_sheet_parser.h"
#include "hostformats/filter_error.h"
#include "import/import_context.h"
#include "import/name_set.h"
#include "inspect/style_block_dump.h"
#include "model/style_sheet.h"
#include "platform/win32.h"
#include "support/colliding_names.h"
#include "vocab/ascii_text.h"

namespace cssfilter::test {
namespace {

constexpr HashKey kKnownKey{0x243f6a88u, 0x85a308d3u};
constexpr HashKey kOtherKey{0x13198a2eu, 0x03707344u};
// Names of one bucket share this many hash bits: more than any table here
// uses for the counts of names below.
constexpr unsigned kSharedBits = 10;
constexpr std::size_t kNames = 300;
// The most steps one lookup may take: a bound of the tables, far below the
// names of one bucket.
constexpr std::size_t kMostSteps = 40;

using Units = std::basic_string<WCHAR>;

// The units of a style name as the import hashes them: its text, then NUL.
Units unitsOf(const std::string& name) {
    Units units(name.begin(), name.end());
    units.push_back(0);
    return units;
}

std::uint32_t nameSetBucket(const std::string& name) {
    return keyedUnitsHash(kKnownKey, std::basic_string_view<WCHAR>(unitsOf(name))) &
           ((1u << kSharedBits) - 1);
}

std::uint32_t indexBucket(const std::string& name) {
    return keyedHash(kKnownKey, name) >> (32 - kSharedBits);
}

// The caller's side of a NameSet: the names by entry, the comparisons asked.
struct Entries {
    std::vector<Units> names;
    mutable std::size_t comparisons = 0;

    bool operator()(std::uint32_t entry, NameSet::Name name) const {
        ++comparisons;
        return NameSet::Name(names.at(entry)) == name;
    }
    std::uint32_t add(NameSet& set, const Units& name) {
        const std::uint32_t found = set.insert(name, static_cast<std::uint32_t>(names.size()), *this);
        if (found == NameSet::kAbsent) names.push_back(name);
        return found;
    }
};

// Every name is entered once, found under its own entry and refused when
// entered again; no lookup walks more than kMostSteps nodes or compares more
// names than that.
void expectBoundedNameSet(const std::vector<std::string>& texts, HashKey key, bool overflows) {
    NameSet set(key);
    Entries entries;
    for (const std::string& text : texts)
        ASSERT_EQ(entries.add(set, unitsOf(text)), NameSet::kAbsent) << text;
    for (std::uint32_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(set.find(unitsOf(texts[i]), entries), i);
        EXPECT_EQ(entries.add(set, unitsOf(texts[i])), i);
    }
    EXPECT_EQ(set.find(unitsOf(".absent"), entries), NameSet::kAbsent);
    EXPECT_EQ(set.size(), texts.size());
    EXPECT_LE(set.longestWalk(), kMostSteps);
    EXPECT_LE(entries.comparisons, 2 * texts.size() * kMostSteps);
    if (overflows) {
        EXPECT_GE(set.overflowSize(), texts.size() - NameSet::kLongChain);
    } else {
        EXPECT_EQ(set.overflowSize(), 0u);
    }
}

TEST(Flooding, NameSetStaysBoundedWhenTheKeyIsKnown) {
    const std::vector<std::string> names = namesOfOneBucket(kNames, nameSetBucket);
    expectBoundedNameSet(names, kKnownKey, true);
    // Under another key the same names spread out.
    expectBoundedNameSet(names, kOtherKey, false);
}

TEST(Flooding, NamesCraftedAgainstTheUnseededHashSpreadOut) {
    const std::vector<std::string> names = collidingClassNames(FloodTarget::UnitsHash, 512);
    const auto unseeded = [](const std::string& name) {
        const Units units = unitsOf(name);
        return unseededUnitsHash(std::u16string(units.begin(), units.end()));
    };
    for (const std::string& name : names) ASSERT_EQ(unseeded(name), unseeded(names.front()));
    NameSet set(kOtherKey);
    Entries entries;
    for (const std::string& name : names) ASSERT_EQ(entries.add(set, unitsOf(name)), NameSet::kAbsent);
    EXPECT_LT(set.longestWalk(), 10u);
    EXPECT_EQ(set.overflowSize(), 0u);
}

// A sheet over the names: a rule each, every fifth name again in a later
// rule, every seventh as the subject of a contextual selector, and a list of
// two names every eleventh rule, so rules match through either of their
// match texts and declarations cascade over several rules.
std::string cascadingSheet(const std::vector<std::string>& names) {
    std::string text = oneRulePerName(names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i % 5 == 0) text += names[i] + " { margin-left: " + std::to_string(i % 40) + "pt }\n";
        if (i % 7 == 0) text += "div " + names[i] + " { font-weight: bold }\n";
        if (i % 11 == 0 && i + 1 < names.size())
            text += names[i + 1] + ", " + names[i] + " { text-align: center; color: red }\n";
    }
    return text;
}

// What a query gives, as text: property and value of each declaration.
std::string cascadeOf(const StyleSheet& sheet, const std::string& name) {
    std::string text;
    for (const Declaration* declaration : sheet.collectDeclarations(name)) {
        text += std::to_string(static_cast<int>(declaration->propertyId())) + "=" +
                std::string(declaration->valueText()) + ";";
    }
    return text;
}

// Forty rules of one name, each with a declaration of its own.
std::string oneNameRepeated(const std::string& name) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += name + " { margin-right: " + std::to_string(i) + "pt }\n";
    return text;
}

// The crafted names with one of them repeated (its bucket is searched in
// text order), and one name repeated alone (its bucket holds one text and is
// walked): querying each text of the sheet, as the import does, gives the
// same cascades under either key, and no query looks at more than
// kMostSteps entries of other texts.
TEST(Flooding, CascadeIndexStaysBoundedWhenTheKeyIsKnown) {
    const std::vector<std::string> names = namesOfOneBucket(kNames, indexBucket);
    std::vector<std::string> everyText = names;
    for (std::size_t i = 0; i < names.size(); i += 7) everyText.push_back("div " + names[i]);
    const struct {
        std::string css;
        std::vector<std::string> queries;
    } sheets[] = {{cascadingSheet(names) + oneNameRepeated(names[1]), everyText},
                  {oneNameRepeated(names[2]), {names[2]}}};
    for (const auto& [css, queries] : sheets) {
        StyleSheet crafted(static_cast<std::size_t>(-1), Arena::kFirstChunk, kKnownKey);
        StyleSheet spread(static_cast<std::size_t>(-1), Arena::kFirstChunk, kOtherKey);
        ASSERT_EQ(parseStyleSheet(css.c_str(), crafted), 0);
        ASSERT_EQ(parseStyleSheet(css.c_str(), spread), 0);
        for (const std::string& query : queries) {
            const std::string expected = cascadeOf(spread, query);
            EXPECT_NE(expected, "") << query;
            EXPECT_EQ(cascadeOf(crafted, query), expected) << query;
        }
        EXPECT_LE(crafted.mostIdleProbes(), kMostSteps);
        EXPECT_LE(spread.mostIdleProbes(), kMostSteps);
        EXPECT_EQ(cascadeOf(crafted, ".absent"), "");
    }
}

// The whole import under a fixed key: the block is the one an import with
// its own drawn key makes.
std::vector<std::uint8_t> importBlock(const std::string& css, const HashKey* key) {
    HGLOBAL cell = nullptr;
    ImportContext context(0, 0, css.c_str(), &cell, 0, 0);
    if (key != nullptr) context.setHashKey(*key);
    context.run();
    std::vector<std::uint8_t> block;
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(cell));
    block.assign(bytes, bytes + GlobalSize(cell));
    GlobalUnlock(cell);
    GlobalFree(cell);
    return block;
}

TEST(Flooding, ImportUnderAKnownKeyMakesTheSameBlock) {
    for (const auto bucketOf : {nameSetBucket, indexBucket}) {
        const std::string css = cascadingSheet(namesOfOneBucket(kNames, bucketOf));
        const std::vector<std::uint8_t> crafted = importBlock(css, &kKnownKey);
        const std::vector<std::uint8_t> drawn = importBlock(css, nullptr);
        EXPECT_EQ(dumpStyleBlock(crafted.data(), crafted.size()), dumpStyleBlock(drawn.data(), drawn.size()));
        EXPECT_EQ(crafted, drawn);
    }
}

}  // namespace
}  // namespace cssfilter::test
