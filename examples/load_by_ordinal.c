/*
 * load_by_ordinal.c - a host that links nothing of the filter: it loads
 * cssfilter.dll at run time, resolves the five exports by ordinal into the
 * header's function pointer types, and calls each of them once. Windows
 * only; plain C89 that is also valid C++, warning-free with -Wall -Wextra
 * in both.
 *
 *   load_by_ordinal [DLL]    the DLL to load, cssfilter.dll by default
 *
 * The exit status is 0 when every export resolves by ordinal to the
 * address of its name and every call gives its expected result, 1 when one
 * does not, 2 when the DLL cannot be loaded.
 */
#include <stdio.h>
#include <string.h>

#include "cssfilter.h"

/* GetProcAddress returns a FARPROC, whose type matches no export. Casting
   it to a plain function pointer first, and from there to the export's
   type, is the conversion compilers accept without -Wcast-function-type. */
typedef void (*CssfPlainFn)(void);

/* The export at `ordinal`, or NULL when it is missing or when its name
   resolves elsewhere. */
static CssfPlainFn resolve(HMODULE filter, int ordinal, const char* name) {
    FARPROC byOrdinal = GetProcAddress(filter, MAKEINTRESOURCEA(ordinal));
    FARPROC byName = GetProcAddress(filter, name);
    if (byOrdinal == NULL || byOrdinal != byName) {
        printf("ordinal %d is not %s\n", ordinal, name);
        return NULL;
    }
    return (CssfPlainFn)byOrdinal;
}

static int expect(const char* call, int result, int expected) {
    printf("%s: %d\n", call, result);
    return result == expected;
}

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "cssfilter.dll";
    HMODULE filter = LoadLibraryA(path);
    CssfVnImportFn vnImport;
    CssfVnExportFn vnExport;
    CssfVnExImportFn exImport;
    CssfVnExExportFn exExport;
    CssfGetFilterInfoFn getFilterInfo;
    CssfFilterInfo info;
    HGLOBAL styles = NULL;
    HGLOBAL text = NULL;
    DWORD size = 0;
    int ok = 1;
    if (filter == NULL) {
        printf("cannot load %s\n", path);
        return 2;
    }
    vnImport = (CssfVnImportFn)resolve(filter, CSSF_ORDINAL_VN_IMPORT, "VN_Import");
    vnExport = (CssfVnExportFn)resolve(filter, CSSF_ORDINAL_VN_EXPORT, "VN_Export");
    exImport = (CssfVnExImportFn)resolve(filter, CSSF_ORDINAL_VN_EX_IMPORT, "VN_Ex_Import");
    exExport = (CssfVnExExportFn)resolve(filter, CSSF_ORDINAL_VN_EX_EXPORT, "VN_Ex_Export");
    getFilterInfo = (CssfGetFilterInfoFn)resolve(filter, CSSF_ORDINAL_GET_FILTER_INFO, "GetFilterInfo");
    if (vnImport == NULL || vnExport == NULL || exImport == NULL || exExport == NULL ||
        getFilterInfo == NULL) {
        FreeLibrary(filter);
        return 1;
    }

    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    getFilterInfo(&info);
    printf("GetFilterInfo: document versions %lu to %lu\n", (unsigned long)info.minVersion,
           (unsigned long)info.maxVersion);
    ok &= info.minVersion == CSSF_DOC_MIN_VERSION && info.maxVersion == CSSF_DOC_MAX_VERSION;

    ok &= expect("VN_Import", vnImport(0, 0, 0), CSSF_NOT_SUPPORTED);
    if (expect("VN_Ex_Import", exImport(0, 0, "h1 { font-weight: bold } p { color: red }", &styles, 0, 0),
               CSSF_OK)) {
        const CssfStyleBlockHeader* block = (const CssfStyleBlockHeader*)GlobalLock(styles);
        if (block != NULL) {
            printf("style records: %lu\n", (unsigned long)block->recordCount);
            ok &= block->recordCount == 2;
            GlobalUnlock(styles);
        } else {
            ok = 0;
        }
        GlobalFree(styles);
    } else {
        ok = 0;
    }
    /* No document: both exports refuse the null handle and store nothing. */
    ok &= expect("VN_Ex_Export", exExport(NULL, INVALID_HANDLE_VALUE, &text, NULL, &size), CSSF_BAD_INPUT);
    ok &= expect("VN_Export", vnExport(NULL, INVALID_HANDLE_VALUE, &text), CSSF_BAD_INPUT);
    ok &= text == NULL;

    FreeLibrary(filter);
    return ok ? 0 : 1;
}
