// NameSet: the produced-name check of the import, over names the test holds.
#include "import/name_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace cssfilter {
namespace {

using Name = std::basic_string<WCHAR>;

Name name(const std::string& ascii) {
    return Name(ascii.begin(), ascii.end());
}

// The names entered so far, by entry, and the comparison the set asks for.
struct Names {
    std::vector<Name> entries;
    mutable std::size_t comparisons = 0;

    bool operator()(std::uint32_t entry, NameSet::Name candidate) const {
        ++comparisons;
        return NameSet::Name(entries.at(entry)) == candidate;
    }
    // Adds the name as the next entry unless the set finds it; the entry
    // of the equal name, or kAbsent when added.
    std::uint32_t add(NameSet& set, const Name& n) {
        const std::uint32_t found = set.insert(n, static_cast<std::uint32_t>(entries.size()), *this);
        if (found == NameSet::kAbsent) entries.push_back(n);
        return found;
    }
};

// Names equal in every unit and length are one name; a prefix, an extension,
// a change of case or of one unit, and the empty name are others.
TEST(NameSet, EqualUnitsAndLengthMakeOneName) {
    NameSet set{HashKey{}};
    Names names;
    const std::string texts[] = {"p", "p.note", "P", "p ", "", "note", "p.not", "p.notes"};
    for (std::uint32_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(set.find(name(texts[i]), names), NameSet::kAbsent) << "row " << i;
        EXPECT_EQ(names.add(set, name(texts[i])), NameSet::kAbsent) << "row " << i;
        EXPECT_EQ(set.find(name(texts[i]), names), i) << "row " << i;
        EXPECT_EQ(names.add(set, name(texts[i])), i) << "row " << i;
    }
    EXPECT_EQ(set.size(), std::size(texts));
    // Units beyond 8 bits and an embedded zero count like any other.
    const Name wide{0x20AC, 0x0041}, zero{0x0041, 0, 0x0042}, cut{0x0041};
    EXPECT_EQ(names.add(set, wide), NameSet::kAbsent);
    EXPECT_EQ(names.add(set, zero), NameSet::kAbsent);
    EXPECT_EQ(names.add(set, cut), NameSet::kAbsent);
    EXPECT_EQ(names.add(set, Name{0x20AC, 0x0041}), std::size(texts));
    EXPECT_EQ(set.find(Name{0x20AC, 0x0042}, names), NameSet::kAbsent);
}

// Enough names to grow the table many times: every one stays found under
// its own entry, and the set compares names only when their hashes agree.
TEST(NameSet, KeepsEveryNameAcrossGrowth) {
    NameSet set{HashKey{}};
    Names names;
    constexpr std::uint32_t kCount = 20000;
    for (std::uint32_t i = 0; i < kCount; ++i)
        ASSERT_EQ(names.add(set, name("s" + std::to_string(i))), NameSet::kAbsent);
    EXPECT_LT(names.comparisons, 10u);
    for (std::uint32_t i = 0; i < kCount; ++i) ASSERT_EQ(set.find(names.entries[i], names), i);
    for (std::uint32_t i = 0; i < kCount; ++i) ASSERT_EQ(names.add(set, names.entries[i]), i);
    EXPECT_EQ(set.find(name("s20000"), names), NameSet::kAbsent);
    EXPECT_EQ(set.size(), std::size_t{kCount});
}

}  // namespace
}  // namespace cssfilter
