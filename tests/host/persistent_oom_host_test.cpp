// cssfilter.dll when its heap runs dry: with the DLL's allocator imports
// redirected, every allocation call from the N-th of a clean call on fails,
// for every N the clean call reaches. Each call must return its
// out-of-memory code (3 for the export, 9 for the import), leave the
// host's output cells as they were and hold no block afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "host/allocator_faults_win32.h"
#include "host/host_library.h"
#include "inspect/document_builder.h"

namespace cssfilter::test {
namespace {

constexpr int kOk = 0, kOutOfMemory = 3, kBadArguments = 9;

class PersistentOutOfMemory : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_NE(filterExports().exImport, nullptr) << filterLibraryDescription();
        redirected() = redirectAllocators(GetModuleHandleA("cssfilter.dll"));
    }
    static std::vector<std::string>& redirected() {
        static std::vector<std::string> names;
        return names;
    }
};

// One exported call with its output cells set to sentinels: the code and
// whether the cells hold what a failure leaves (the sentinels, or for the
// import's cell also the 0 it is set to first). A block handed over on
// success is freed.
using HostCall = std::function<int(bool& cellsAsOnFailure)>;

// The code a call must return when the heap runs dry, given the function
// whose call failed first.
using ExpectedCode = int (*)(const std::string& firstFailed);

int exportCode(const std::string&) {
    return kOutOfMemory;
}

// The style block's own allocation gives 3, every other 9.
int importCode(const std::string& firstFailed) {
    return firstFailed.rfind("Global", 0) == 0 ? kOutOfMemory : kBadArguments;
}

