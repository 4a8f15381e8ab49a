// The five exported functions, all WINAPI: on i686 stdcall with 32-bit
// arguments the callee pops; on x86-64 the one x64 convention, where the
// pointer, handle and UINT_PTR arguments are 64 bits and the count behind
// sizeOut stays a 32-bit DWORD. The conversion functions return a
// FilterError code.
#pragma once

#include <cstdint>

#include "platform/win32.h"

extern "C" {

// Returns NotSupported and does nothing else.
std::int16_t WINAPI VN_Import(UINT_PTR argument1, UINT_PTR argument2, UINT_PTR argument3);

// VN_Ex_Export with hostInfo and sizeOut null.
std::int16_t WINAPI VN_Export(HGLOBAL documentHandle, HANDLE outputFile, HGLOBAL* outputHandleOut);

// CSS text (8-bit ANSI, or UTF-8 or UTF-16 with a byte-order mark) to a style block
// whose handle is stored through stylesOut.
std::int16_t WINAPI VN_Ex_Import(UINT_PTR argument1, UINT_PTR argument2, LPCVOID inputText,
                                 HGLOBAL* stylesOut, UINT_PTR argument5, UINT_PTR argument6);

// The style table of a document block to CSS text, on outputFile or (with
// INVALID_HANDLE_VALUE) in a new block stored through outputHandleOut.
std::int16_t WINAPI VN_Ex_Export(HGLOBAL documentHandle, HANDLE outputFile, HGLOBAL* outputHandleOut,
                                 LPVOID hostInfo, DWORD* sizeOut);

// Fills the caller's size-prefixed FilterInfo record (at most 56 bytes).
void WINAPI GetFilterInfo(LPVOID filterInfo);
}
