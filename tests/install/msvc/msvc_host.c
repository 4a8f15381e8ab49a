/* A host compiled for the MSVC ABI (clang in MSVC mode) and linked by
   lld-link against cssfilter.lib, without a C runtime: it asks for the
   filter's description, imports one rule, checks the style block and
   prints "consumer ok" through kernel32. */
#include "cssfilter.h"

static void print(const char* text) {
    DWORD length = 0, written = 0;
    while (text[length] != 0) length++;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, length, &written, NULL);
}

static unsigned long u32(const unsigned char* p) {
    return (unsigned long)p[0] | ((unsigned long)p[1] << 8) | ((unsigned long)p[2] << 16) |
           ((unsigned long)p[3] << 24);
}

static int check(void) {
    CssfFilterInfo info;
    unsigned char* bytes = (unsigned char*)&info;
    const unsigned char* block;
    HGLOBAL styles = NULL;
    unsigned i;
    int ok;
    for (i = 0; i < sizeof info; i++) bytes[i] = 0;
    info.cbSize = sizeof info;
    GetFilterInfo(&info);
    if (info.minVersion != CSSF_DOC_MIN_VERSION || info.maxVersion != CSSF_DOC_MAX_VERSION) return 0;
    if (VN_Ex_Import(0, 0, "p { color: red }", &styles, 0, 0) != CSSF_OK || styles == NULL) return 0;
    block = (const unsigned char*)GlobalLock(styles);
    ok = block != NULL && u32(block + CSSF_SB_RECORD_COUNT) == 1 &&
         u32(block + CSSF_SB_USED_SIZE) == GlobalSize(styles) &&
         block[CSSF_SB_RECORDS + CSSF_REC_NAME] == 'p';
    if (block != NULL) GlobalUnlock(styles);
    GlobalFree(styles);
    return ok;
}

void WINAPI start(void) {
    int ok = check();
    print(ok ? "consumer ok\n" : "consumer: unexpected result\n");
    ExitProcess(ok ? 0 : 1);
}
