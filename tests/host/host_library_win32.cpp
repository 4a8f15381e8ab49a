// Windows host: cssfilter.dll from the test program's directory, its
// exports resolved by ordinal.
#include "host/host_library.h"
#include "platform/win32.h"

// int callAndMeasure(const void* function, const uint32_t* arguments, int count)
// Pushes the arguments right to left, calls the function and returns ESP
// after the call minus ESP before it: the bytes the callee popped.
extern "C" int callAndMeasure(const void* function, const std::uint32_t* arguments, int count);
asm(R"(
    .text
    .globl _callAndMeasure
_callAndMeasure:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 12(%ebp), %esi
    movl 16(%ebp), %ecx
1:  testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%esi,%ecx,4)
    jmp 1b
2:  movl %esp, %edi
    movl 8(%ebp), %eax
    call *%eax
    movl %esp, %eax
    subl %edi, %eax
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

namespace cssfilter::test {

namespace {
template <typename Function>
Function byOrdinal(HMODULE module, int ordinal) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
}
}  // namespace

const FilterExports& filterExports() {
    static const FilterExports exports = [] {
        FilterExports found;
        HMODULE module = LoadLibraryA("cssfilter.dll");
        if (module == nullptr) return found;
        found.import = byOrdinal<decltype(found.import)>(module, 1);
        found.exportText = byOrdinal<decltype(found.exportText)>(module, 2);
        found.exImport = byOrdinal<decltype(found.exImport)>(module, 5);
        found.exExport = byOrdinal<decltype(found.exExport)>(module, 6);
        found.getFilterInfo = byOrdinal<decltype(found.getFilterInfo)>(module, 7);
        return found;
    }();
    return exports;
}

const char* filterLibraryDescription() {
    return "cssfilter.dll next to the test program";
}

int stackBytesPopped(const void* function, const std::uint32_t* arguments, int count) {
    return callAndMeasure(function, arguments, count);
}

}  // namespace cssfilter::test
