/*
 * host.c - a minimal host of the cssfilter style-sheet filter, in plain C
 * against cssfilter.h only.
 *
 *   host export DOCUMENT   export the styles of a host document file as CSS
 *                          (VN_Ex_Export to memory) and print the text
 *   host import CSSFILE    import a CSS file (VN_Ex_Import) and walk the
 *                          returned style block record by record
 *
 * Windows: link with libcssfilter.dll.a (mingw-w64) or cssfilter.lib (MSVC).
 * Linux: link with -lcssfilter. The exit status is 0 on success, 1 when the
 * filter reports an error, 2 for usage and file errors.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cssfilter.h"

/* Host layouts are little-endian and packed: read them byte by byte. */
static unsigned long readU16(const unsigned char* p, unsigned long offset) {
    return (unsigned long)p[offset] | ((unsigned long)p[offset + 1] << 8);
}

static unsigned long readU32(const unsigned char* p, unsigned long offset) {
    return (unsigned long)p[offset] | ((unsigned long)p[offset + 1] << 8) |
           ((unsigned long)p[offset + 2] << 16) | ((unsigned long)p[offset + 3] << 24);
}

static long readI32(const unsigned char* p, unsigned long offset) {
    unsigned long v = readU32(p, offset);
    return v >= 0x80000000ul ? -(long)(0xFFFFFFFFul - v) - 1 : (long)v;
}

static const char* errorName(int code) {
    switch (code) {
        case CSSF_OK:
            return "Ok";
        case CSSF_BAD_INPUT:
            return "BadInput";
        case CSSF_OUT_OF_MEMORY:
            return "OutOfMemory";
        case CSSF_OUTPUT_FAILED:
            return "OutputFailed";
        case CSSF_NOT_SUPPORTED:
            return "NotSupported";
        case CSSF_BAD_ARGUMENTS:
            return "BadArguments";
        case CSSF_NEWER_FORMAT:
            return "NewerFormat";
        case CSSF_BAD_STYLE_NAME:
            return "BadStyleName";
        default:
            return "unknown";
    }
}

/* Reads a whole file into memory with `extra` zero bytes after it (so that
   text, 8-bit or UTF-16, is terminated). Returns NULL and prints why on
   failure; *size receives the file's length. */
static unsigned char* readFile(const char* path, unsigned long extra, unsigned long* size) {
    FILE* file = fopen(path, "rb");
    unsigned char* bytes = NULL;
    unsigned long used = 0, capacity = 0;
    if (file == NULL) {
        fprintf(stderr, "host: cannot open %s\n", path);
        return NULL;
    }
    for (;;) {
        size_t got;
        if (capacity - used < 4096 + extra) {
            unsigned char* grown = (unsigned char*)realloc(bytes, capacity * 2 + 4096 + extra);
            if (grown == NULL) break;
            bytes = grown;
            capacity = capacity * 2 + 4096 + extra;
        }
        got = fread(bytes + used, 1, 4096, file);
        used += (unsigned long)got;
        if (got < 4096) break;
    }
    if (bytes == NULL || ferror(file)) {
        fprintf(stderr, "host: cannot read %s\n", path);
        fclose(file);
        free(bytes);
        return NULL;
    }
    fclose(file);
    memset(bytes + used, 0, extra);
    *size = used;
    return bytes;
}

/* Export: the document goes to the filter in a movable block; the CSS
   comes back in a new block that this host owns and frees. */
