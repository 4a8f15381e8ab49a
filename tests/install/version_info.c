/* Reads the version resource of the cssfilter.dll this process loaded,
   with the function docs/abi.md shows (its block is built in as
   doc_loaded_version.inc), and checks it against the header's version
   macros and the project version the build was made from (CSSF_EXPECT_MAJOR,
   _MINOR, _PATCH, _TEXT). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cssfilter.h"
#include "doc_loaded_version.inc"

/* Looks the name up in the string table 040904B0 (US English, Unicode) of the version block and
   returns 1 or 0, so that main can and the results together. With expected NULL the string need
   only exist and not be empty. The value found points into info and is not freed. */
static int checkString(void* info, const char* name, const char* expected) {
    char path[128];
    char* value = NULL;
    UINT length = 0;
    sprintf(path, "\\StringFileInfo\\040904B0\\%s", name);
    if (!VerQueryValueA(info, path, (LPVOID*)&value, &length) || value == NULL || length == 0) {
        printf("missing %s\n", name);
        return 0;
    }
    if (expected != NULL && strcmp(value, expected) != 0) {
        printf("%s is \"%s\", expected \"%s\"\n", name, value, expected);
        return 0;
    }
    printf("%s: %s\n", name, value);
    return 1;
}

int main(void) {
    static char info[8192];
    char path[MAX_PATH];
    HMODULE filter = LoadLibraryA("cssfilter.dll");
    DWORD ignored = 0, size;
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT length = 0;
    unsigned major = 0, minor = 0, patch = 0;
    int ok = 1;
    /* The version data is later read from the path of the module actually loaded, so a second
       cssfilter.dll elsewhere on the search path cannot be checked by mistake. */
    if (filter == NULL || GetModuleFileNameA(filter, path, sizeof path) == 0) {
        printf("cssfilter.dll cannot be loaded\n");
        return 1;
    }
    if (!loadedVersion(filter, &major, &minor, &patch)) {
        printf("%s has no version resource\n", path);
        return 1;
    }
    printf("loaded %u.%u.%u, header %s\n", major, minor, patch, CSSFILTER_VERSION_STRING);
    if (major != CSSFILTER_VERSION_MAJOR || minor != CSSFILTER_VERSION_MINOR ||
        patch != CSSFILTER_VERSION_PATCH || major != CSSF_EXPECT_MAJOR || minor != CSSF_EXPECT_MINOR ||
        patch != CSSF_EXPECT_PATCH || strcmp(CSSFILTER_VERSION_STRING, CSSF_EXPECT_TEXT) != 0) {
        printf("the versions differ (project %s)\n", CSSF_EXPECT_TEXT);
        /* A mismatch only clears ok, so the remaining checks still run and print their findings. */
        ok = 0;
    }

    size = GetFileVersionInfoSizeA(path, &ignored);
    /* The size is checked before the read, since the data must fit the static buffer; fixed then
       points into that buffer. */
    if (size == 0 || size > sizeof info || !GetFileVersionInfoA(path, 0, size, info) ||
        !VerQueryValueA(info, "\\", (LPVOID*)&fixed, &length) || length < sizeof *fixed) {
        printf("no fixed file info\n");
        return 1;
    }
    /* MAKELONG takes the low word first: patch 3 gives 0x00030000, which is patch 3 with a fourth
       version number of 0. */
    if (fixed->dwFileVersionLS != MAKELONG(0, CSSFILTER_VERSION_PATCH) ||
        fixed->dwProductVersionMS != fixed->dwFileVersionMS ||
        fixed->dwProductVersionLS != fixed->dwFileVersionLS || fixed->dwFileType != VFT_DLL) {
        printf("fixed file info %08lx.%08lx type %lu does not match\n", (unsigned long)fixed->dwFileVersionMS,
               (unsigned long)fixed->dwFileVersionLS, (unsigned long)fixed->dwFileType);
        ok = 0;
    }
    /* &= does not short-circuit as && would, so each string is looked up and reported even after
       an earlier one has failed. */
    ok &= checkString(info, "FileVersion", CSSFILTER_VERSION_STRING);
    ok &= checkString(info, "ProductVersion", CSSFILTER_VERSION_STRING);
    ok &= checkString(info, "ProductName", "cssfilter");
    ok &= checkString(info, "OriginalFilename", "cssfilter.dll");
    ok &= checkString(info, "FileDescription", NULL);
    ok &= checkString(info, "LegalCopyright", NULL);
    FreeLibrary(filter);
    return ok ? 0 : 1;
}
