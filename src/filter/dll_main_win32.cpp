// The DLL's entry point: makes the loading thread's and every new thread's
// exception state (entry_call.h) when they attach, while memory is still
// there, so that their first call can report running out of memory without
// allocating for it. Threads that existed before the DLL was loaded get
// theirs at their first call.
#include "filter/entry_call.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH || reason == DLL_THREAD_ATTACH)
        static_cast<void>(cssfilter::prepareExceptionState());
    return TRUE;
}
