// NameSet: the produced-name check of the import.
#include "import/name_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cssfilter {
namespace {

using Name = std::basic_string<WCHAR>;

Name name(const std::string& ascii) {
    return Name(ascii.begin(), ascii.end());
}

// Names equal in every unit and length are one name; a prefix, an extension,
// a change of case or of one unit, and the empty name are others.
TEST(NameSet, EqualUnitsAndLengthMakeOneName) {
    NameSet set;
    const std::string names[] = {"p", "p.note", "P", "p ", "", "note", "p.not", "p.notes"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_FALSE(set.contains(name(names[i]))) << "row " << i;
        EXPECT_TRUE(set.insert(name(names[i]))) << "row " << i;
        EXPECT_TRUE(set.contains(name(names[i]))) << "row " << i;
        EXPECT_FALSE(set.insert(name(names[i]))) << "row " << i;
    }
    EXPECT_EQ(set.size(), std::size(names));
    // Units beyond 8 bits and an embedded zero count like any other.
    const Name wide{0x20AC, 0x0041}, zero{0x0041, 0, 0x0042}, cut{0x0041};
    EXPECT_TRUE(set.insert(wide));
    EXPECT_TRUE(set.insert(zero));
    EXPECT_TRUE(set.insert(cut));
    EXPECT_FALSE(set.insert(Name{0x20AC, 0x0041}));
    EXPECT_FALSE(set.contains(Name{0x20AC, 0x0042}));
}

// Enough names to grow the table many times: every one stays found.
TEST(NameSet, KeepsEveryNameAcrossGrowth) {
    NameSet set;
    std::vector<Name> names;
    for (int i = 0; i < 20000; ++i) names.push_back(name("s" + std::to_string(i)));
    for (const Name& n : names) ASSERT_TRUE(set.insert(n));
    for (const Name& n : names) ASSERT_TRUE(set.contains(n));
    for (const Name& n : names) ASSERT_FALSE(set.insert(n));
    EXPECT_FALSE(set.contains(name("s20000")));
    EXPECT_EQ(set.size(), names.size());
}

}  // namespace
}  // namespace cssfilter
