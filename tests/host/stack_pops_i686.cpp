// stackBytesPopped on i686, where every export is stdcall: the callee pops
// its arguments.
#include "host/host_library.h"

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

int stackBytesPopped(const void* function, const std::uint32_t* arguments, int count) {
    return callAndMeasure(function, arguments, count);
}

}  // namespace cssfilter::test
