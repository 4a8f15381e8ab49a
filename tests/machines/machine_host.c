/*
 * machine_host.c - the host that the two Windows machines are compared with.
 * It is built by each Windows build against that build's cssfilter.dll and
 * writes what the filter returns, byte for byte, so that the outputs of the
 * 32-bit and the 64-bit DLL can be compared with cmp.
 *
 *   machine_host OUT SUMMARY FILE...
 *
 * For a .doc FILE: the document exported to memory and to a file (OUT.file,
 * written through the filter's file handle path). For any other FILE (CSS):
 * the text imported as it is and as UTF-16 (each byte widened, after a
 * byte-order mark), and the imported records wrapped in a minimal document
 * and exported again, both ways. First of all the FilterInfo record.
 *
 * OUT receives, per call, the line "WHAT NAME result CODE size SIZE bytes N"
 * and then the N bytes of the block the call returned (and a line feed).
 * SUMMARY gets the machine's pointer size and the same lines with a digest
 * of the bytes in place of them. Standard output is left to the filter.
 * Exit status 0, or 2 for usage, file and memory errors.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cssfilter.h"

/* The style table of the wrapping document: one named section "Text"
   without data at offset 14, the table at 32, its records at 32 + 42. */
#define DOC_TABLE 32
#define DOC_RECORDS (DOC_TABLE + 42)
#define DOC_MAX_STYLES 65535ul

static unsigned long readU32(const unsigned char* p) {
    return (unsigned long)p[0] | ((unsigned long)p[1] << 8) | ((unsigned long)p[2] << 16) |
           ((unsigned long)p[3] << 24);
}

static void writeU16(unsigned char* p, unsigned long value) {
    p[0] = (unsigned char)(value & 0xFF);
    p[1] = (unsigned char)((value >> 8) & 0xFF);
}

static void writeU32(unsigned char* p, unsigned long value) {
    writeU16(p, value & 0xFFFF);
    writeU16(p + 2, (value >> 16) & 0xFFFF);
}

/* FNV-1a, 32 bits: names the bytes on standard output. */
static unsigned long digest(const unsigned char* bytes, unsigned long size) {
    unsigned long hash = 2166136261ul;
    unsigned long i;
    for (i = 0; i < size; ++i) hash = ((hash ^ bytes[i]) * 16777619ul) & 0xFFFFFFFFul;
    return hash;
}

static const char* baseName(const char* path) {
    const char* name = path;
    const char* p;
    for (p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return name;
}

/* Where the results go: the bytes and the summary; scratch names the
   file that file-mode exports write to. */
typedef struct Output {
    FILE* bytes;
    FILE* summary;
    const char* scratch;
} Output;

/* One call's result: its line and bytes in OUT, its line and digest in
   SUMMARY. size is what the call reported besides the block (the CSS byte
   count of an export), or -1. */
static void record(Output* out, const char* what, const char* name, int code, long size,
                   const unsigned char* bytes, unsigned long count) {
    fprintf(out->bytes, "%s %s result %d size %ld bytes %lu\n", what, name, code, size, count);
    if (count > 0) fwrite(bytes, 1, count, out->bytes);
    fputc('\n', out->bytes);
    fprintf(out->summary, "%s %s result %d size %ld bytes %lu digest %08lx\n", what, name, code, size, count,
            digest(bytes, count));
}

/* Records the block behind `handle` (none when 0). */
static void recordBlock(Output* out, const char* what, const char* name, int code, long size,
                        HGLOBAL handle) {
    const unsigned char* bytes = NULL;
    unsigned long count = 0;
    if (handle != NULL) {
        count = (unsigned long)GlobalSize(handle);
        bytes = (const unsigned char*)GlobalLock(handle);
        if (bytes == NULL) count = 0;
    }
    record(out, what, name, code, size, bytes, count);
    if (bytes != NULL) GlobalUnlock(handle);
}

/* A whole file with `extra` zero bytes after it; NULL on failure. */
static unsigned char* readFile(const char* path, unsigned long extra, unsigned long* size) {
    FILE* file = fopen(path, "rb");
    unsigned char* bytes = NULL;
    unsigned long used = 0, capacity = 0;
    if (file == NULL) return NULL;
    for (;;) {
        size_t got;
        if (capacity - used < 4096 + extra) {
            unsigned char* grown = (unsigned char*)realloc(bytes, capacity * 2 + 4096 + extra);
            if (grown == NULL) {
                free(bytes);
                fclose(file);
                return NULL;
            }
            bytes = grown;
            capacity = capacity * 2 + 4096 + extra;
        }
        got = fread(bytes + used, 1, 4096, file);
        used += (unsigned long)got;
        if (got < 4096) break;
    }
    fclose(file);
    memset(bytes + used, 0, extra);
    *size = used;
    return bytes;
}

/* A movable block holding `size` bytes; 0 on failure. */
static HGLOBAL blockOf(const unsigned char* bytes, unsigned long size) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, size);
    unsigned char* at;
    if (handle == NULL) return NULL;
    at = (unsigned char*)GlobalLock(handle);
    if (at == NULL) {
        GlobalFree(handle);
        return NULL;
    }
    memcpy(at, bytes, size);
    GlobalUnlock(handle);
    return handle;
}