// Runs `call` clean (twice: what the first call of a thread or process makes
// once is not counted) to count its allocation calls, then once for every N
// from 1 to that count (and a few beyond) with every call from the N-th on
// failing. Prints the
// figures; fails on an unexpected code, a written cell or a block left
// behind.
void sweepPersistentFailure(const std::string& what, const HostCall& call, ExpectedCode expected) {
    bool untouched = true;
    armAllocationFailure(FailureMode::never);
    ASSERT_EQ(call(untouched), kOk) << what << ": the first clean call";
    armAllocationFailure(FailureMode::never);
    ASSERT_EQ(call(untouched), kOk) << what << ": the clean call";
    const long calls = allocationCalls();
    ASSERT_GT(calls, 0) << what << ": no allocation seen; are the imports redirected?";
    std::map<int, long> codes;
    long leakingCalls = 0;
    // A few N beyond the clean call's count, for a call whose drawn key
    // makes it allocate more.
    constexpr long kBeyond = 8;
    for (long n = 1; n <= calls + kBeyond; ++n) {
        const std::size_t liveBefore = liveBlocks();
        armAllocationFailure(FailureMode::fromThatOn, n);
        const int code = call(untouched);
        const std::string firstFailed = firstFailedFunction();
        armAllocationFailure(FailureMode::never);
        ++codes[code];
        if (firstFailed.empty()) {
            // The call made fewer than N allocation calls: how many a call
            // makes varies a little with the hash key it draws (the cascade
            // index orders a bucket only when distinct texts crowd it), so
            // the last N of the sweep may lie beyond it. Nothing failed, so
            // the call succeeds; its block went to the host and was freed
            // there, outside the counted imports.
            EXPECT_EQ(code, kOk) << what << ", failing from allocation " << n << ", after the call's last";
            continue;
        }
        EXPECT_EQ(code, expected(firstFailed))
            << what << ", failing from allocation " << n << " (" << firstFailed << ")";
        EXPECT_TRUE(untouched) << what << ", failing from allocation " << n
                               << ": an output cell holds what no failure leaves";
        if (liveBlocks() != liveBefore) {
            ++leakingCalls;
            ADD_FAILURE() << what << ", failing from allocation " << n << ": "
                          << static_cast<long>(liveBlocks()) - static_cast<long>(liveBefore)
                          << " blocks left";
        }
    }
    EXPECT_EQ(call(untouched), kOk) << what << ": the clean call after the sweep";
    EXPECT_GT(allocationCalls(), 0) << what << ": the clean call after the sweep";
    std::string summary;
    for (const auto& [code, count] : codes)
        summary += " " + std::to_string(count) + " x " + std::to_string(code);
    std::printf("%s: %ld allocation calls; failing from each:%s; %ld calls leaked\n", what.c_str(), calls,
                summary.c_str(), leakingCalls);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The 8-bit text as UTF-16 with its mark, each byte one unit (the sheets
// used here are ASCII).
Bytes utf16Of(const std::string& text) {
    Bytes bytes = {0xFF, 0xFE};
    for (unsigned char c : text) {
        bytes.push_back(c);
        bytes.push_back(0);
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

HostCall importCall(const void* text) {
    return [text](bool& cellsAsOnFailure) {
        const HGLOBAL sentinel = reinterpret_cast<HGLOBAL>(static_cast<UINT_PTR>(0x7C7C));
        HGLOBAL cell = sentinel;
        const int code = filterExports().exImport(11, 22, text, &cell, 55, 66);
        cellsAsOnFailure = cell == sentinel || cell == nullptr;
        if (code == kOk && cell != nullptr && cell != sentinel) freeHandedOverBlock(cell);
        return code;
    };
}

// The real sheets: the bundled sample, and a small and a large one of the
// corpus when it is there (the large one flushes the stage many times and
// grows the block).
std::vector<std::string> sheetPaths() {
    std::vector<std::string> paths = {CSSFILTER_SAMPLES_DIR "/sample.css"};
    for (const char* name : {"normalize-8.0.1.css", "bootstrap-3.4.1.css"}) {
        const std::string corpus = std::string(CSSFILTER_CORPUS_DIR "/") + name;
        if (std::ifstream(corpus).good()) paths.push_back(corpus);
    }
    return paths;
}

TEST_F(PersistentOutOfMemory, ImportOfRealSheetsIn8BitAndUtf16) {
    for (const std::string& path : sheetPaths()) {
        const std::string sheet = readFile(path);
        ASSERT_FALSE(sheet.empty()) << path;
        const std::string name = path.substr(path.find_last_of('/') + 1);
        sweepPersistentFailure("import " + name + ", 8-bit", importCall(sheet.c_str()), importCode);
        const Bytes wide = utf16Of(sheet);
        sweepPersistentFailure("import " + name + ", UTF-16", importCall(wide.data()), importCode);
    }
}

// One call on a thread of its own, made after the DLL was loaded, with the
// heap failing from the `failFrom`-th allocation (0: never).
struct ThreadCall {
    ThreadCall(const HostCall* call, long failFrom) : call(call), failFrom(failFrom) {}
    const HostCall* call;
    long failFrom;
    int code = -1;
    bool cellsAsOnFailure = false;
    long calls = 0;
    std::string firstFailed;
};

DWORD WINAPI runThreadCall(LPVOID argument) {
    ThreadCall& job = *static_cast<ThreadCall*>(argument);
    armAllocationFailure(job.failFrom == 0 ? FailureMode::never : FailureMode::fromThatOn, job.failFrom);
    job.code = (*job.call)(job.cellsAsOnFailure);
    job.calls = allocationCalls();
    job.firstFailed = firstFailedFunction();
    armAllocationFailure(FailureMode::never);
    return 0;
}

void runOnNewThread(ThreadCall& job) {
    HANDLE thread = CreateThread(nullptr, 0, runThreadCall, &job, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

// The first call of a new thread, for every N: the thread's exception state
// was made when it attached, so even its first call can report the failure.
TEST_F(PersistentOutOfMemory, FirstCallOfANewThread) {
    const std::string sheet = readFile(CSSFILTER_SAMPLES_DIR "/sample.css");
    const HostCall call = importCall(sheet.c_str());
    ThreadCall clean(&call, 0);
    runOnNewThread(clean);
    ASSERT_EQ(clean.code, kOk);
    ASSERT_GT(clean.calls, 0);
    for (long n = 1; n <= clean.calls; ++n) {
        const std::size_t liveBefore = liveBlocks();
        ThreadCall job(&call, n);
        runOnNewThread(job);
        EXPECT_EQ(job.code, importCode(job.firstFailed)) << "failing from allocation " << n;
        EXPECT_TRUE(job.cellsAsOnFailure) << "failing from allocation " << n;
        EXPECT_EQ(liveBlocks(), liveBefore) << "failing from allocation " << n << ": blocks left";
    }
    std::printf(
        "first import of sample.css on a new thread: %ld allocation calls, each failing from there: "
        "no crash\n",
        clean.calls);
}

// A few hundred styles of both kinds, with fonts, colours, indents and
// spacing, so that every conversion row and the output's growth run.
Bytes manyStyles(int count) {
    DocumentBuilder document;
    for (int i = 0; i < count; ++i) {
        const std::string name = "Style " + std::to_string(i);
        const bool paragraph = i % 3 != 0;
        StyleRecordBuilder record(std::u16string(name.begin(), name.end()),
                                  paragraph ? styleKind::paragraph : styleKind::character);
        record.faceName(i % 2 == 0 ? "Arial" : "Times New Roman")
            .i16(rec::fontHeight, static_cast<std::int16_t>(-(160 + i % 200)))
            .i16(rec::fontWeight, i % 4 == 0 ? 700 : 400)
            .u32(rec::textColor, static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF)
            .u16(rec::listType, 1);
        if (paragraph) {
            record.i16(rec::leftIndent, static_cast<std::int16_t>(i % 720)).i16(rec::spaceBefore, 120);
        } else {
            record.charMask(0x1BF);
        }
        if (i > 4 && i % 5 == 0) record.baseStyle(static_cast<std::int16_t>(i - 3));
        document.style(record);
    }
    return document.bytes();
}

TEST_F(PersistentOutOfMemory, ExportOfAFewHundredStyles) {
    GlobalBlock document(manyStyles(300));
    sweepPersistentFailure(
        "export of 300 styles",
        [&](bool& cellsAsOnFailure) {
            const HGLOBAL sentinel = reinterpret_cast<HGLOBAL>(static_cast<UINT_PTR>(0x7C7C));
            HGLOBAL cell = sentinel;
            DWORD size = 0x5151;
            const int code =
                filterExports().exExport(document.handle(), INVALID_HANDLE_VALUE, &cell, nullptr, &size);
            cellsAsOnFailure = cell == sentinel && size == 0x5151;
            if (code == kOk && cell != nullptr && cell != sentinel) freeHandedOverBlock(cell);
            return code;
        },
        exportCode);
}

}  // namespace
}  // namespace cssfilter::test
