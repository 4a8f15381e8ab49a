// FilterCalls: the five exports as a host reaches them, through pointers, so
// that a driver runs alike against the linked library and against a
// cssfilter.dll loaded by ordinal. Each pointer has the export's own
// signature (WINAPI; widths as in filter/exports.h).
#pragma once

#include <cstdint>

#include "platform/win32.h"

namespace cssfilter {

struct FilterCalls {
    std::int16_t(WINAPI* import)(UINT_PTR argument1, UINT_PTR argument2, UINT_PTR argument3);
    std::int16_t(WINAPI* exportDocument)(HGLOBAL documentHandle, HANDLE outputFile, HGLOBAL* outputHandleOut);
    std::int16_t(WINAPI* exImport)(UINT_PTR argument1, UINT_PTR argument2, LPCVOID inputText,
                                   HGLOBAL* stylesOut, UINT_PTR argument5, UINT_PTR argument6);
    std::int16_t(WINAPI* exExport)(HGLOBAL documentHandle, HANDLE outputFile, HGLOBAL* outputHandleOut,
                                   LPVOID hostInfo, DWORD* sizeOut);
    void(WINAPI* getFilterInfo)(LPVOID filterInfo);
};

}  // namespace cssfilter