/* Exports `document` to the scratch file, made empty first, and records
   what the file holds afterwards. Returns 0, or 2 when the file cannot be
   made or read back. */
static int exportToFile(Output* out, const char* what, const char* name, HGLOBAL document) {
    HANDLE file = CreateFileA(out->scratch, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    DWORD cssBytes = 0, fileBytes, got = 0;
    unsigned char* text;
    short code;
    int result = 0;
    if (file == INVALID_HANDLE_VALUE) return 2;
    code = VN_Ex_Export(document, file, NULL, NULL, &cssBytes);
    fileBytes = GetFileSize(file, NULL);
    text = (unsigned char*)malloc(fileBytes + 1);
    if (fileBytes == INVALID_FILE_SIZE || text == NULL || SetFilePointer(file, 0, NULL, FILE_BEGIN) != 0 ||
        !ReadFile(file, text, fileBytes, &got, NULL) || got != fileBytes) {
        result = 2;
    } else {
        record(out, what, name, code, code == CSSF_OK ? (long)cssBytes : -1, text, fileBytes);
    }
    free(text);
    CloseHandle(file);
    return result;
}

/* Exports the document in `bytes` to memory (records the CSS block as
   `what`) and to a file (as `what` with "-file"). Returns 0, or 2 when the
   document block or the file cannot be made. */
static int exportDocument(Output* out, const char* what, const char* name, const unsigned char* bytes,
                          unsigned long size) {
    HGLOBAL document = blockOf(bytes, size);
    HGLOBAL css = NULL;
    DWORD cssBytes = 0;
    char fileWhat[32];
    short code;
    int result;
    if (document == NULL) return 2;
    code = VN_Ex_Export(document, INVALID_HANDLE_VALUE, &css, NULL, &cssBytes);
    if (code != CSSF_OK) css = NULL;
    recordBlock(out, what, name, code, css != NULL ? (long)cssBytes : -1, css);
    if (css != NULL) GlobalFree(css);
    sprintf(fileWhat, "%.20s-file", what);
    result = exportToFile(out, fileWhat, name, document);
    GlobalFree(document);
    return result;
}

/* The records of a style block (at most DOC_MAX_STYLES of them) as the
   style table of a minimal document, exported. Returns 0, or 2 when
   memory runs out. */
static int exportStyleBlock(Output* out, const char* name, HGLOBAL styles) {
    const unsigned char* block = (const unsigned char*)GlobalLock(styles);
    unsigned long used, count, recordBytes, size;
    unsigned char* document;
    int result;
    if (block == NULL) return 2;
    used = readU32(block + CSSF_SB_USED_SIZE);
    count = readU32(block + CSSF_SB_RECORD_COUNT);
    recordBytes = used - CSSF_SB_RECORDS;
    size = DOC_RECORDS + recordBytes;
    document = (unsigned char*)calloc(size, 1);
    if (document == NULL) {
        GlobalUnlock(styles);
        return 2;
    }
    writeU16(document + CSSF_DOC_VERSION, 1000);
    writeU16(document + CSSF_DOC_SECTION_COUNT, 1);
    writeU32(document + CSSF_DOC_SECTIONS_OFFSET, CSSF_DOC_HEADER_SIZE);
    writeU16(document + CSSF_DOC_HEADER_SIZE + CSSF_SECTION_NAME_LENGTH, 4);
    writeU16(document + CSSF_DOC_HEADER_SIZE + CSSF_SECTION_TYPE, CSSF_SECTION_TYPE_VALUE);
    memcpy(document + CSSF_DOC_HEADER_SIZE + CSSF_SECTION_NAME, "T\0e\0x\0t\0", 8);
    writeU32(document + DOC_TABLE + CSSF_TABLE_CHUNK_LENGTH, size - DOC_TABLE);
    writeU16(document + DOC_TABLE + CSSF_TABLE_HEADER_LENGTH, 34);
    writeU16(document + DOC_TABLE + CSSF_TABLE_STYLE_COUNT, count < DOC_MAX_STYLES ? count : DOC_MAX_STYLES);
    memcpy(document + DOC_RECORDS, block + CSSF_SB_RECORDS, recordBytes);
    GlobalUnlock(styles);
    result = exportDocument(out, "reexport", name, document, size);
    free(document);
    return result;
}

/* Imports `text`; records the style block and, with `reexport`, exports
   its records again. Returns 0, or 2 when memory runs out. */
static int importText(Output* out, const char* what, const char* name, const void* text, int reexport) {
    HGLOBAL styles = NULL;
    short code = VN_Ex_Import(0, 0, text, &styles, 0, 0);
    int result = 0;
    if (code != CSSF_OK) styles = NULL;
    recordBlock(out, what, name, code, -1, styles);
    if (styles != NULL && reexport) result = exportStyleBlock(out, name, styles);
    if (styles != NULL) GlobalFree(styles);
    return result;
}

static int isDocument(const char* path) {
    size_t length = strlen(path);
    return length > 4 && strcmp(path + length - 4, ".doc") == 0;
}

static int runFile(Output* out, const char* path) {
    const char* name = baseName(path);
    unsigned long size = 0, i;
    unsigned char* bytes = readFile(path, 1, &size);
    unsigned char* wide;
    int result;
    if (bytes == NULL) {
        fprintf(stderr, "machine_host: cannot read %s\n", path);
        return 2;
    }
    if (isDocument(path)) {
        result = exportDocument(out, "export", name, bytes, size);
        free(bytes);
        return result;
    }
    result = importText(out, "import", name, bytes, 1);
    wide = (unsigned char*)malloc(2 * size + 4);
    if (wide == NULL) result = 2;
    if (result == 0) {
        wide[0] = 0xFF;
        wide[1] = 0xFE;
        for (i = 0; i < size; ++i) {
            wide[2 + 2 * i] = bytes[i];
            wide[3 + 2 * i] = 0;
        }
        wide[2 + 2 * size] = 0;
        wide[3 + 2 * size] = 0;
        result = importText(out, "import-utf16", name, wide, 0);
    }
    free(wide);
    free(bytes);
    return result;
}

int main(int argc, char** argv) {
    CssfFilterInfo info;
    Output out;
    char* scratch;
    int i, result = 0;
    if (argc < 4) {
        fprintf(stderr, "usage: machine_host OUT SUMMARY FILE...\n");
        return 2;
    }
    scratch = (char*)malloc(strlen(argv[1]) + sizeof ".file");
    out.bytes = fopen(argv[1], "wb");
    out.summary = fopen(argv[2], "w");
    if (scratch == NULL || out.bytes == NULL || out.summary == NULL) {
        fprintf(stderr, "machine_host: cannot write %s and %s\n", argv[1], argv[2]);
        return 2;
    }
    strcpy(scratch, argv[1]);
    strcat(scratch, ".file");
    out.scratch = scratch;
    fprintf(out.summary, "pointer bytes %u\n", (unsigned)sizeof(void*));
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    GetFilterInfo(&info);
    record(&out, "info", "-", 0, -1, (const unsigned char*)&info, sizeof info);
    for (i = 3; i < argc && result == 0; ++i) result = runFile(&out, argv[i]);
    if (fclose(out.bytes) != 0) result = 2;
    if (fclose(out.summary) != 0) result = 2;
    DeleteFileA(scratch);
    free(scratch);
    return result;
}
