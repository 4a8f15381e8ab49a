/* Reads the VERSIONINFO resource of cssfilter.dll through the system's
   version API and checks it against the project version it was built from
   (CSSF_EXPECT_MAJOR, _MINOR, _PATCH, _TEXT). */
#include <stdio.h>
#include <string.h>
#include <windows.h>

/* Returns 1 when the string exists and equals expected, otherwise 0 after printing why. A NULL
   expected asks only that the string is there and not empty. */
static int checkString(void* info, const char* name, const char* expected) {
    char path[128];
    char* value = NULL;
    UINT length = 0;
    /* The longest name asked for, OriginalFilename, makes a path of 42 bytes with its terminator,
       well within the buffer. */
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
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA("cssfilter.dll", &ignored);
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT length = 0;
    int ok = 1;
    /* The size is tested before the read, so a resource larger than the static buffer is never
       loaded; it ends in the same message as a missing one. */
    if (size == 0 || size > sizeof info || !GetFileVersionInfoA("cssfilter.dll", 0, size, info)) {
        printf("cssfilter.dll has no version resource\n");
        return 1;
    }
    if (!VerQueryValueA(info, "\\", (LPVOID*)&fixed, &length) || length < sizeof *fixed) {
        printf("no fixed file info\n");
        return 1;
    }
    /* MAKELONG takes the low word first, so version 1.2.3 must read 0x00010002 and 0x00030000. */
    if (fixed->dwFileVersionMS != MAKELONG(CSSF_EXPECT_MINOR, CSSF_EXPECT_MAJOR) ||
        fixed->dwFileVersionLS != MAKELONG(0, CSSF_EXPECT_PATCH) ||
        fixed->dwProductVersionMS != fixed->dwFileVersionMS ||
        fixed->dwProductVersionLS != fixed->dwFileVersionLS || fixed->dwFileType != VFT_DLL) {
        printf("fixed file info %08lx.%08lx type %lu does not match\n", (unsigned long)fixed->dwFileVersionMS,
               (unsigned long)fixed->dwFileVersionLS, (unsigned long)fixed->dwFileType);
        ok = 0;
    }
    /* With &= each check runs even after a failure, so one run prints all mismatches. */
    ok &= checkString(info, "FileVersion", CSSF_EXPECT_TEXT);
    ok &= checkString(info, "ProductVersion", CSSF_EXPECT_TEXT);
    ok &= checkString(info, "ProductName", "cssfilter");
    ok &= checkString(info, "OriginalFilename", "cssfilter.dll");
    ok &= checkString(info, "FileDescription", NULL);
    ok &= checkString(info, "LegalCopyright", NULL);
    return ok ? 0 : 1;
}
