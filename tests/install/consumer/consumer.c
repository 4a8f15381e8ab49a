/* A tiny host built against an installed cssfilter: it asks for the
   filter's description, imports one rule and reads the record back. */
#include <stdio.h>
#include <string.h>

#include "cssfilter.h"

/* Assembles the value from single bytes, lowest first, so neither the pointer's alignment nor the
   host's byte order matters: FF 00 00 00 gives 0xFF. */
static unsigned long u32(const unsigned char* p) {
    return (unsigned long)p[0] | ((unsigned long)p[1] << 8) | ((unsigned long)p[2] << 16) |
           ((unsigned long)p[3] << 24);
}

int main(void) {
    CssfFilterInfo info;
    HGLOBAL styles = NULL;
    const unsigned char* block;
    const unsigned char* record;
    short result;
    int ok;

    memset(&info, 0, sizeof info);
    /* Set after the memset, which would clear it again. */
    info.cbSize = sizeof info;
    GetFilterInfo(&info);
    if (info.minVersion != CSSF_DOC_MIN_VERSION || info.maxVersion != CSSF_DOC_MAX_VERSION) {
        printf("consumer: GetFilterInfo gave %u..%u\n", info.minVersion, info.maxVersion);
        return 1;
    }
    result = VN_Ex_Import(0, 0, "p { color: red }", &styles, 0, 0);
    if (result != CSSF_OK || styles == NULL) {
        printf("consumer: VN_Ex_Import returned %d\n", result);
        return 1;
    }
    block = (const unsigned char*)GlobalLock(styles);
    if (block == NULL) return 1;
    record = block + CSSF_SB_RECORDS;
    /* The colour value has red in its lowest byte, so red is 0x0000FF. The mask bit is tested too,
       and the used size must equal the whole size of the global block. */
    ok = u32(block + CSSF_SB_RECORD_COUNT) == 1 && u32(block + CSSF_SB_USED_SIZE) == GlobalSize(styles) &&
         record[CSSF_REC_NAME] == 'p' && u32(record + CSSF_REC_TEXT_COLOR) == 0x0000FFul &&
         (u32(record + CSSF_REC_CHAR_MASK) & CSSF_CHAR_TEXT_COLOR) != 0;
    /* The comparisons come first because block and record point into the locked memory. */
    GlobalUnlock(styles);
    GlobalFree(styles);
    printf(ok ? "consumer ok\n" : "consumer: unexpected style block\n");
    return ok ? 0 : 1;
}
