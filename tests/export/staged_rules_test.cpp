// StagedRules: rules of any length, across and beyond its chunks, reach the
// sink whole and in order, in file and memory mode.
#include "export/staged_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inspect/document_builder.h"
#include "support/test_system.h"

namespace cssfilter::test {
namespace {

constexpr FormatPattern kPair{"%s=%d;"};

// Rules of the given lengths, made of plain appends of distinct letters and
// one formatted piece each, so pieces land on both sides of chunk ends.
std::string stage(StagedRules& staged, const std::vector<std::size_t>& lengths) {
    std::string expected;
    char letter = 'a';
    for (const std::size_t length : lengths) {
        const std::string text(length, letter);
        letter = letter == 'z' ? 'a' : static_cast<char>(letter + 1);
        staged.append(text.data(), text.size());
        staged.appendFormat(kPair, "k", static_cast<int>(length));
        staged.ruleFinished();
        expected += text + "k=" + std::to_string(length) + ";";
    }
    return expected;
}

const std::vector<std::size_t> kRuleSets[] = {
    {},
    {StagedRules::chunkSize - 3},  // the formatted piece crosses the chunk end
    {StagedRules::chunkSize - 1024, 1000, 50},
    {3 * StagedRules::chunkSize + 17},
    std::vector<std::size_t>(3000, 97),
};

TEST(StagedRules, ReachTheFileWhole) {
    for (std::size_t i = 0; i < std::size(kRuleSets); ++i) {
        StagedRules staged;
        const std::string expected = stage(staged, kRuleSets[i]);
        EXPECT_EQ(staged.ruleCount(), kRuleSets[i].size());
        EXPECT_EQ(staged.size(), expected.size());
        TempFile file;
        OutputSink sink(file.handle(), nullptr, nullptr);
        sink.open();
        staged.writeTo(sink);
        sink.finish();
        EXPECT_EQ(file.contents(), expected) << "set " << i;
        EXPECT_EQ(staged.ruleCount(), 0u) << "set " << i;
    }
}

TEST(StagedRules, FillTheMemoryBlockExactly) {
    for (std::size_t i = 0; i < std::size(kRuleSets); ++i) {
        StagedRules staged;
        const std::string expected = stage(staged, kRuleSets[i]);
        HGLOBAL out = nullptr;
        DWORD size = 0;
        {
            OutputSink sink(INVALID_HANDLE_VALUE, &out, &size);
            sink.open();
            staged.writeTo(sink);
            sink.finish();
        }
        ASSERT_NE(out, nullptr) << "set " << i;
        GlobalBlock block(out);
        Bytes expectedBlock(expected.begin(), expected.end());
        expectedBlock.push_back(0);
        EXPECT_EQ(block.contents(), expectedBlock) << "set " << i;
        EXPECT_EQ(size, expected.size()) << "set " << i;
    }
}

}  // namespace
}  // namespace cssfilter::test
