/* The few Win32 declarations msvc_host.c and cssfilter.h need, for a
   compiler in MSVC mode without the Windows SDK (the build machine has
   none): the SDK's types with their MSVC widths, and the kernel32 calls the
   host makes. */
#ifndef CSSFILTER_TEST_WINDOWS_H
#define CSSFILTER_TEST_WINDOWS_H
#include <stddef.h>

#define WINAPI __stdcall
#ifdef _WIN64
typedef unsigned __int64 UINT_PTR;
typedef __int64 INT_PTR;
#else
typedef unsigned int UINT_PTR;
typedef int INT_PTR;
#endif
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned long DWORD;
typedef unsigned int UINT;
typedef size_t SIZE_T;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* HANDLE;
typedef HANDLE HGLOBAL;
#define STD_OUTPUT_HANDLE ((DWORD)-11)

__declspec(dllimport) LPVOID WINAPI GlobalLock(HGLOBAL block);
__declspec(dllimport) BOOL WINAPI GlobalUnlock(HGLOBAL block);
__declspec(dllimport) SIZE_T WINAPI GlobalSize(HGLOBAL block);
__declspec(dllimport) HGLOBAL WINAPI GlobalFree(HGLOBAL block);
__declspec(dllimport) HANDLE WINAPI GetStdHandle(DWORD which);
__declspec(dllimport) BOOL WINAPI
    WriteFile(HANDLE file, LPCVOID bytes, DWORD size, DWORD* written, void* overlapped);
__declspec(dllimport) void WINAPI ExitProcess(UINT code);
#endif