static int exportDocument(const char* path) {
    unsigned long size = 0;
    unsigned char* bytes = readFile(path, 0, &size);
    HGLOBAL document, text = NULL;
    void* view;
    DWORD produced = 0;
    short result;
    if (bytes == NULL) return 2;
    document = GlobalAlloc(GHND, size);
    view = document != NULL ? GlobalLock(document) : NULL;
    if (view == NULL) {
        fprintf(stderr, "host: out of memory\n");
        if (document != NULL) GlobalFree(document);
        free(bytes);
        return 2;
    }
    memcpy(view, bytes, size);
    GlobalUnlock(document);
    free(bytes);

    result = VN_Ex_Export(document, INVALID_HANDLE_VALUE, &text, NULL, &produced);
    GlobalFree(document);
    if (result != CSSF_OK) {
        printf("export failed: %s (%d)\n", errorName(result), result);
        return 1;
    }
    view = GlobalLock(text);
    if (view != NULL) {
        fwrite(view, 1, produced, stdout);
        GlobalUnlock(text);
    }
    GlobalFree(text);
    printf("exported %lu bytes of CSS\n", (unsigned long)produced);
    return 0;
}

/* Prints a UTF-16 name as UTF-8. */
static void printName(const unsigned char* name, unsigned long bytes) {
    unsigned long i;
    putchar('"');
    for (i = 0; i + 1 < bytes; i += 2) {
        unsigned long c = readU16(name, i);
        if (c == 0) break;
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes) {
            unsigned long low = readU16(name, i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (c < 0x80) {
            putchar((int)c);
        } else if (c < 0x800) {
            putchar((int)(0xC0 | (c >> 6)));
            putchar((int)(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            putchar((int)(0xE0 | (c >> 12)));
            putchar((int)(0x80 | ((c >> 6) & 0x3F)));
            putchar((int)(0x80 | (c & 0x3F)));
        } else {
            putchar((int)(0xF0 | (c >> 18)));
            putchar((int)(0x80 | ((c >> 12) & 0x3F)));
            putchar((int)(0x80 | ((c >> 6) & 0x3F)));
            putchar((int)(0x80 | (c & 0x3F)));
        }
    }
    putchar('"');
}

static const char* blockName(unsigned long code) {
    switch (code) {
        case CSSF_BLOCK_DISPLAY:
            return "display";
        case CSSF_BLOCK_RELATIVE_FONT_SIZE:
            return "relative-font-size";
        case CSSF_BLOCK_MARGIN_ALL:
            return "margin-all";
        case CSSF_BLOCK_MARGIN_LEFT:
            return "margin-left";
        case CSSF_BLOCK_MARGIN_TOP:
            return "margin-top";
        case CSSF_BLOCK_MARGIN_RIGHT:
            return "margin-right";
        case CSSF_BLOCK_MARGIN_BOTTOM:
            return "margin-bottom";
        case CSSF_BLOCK_WHITE_SPACE:
            return "white-space";
        case CSSF_BLOCK_WIDTH:
            return "width";
        case CSSF_BLOCK_CONTEXTUAL:
            return "contextual";
        case CSSF_BLOCK_FIRST_LINE_INDENT:
            return "first-line-indent";
        default:
            return "unknown";
    }
}

/* Prints the extension blocks between `at` and `end` of one record.
   Returns 0 when a block does not fit the record. */
static int printBlocks(const unsigned char* record, unsigned long at, unsigned long end) {
    while (at < end) {
        const unsigned char* block = record + at;
        unsigned long size, code;
        if (end - at < CSSF_EXT_HEADER_SIZE) return 0;
        size = readU32(block, CSSF_EXT_BLOCK_SIZE);
        code = readU32(block, CSSF_EXT_BLOCK_CODE);
        if (size < CSSF_EXT_HEADER_SIZE || size > end - at) return 0;
        printf("  block %lu %s size %lu arguments %lu %lu %lu", code, blockName(code), size,
               readU32(block, CSSF_EXT_ARGUMENT1), readU32(block, CSSF_EXT_ARGUMENT2),
               readU32(block, CSSF_EXT_ARGUMENT3));
        if (code == CSSF_BLOCK_DISPLAY && size == CSSF_BOX_BLOCK_SIZE) {
            const unsigned char* box = block + CSSF_EXT_PAYLOAD;
            printf(
                "\n    box borders %lu %lu %lu %lu paddings %lu %lu %lu %lu background 0x%08lx valign %u "
                "mask 0x%03lx",
                readU16(box, CSSF_BOX_BORDER_LEFT), readU16(box, CSSF_BOX_BORDER_TOP),
                readU16(box, CSSF_BOX_BORDER_RIGHT), readU16(box, CSSF_BOX_BORDER_BOTTOM),
                readU16(box, CSSF_BOX_PADDING_LEFT), readU16(box, CSSF_BOX_PADDING_TOP),
                readU16(box, CSSF_BOX_PADDING_RIGHT), readU16(box, CSSF_BOX_PADDING_BOTTOM),
                readU32(box, CSSF_BOX_BACKGROUND), (unsigned)box[CSSF_BOX_VERTICAL_ALIGN],
                readU32(box, CSSF_BOX_MASK));
        } else if (size == CSSF_NUMBER_BLOCK_SIZE) {
            printf(" value %ld", readI32(block, CSSF_EXT_PAYLOAD));
        }
        putchar('\n');
        at += size;
    }
    return 1;
}

/* Walks a style block: header, then each record by recordSize. Returns 0
   when the block is malformed. */
static int printStyleBlock(const unsigned char* block, unsigned long blockSize) {
    unsigned long used, count, at, n;
    if (blockSize < CSSF_SB_RECORDS) return 0;
    used = readU32(block, CSSF_SB_USED_SIZE);
    count = readU32(block, CSSF_SB_RECORD_COUNT);
    printf("style block: %lu records, %lu bytes (header %lu, tag %lu)\n", count, used,
           readU32(block, CSSF_SB_HEADER_SIZE), readU32(block, CSSF_SB_HEADER_TAG));
    if (used > blockSize) return 0;
    at = readU32(block, CSSF_SB_HEADER_SIZE);
    for (n = 1; n <= count; ++n) {
        const unsigned char* record = block + at;
        unsigned long size, nameSize;
        if (at > used || used - at < CSSF_REC_FIXED_SIZE) return 0;
        size = readU32(record, CSSF_REC_RECORD_SIZE);
        nameSize = readU16(record, CSSF_REC_NAME_SIZE);
        if (size > used - at || size < CSSF_REC_FIXED_SIZE + nameSize) return 0;
        printf("record %lu: ", n);
        printName(record + CSSF_REC_NAME, nameSize);
        printf(" kind %lu recordSize %lu charMask 0x%03lx paraMask 0x%05lx\n",
               readU16(record, CSSF_REC_STYLE_KIND), size, readU32(record, CSSF_REC_CHAR_MASK),
               readU32(record, CSSF_REC_PARA_MASK));
        if (!printBlocks(record, CSSF_REC_NAME + nameSize, size)) return 0;
        at += size;
    }
    return at == used;
}

/* Import: the text goes in as a pointer; the style block comes back as a
   handle that this host owns and frees. */
static int importSheet(const char* path) {
    unsigned long size = 0;
    unsigned char* text = readFile(path, 2, &size);
    HGLOBAL styles = NULL;
    const unsigned char* view;
    short result;
    int wellFormed;
    if (text == NULL) return 2;
    result = VN_Ex_Import(0, 0, text, &styles, 0, 0);
    free(text);
    if (result != CSSF_OK) {
        printf("import failed: %s (%d)\n", errorName(result), result);
        return 1;
    }
    view = (const unsigned char*)GlobalLock(styles);
    if (view == NULL) {
        GlobalFree(styles);
        fprintf(stderr, "host: cannot lock the style block\n");
        return 2;
    }
    wellFormed = printStyleBlock(view, (unsigned long)GlobalSize(styles));
    GlobalUnlock(styles);
    GlobalFree(styles);
    if (!wellFormed) {
        printf("malformed style block\n");
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "export") == 0) return exportDocument(argv[2]);
    if (argc == 3 && strcmp(argv[1], "import") == 0) return importSheet(argv[2]);
    fprintf(stderr, "usage: host export DOCUMENT | host import CSSFILE\n");
    return 2;
}
