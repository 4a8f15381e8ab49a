// Out-of-memory paths of the export, with the Linux stand-in's fault seam:
// every failing allocation, reallocation or lock ends with its code and
// frees every block the export did not hand over.
#include <gtest/gtest.h>

#include <string>

#include "export/export_context.h"
#include "export/output_sink.h"
#include "inspect/document_builder.h"
#include "platform/fault_injection.h"
#include "support/recording_conversion.h"

namespace cssfilter::test {
namespace {

using platform::ScopedGlobalMemoryFault;

TEST(ExportFaults, EveryGlobalMemoryFailurePoint) {
    DocumentBuilder builder;
    for (int i = 0; i < 8; ++i) builder.style(StyleRecordBuilder(u"Style", styleKind::character));
    const Bytes document = builder.bytes();
    // 8 rules of 1000 bytes: one flush at 6000 and one at the end.
    const std::string rule(1000, 'r');
    GlobalBlock block(document);
    const std::size_t liveBefore = platform::liveGlobalMemoryBlocks();
    bool sawSuccess = false;
    for (int k = 0; k < 20 && !sawSuccess; ++k) {
        HGLOBAL out = nullptr;
        DWORD size = 99;
        int code = 0;
        int injected = 0;
        {
            ConversionLog log;
            ExportContext context(block.handle(), INVALID_HANDLE_VALUE, &out, nullptr, &size,
                                  std::make_unique<RecordingConversion>(&log, rule));
            ScopedGlobalMemoryFault fault(k);
            try {
                context.run();
            } catch (const FilterFailure& failure) {
                code = static_cast<int>(failure.code());
            }
            injected = platform::injectedGlobalMemoryFaults();
        }
        if (injected == 0) {
            sawSuccess = true;
            EXPECT_EQ(code, 0) << "k " << k;
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(GlobalBlock(out).contents().size(), 8001u);
            EXPECT_EQ(size, 8000u);
            continue;
        }
        // The first call locks the document (BadInput); the others are the output's (OutOfMemory).
        EXPECT_EQ(code, k == 0 ? 1 : 3) << "k " << k;
        EXPECT_EQ(out, nullptr) << "k " << k;
        EXPECT_EQ(size, 99u) << "k " << k;
        EXPECT_EQ(platform::liveGlobalMemoryBlocks(), liveBefore) << "k " << k << ": a block leaked";
    }
    EXPECT_TRUE(sawSuccess);
    EXPECT_EQ(block.contents(), document);
}

}  // namespace
}  // namespace cssfilter::test
