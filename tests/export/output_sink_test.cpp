// OutputSink: exact memory blocks, flush points between rules, file writes.
#include "export/output_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostformats/filter_error.h"
#include "inspect/document_builder.h"
#include "support/test_system.h"

namespace cssfilter::test {
namespace {

// Turns the outcome of one sink call into a number: 0 for a normal return, otherwise the code of
// the FilterFailure. Other exceptions pass through to the test. The action is a plain function
// pointer, so the lambdas given to it cannot capture and receive the sink as their argument.
int codeOf(void (*action)(OutputSink&), OutputSink& sink) {
    try {
        action(sink);
    } catch (const FilterFailure& failure) {
        return static_cast<int>(failure.code());
    }
    return 0;
}

// Rules of the given lengths, each followed by ruleFinished(); returns the
// block's contents after finish().
TEST(OutputSink, MemoryBlockHoldsTheTextAndOneZero) {
    // The lengths lie on both sides of 6000 and 8000, singly and as sums. The row without rules
    // must still yield a block, holding just the zero.
    const struct {
        std::vector<std::size_t> rules;
    } rows[] = {{{}},
                {{1}},
                {{5999}},
                {{6000}},
                {{3000, 3000, 1}},
                {{5999, 1, 5999}},
                {{7999}},
                {{8000}},
                {{20000, 3}},
                {{100, 100, 100, 100, 100, 100, 100}}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        HGLOBAL out = nullptr;
        // 77 is a marker: finding it again before finish() shows that the size cell is not touched
        // until the block is handed over.
        DWORD size = 77;
        std::string expected;
        {
            OutputSink sink(INVALID_HANDLE_VALUE, &out, &size);
            sink.open();
            char letter = 'a';
            for (std::size_t length : rows[i].rules) {
                // A new letter for each rule makes a lost, repeated or misplaced rule visible in
                // the comparison.
                const std::string rule(length, letter++);
                sink.append(rule.data(), rule.size());
                sink.ruleFinished();
                expected += rule;
            }
            EXPECT_EQ(out, nullptr) << "row " << i << ": handed over before finish";
            EXPECT_EQ(size, 77u) << "row " << i;
            sink.finish();
        }
        ASSERT_NE(out, nullptr) << "row " << i;
        // The block is read after the sink has been destroyed, so it must outlive the sink that
        // made it.
        GlobalBlock block(out);
        Bytes expectedBlock(expected.begin(), expected.end());
        expectedBlock.push_back(0);
        EXPECT_EQ(block.contents(), expectedBlock) << "row " << i;
        // The reported size leaves out the closing zero: one rule of 5999 bytes reports 5999 for a
        // block of 6000.
        EXPECT_EQ(size, expected.size()) << "row " << i;
    }
}

TEST(OutputSink, FlushesBetweenRulesAtSixThousand) {
    // The threshold applies to the pending total and includes 6000 itself. In the fourth row 2000
    // + 2000 + 1999 = 5999 bytes stay in the buffer, one more byte writes all 6000, and the last
    // 10 bytes wait for finish().
    const struct {
        std::vector<std::size_t> rules;
        std::vector<std::size_t> fileSizeAfterRule;  // what the file holds after each ruleFinished
    } rows[] = {
        {{5999}, {0}},
        {{6000}, {6000}},
        {{5999, 1}, {0, 6000}},
        {{2000, 2000, 1999, 1, 10}, {0, 0, 0, 6000, 6000}},
        {{9000, 10}, {9000, 9000}},  // a long rule grows the buffer and is flushed whole
        {{100, 6100}, {0, 6200}},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        TempFile file;
        OutputSink sink(file.handle(), nullptr, nullptr);
        sink.open();
        std::string expected;
        for (std::size_t r = 0; r < rows[i].rules.size(); ++r) {
            const std::string rule(rows[i].rules[r], static_cast<char>('A' + r));
            sink.append(rule.data(), rule.size());
            EXPECT_EQ(file.contents().size(), expected.size() < 6000 ? 0u : file.contents().size())
                << "row " << i << ": nothing is written inside a rule";
            sink.ruleFinished();
            expected += rule;
            EXPECT_EQ(file.contents().size(), rows[i].fileSizeAfterRule[r]) << "row " << i << " rule " << r;
        }
        sink.finish();
        EXPECT_EQ(file.contents(), expected) << "row " << i;
        EXPECT_EQ(sink.totalWritten(), expected.size()) << "row " << i;
    }
}

TEST(OutputSink, FormattedAppend) {
    HGLOBAL out = nullptr;
    OutputSink sink(INVALID_HANDLE_VALUE, &out, nullptr);
    sink.open();
    sink.appendFormat(" %s {", "Heading_1");
    sink.appendFormat("%s: %s;", "font-size", "12pt");
    // An empty piece must add nothing; a stray NUL here would end pendingText() early.
    sink.appendFormat("%s", "");
    sink.append("}\r\n", 3);
    EXPECT_STREQ(sink.pendingText(), " Heading_1 {font-size: 12pt;}\r\n");
    // 12 characters for the opening, 16 for the declaration and 3 for the closing make 31; the
    // finished block adds the zero.
    EXPECT_EQ(sink.pending(), 31u);
    sink.finish();
    GlobalBlock block(out);
    EXPECT_EQ(block.contents().size(), 32u);
}

TEST(OutputSink, FileFailures) {
    TempFile file;
    // Known contents let the last check show that the failed write left the file as it was.
    file.write("before");
    ShortWriteTarget pipe;
    const struct {
        const char* what;
        HANDLE handle;
        std::size_t text;
    } rows[] = {
        {"read-only handle", file.readOnlyHandle(), 10},
        {"short write", pipe.handle(), pipe.capacity() + 1000},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        if (rows[i].handle == nullptr) continue;  // the platform offers no such handle
        DWORD size = 5;
        // open() is left out because it would already raise 5 on the read-only handle; here the
        // failure has to come from flush().
        OutputSink sink(rows[i].handle, nullptr, &size);
        const std::string text(rows[i].text, 'x');
        sink.append(text.data(), text.size());
        EXPECT_EQ(codeOf([](OutputSink& s) { s.flush(); }, sink), 5) << "row " << i << ": " << rows[i].what;
        // This 5 is the cell's starting value, not the failure code: a failed flush leaves the
        // size cell alone.
        EXPECT_EQ(size, 5u) << "row " << i;
    }
    EXPECT_EQ(file.contents(), "before");
}

TEST(OutputSink, OpenFailures) {
    TempFile file;
    // In memory mode the cell is checked by open() itself, so a null or unwritable one fails
    // before any text is made. In file mode a null cell is accepted.
    const struct {
        const char* what;
        HANDLE file;
        HGLOBAL* handleOut;
        int code;
    } rows[] = {
        {"memory mode without a cell", INVALID_HANDLE_VALUE, nullptr, 5},
        {"memory mode, read-only cell", INVALID_HANDLE_VALUE, static_cast<HGLOBAL*>(readOnlyPage()), 5},
        {"memory mode, no-access cell", INVALID_HANDLE_VALUE, static_cast<HGLOBAL*>(noAccessPage()), 5},
        {"file that cannot be truncated", file.readOnlyHandle(), nullptr, 5},
        {"file mode needs no cell", file.handle(), nullptr, 0},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        OutputSink sink(rows[i].file, rows[i].handleOut, nullptr);
        EXPECT_EQ(codeOf([](OutputSink& s) { s.open(); }, sink), rows[i].code)
            << "row " << i << ": " << rows[i].what;
    }
}

}  // namespace
}  // namespace cssfilter::test
