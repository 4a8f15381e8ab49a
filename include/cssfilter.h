/*
 * cssfilter.h - the public interface of the cssfilter style-sheet filter.
 *
 * One header for C (C89 and later) and C++ hosts on Windows (cssfilter.dll,
 * built for i686 and for x86-64) and on Linux (libcssfilter.so). It declares the five
 * exported functions, their result codes, the FilterInfo record, and the
 * byte layouts a host reads and writes: the style record with its masks and
 * extension blocks, the style block that import returns and the document
 * stream that export reads.
 *
 * Every layout is little-endian and packed; 16-bit fields sit at odd
 * offsets. The CSSF_* offsets are the reference. The packed structs below
 * describe the same bytes for hosts that prefer field names; read through
 * them only on little-endian machines, and step between records by
 * recordSize, never by sizeof.
 *
 * Windows: the header includes <windows.h> for the Win32 types. Link with
 * the kit's lib/libcssfilter.dll.a (mingw-w64) or lib/cssfilter.lib (MSVC),
 * both for the machine of that kit; on 32-bit Windows they bind the stdcall
 * names a compiler emits (_VN_Ex_Import@24) to the DLL's plain names. To
 * make an MSVC import library yourself, use the kit's lib/cssfilter.def
 * (docs/integrating.md), never the source tree's export list.
 * The record, block and document layouts are the same bytes on both
 * machines; only the argument words of the exports differ (see below).
 *
 * Linux: there is no <windows.h>; this header defines the few Win32 types
 * the interface uses, and libcssfilter.so exports the movable global memory
 * functions a host needs to create, read and free the blocks it exchanges
 * with the filter: GlobalAlloc, GlobalLock, GlobalUnlock, GlobalSize and
 * GlobalFree, with the GMEM_* flags. Blocks passed to the filter must come
 * from these functions, and blocks it returns are freed with GlobalFree.
 * Define CSSFILTER_HAVE_WIN32_TYPES before including this header when your
 * code already declares those types and functions itself.
 *
 * See docs/abi.md for ownership and threading, docs/layouts.md for the
 * layouts with worked examples.
 */
#ifndef CSSFILTER_H
#define CSSFILTER_H

#include <stddef.h>

/* The version of this header: the version of the DLL (its VERSIONINFO) and
   of the shared object it was installed with. See docs/abi.md for reading
   the loaded library's version at run time. */
#define CSSFILTER_VERSION_MAJOR 1
#define CSSFILTER_VERSION_MINOR 1
#define CSSFILTER_VERSION_PATCH 0
#define CSSFILTER_VERSION_STRING "1.1.0"

#if defined(_WIN32)

/* The whole <windows.h>, as the host's own #include gives it: the header
   defines no WIN32_LEAN_AND_MEAN or other trimming macro, so including it
   first takes nothing away from the host (OPENFILENAMEA, for one). */
#include <windows.h>

#elif !defined(CSSFILTER_HAVE_WIN32_TYPES)
#define CSSFILTER_HAVE_WIN32_TYPES

/* Pointer-sized integers: <stdint.h> where the language has it, else the
   type that is pointer-sized on every Linux ABI. */
#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L)
#include <stdint.h>
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
#else
typedef unsigned long UINT_PTR;
typedef long INT_PTR;
#endif

#define WINAPI

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned int DWORD;
typedef unsigned int UINT;
typedef size_t SIZE_T;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* HANDLE;
typedef HANDLE HGLOBAL;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

#ifdef __cplusplus
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1)))
#else
#define INVALID_HANDLE_VALUE ((HANDLE)(INT_PTR)-1)
#endif

/* The HANDLE under which export writes to an open file descriptor (its
   current position; -1 gives INVALID_HANDLE_VALUE, i.e. output to memory). */
#define CSSF_FILE_HANDLE(fd) ((HANDLE)(INT_PTR)(fd))

/* Movable global memory, as on Windows: a handle is not a pointer; lock it
   to reach the bytes and unlock it when done; GMEM_ZEROINIT zeroes the new
   bytes; GlobalSize gives the size that was asked for. Failures return 0
   (NULL). Exported by libcssfilter.so. */
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

#ifdef __cplusplus
extern "C" {
#endif
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID WINAPI GlobalLock(HGLOBAL block);
BOOL WINAPI GlobalUnlock(HGLOBAL block);
SIZE_T WINAPI GlobalSize(HGLOBAL block);
HGLOBAL WINAPI GlobalFree(HGLOBAL block);
#ifdef __cplusplus
}
#endif

#endif /* platform types */

/* ------------------------------------------------------------------------
 * Fixed-width field types of the packed structs.
 */
typedef unsigned char CssfU8;
typedef unsigned short CssfU16;
typedef short CssfI16;
typedef unsigned int CssfU32;
typedef int CssfI32;

/* ------------------------------------------------------------------------
 * Result codes (FilterError) of the conversion functions.
 */
typedef enum CssfFilterError {
    CSSF_OK = 0,             /* the call succeeded */
    CSSF_BAD_INPUT = 1,      /* unusable document or text */
    CSSF_OUT_OF_MEMORY = 3,  /* a movable block could not be made, grown or locked */
    CSSF_OUTPUT_FAILED = 5,  /* the output file or output handle pointer failed */
    CSSF_NOT_SUPPORTED = 8,  /* VN_Import, always */
    CSSF_BAD_ARGUMENTS = 9,  /* bad result cell, unparsable or empty sheet, other failures */
    CSSF_NEWER_FORMAT = 10,  /* document version above CSSF_DOC_MAX_VERSION */
    CSSF_BAD_STYLE_NAME = 11 /* a style name holds one of # { } / @ \ */
} CssfFilterError;

/* ------------------------------------------------------------------------
 * The five exports (ordinals 1, 2, 5, 6, 7), all WINAPI. See docs/abi.md.
 *
 * 32-bit Windows: __stdcall, every argument one 32-bit stack word that the
 * callee pops; the import library maps the decorated names (_VN_Ex_Export@20)
 * to the DLL's plain ones.
 * 64-bit Windows: the one x64 convention (WINAPI means nothing there), plain
 * names. Every argument takes a 64-bit slot, and these widen to 64 bits:
 * the pointers (inputText, stylesOut, outputHandleOut, hostInfo, sizeOut,
 * filterInfo), the handles (documentHandle, outputFile, with
 * INVALID_HANDLE_VALUE all ones) and the UINT_PTR words (the unused
 * arguments; pass 0). The cells that stylesOut and outputHandleOut point to
 * hold a whole HGLOBAL (8 bytes), and the filter checks all of them. These stay
 * 32-bit: the count behind sizeOut (a DWORD) and every field of FilterInfo;
 * the result is a 16-bit short on both machines (the bits above it in the
 * result register are undefined). Calling through these declarations, a
 * host compiled for either machine passes the right widths.
 */
#ifdef __cplusplus
extern "C" {
#endif

/* Ordinal 1. Does nothing; returns CSSF_NOT_SUPPORTED. */
short WINAPI VN_Import(UINT_PTR argument1, UINT_PTR argument2, UINT_PTR argument3);

/* Ordinal 2. VN_Ex_Export with hostInfo and sizeOut null. */
short WINAPI VN_Export(HGLOBAL documentHandle, HANDLE outputFile, HGLOBAL* outputHandleOut);

/* Ordinal 5. CSS text (NUL-terminated ANSI text, or NUL-terminated UTF-8 or
   UTF-16 that starts with a byte-order mark) to a new style block whose handle is
   stored in *stylesOut (0 on failure). The caller frees it with GlobalFree.
   Arguments 1, 2, 5 and 6 are not used; pass 0. */
short WINAPI VN_Ex_Import(UINT_PTR argument1, UINT_PTR argument2, LPCVOID inputText, HGLOBAL* stylesOut,
                          UINT_PTR argument5, UINT_PTR argument6);

/* Ordinal 6. The style table of a document block to CSS text: written to
   outputFile at its current position (after truncating the file there), or,
   with INVALID_HANDLE_VALUE, into a new block (text and one zero byte)
   stored in *outputHandleOut that the caller frees with GlobalFree.
   hostInfo is optional and not used. *sizeOut, when given, receives the
   number of CSS bytes on success. */
short WINAPI VN_Ex_Export(HGLOBAL documentHandle, HANDLE outputFile, HGLOBAL* outputHandleOut,
                          LPVOID hostInfo, DWORD* sizeOut);

/* Ordinal 7. Fills the size-prefixed FilterInfo record; set cbSize first. */
void WINAPI GetFilterInfo(LPVOID filterInfo);

#ifdef __cplusplus
}
#endif

/* The exports' ordinals, for GetProcAddress(module, MAKEINTRESOURCEA(...)). */
#define CSSF_ORDINAL_VN_IMPORT 1
#define CSSF_ORDINAL_VN_EXPORT 2
#define CSSF_ORDINAL_VN_EX_IMPORT 5
#define CSSF_ORDINAL_VN_EX_EXPORT 6
#define CSSF_ORDINAL_GET_FILTER_INFO 7

/* Pointers to the five exports, for a host that loads the library at run
   time: exactly the declarations above, so a call through them passes the
   right widths on both machines. Convert what GetProcAddress returns
   through a plain function pointer, e.g. for VN_Ex_Import:
       CssfVnExImportFn exImport =
           (CssfVnExImportFn)(void (*)(void))GetProcAddress(module, MAKEINTRESOURCEA(5));
   (a direct cast from FARPROC draws -Wcast-function-type). */
typedef short(WINAPI* CssfVnImportFn)(UINT_PTR argument1, UINT_PTR argument2, UINT_PTR argument3);
typedef short(WINAPI* CssfVnExportFn)(HGLOBAL documentHandle, HANDLE outputFile, HGLOBAL* outputHandleOut);
typedef short(WINAPI* CssfVnExImportFn)(UINT_PTR argument1, UINT_PTR argument2, LPCVOID inputText,
                                        HGLOBAL* stylesOut, UINT_PTR argument5, UINT_PTR argument6);
typedef short(WINAPI* CssfVnExExportFn)(HGLOBAL documentHandle, HANDLE outputFile, HGLOBAL* outputHandleOut,
                                        LPVOID hostInfo, DWORD* sizeOut);
typedef void(WINAPI* CssfGetFilterInfoFn)(LPVOID filterInfo);

/* ------------------------------------------------------------------------
 * FilterInfo, filled by GetFilterInfo. The caller sets cbSize; the filter
 * writes at most CSSF_INFO_SIZE bytes and caps cbSize there. A cbSize below
 * 4 leaves the record untouched; a shorter record receives a prefix.
 */
#define CSSF_INFO_CB_SIZE 0     /* u32: the caller's size, capped at 56 */
#define CSSF_INFO_MIN_VERSION 4 /* u32: 900 */
#define CSSF_INFO_MAX_VERSION 8 /* u32: 1100 */
#define CSSF_INFO_FLAGS 12      /* u32: 1 */
#define CSSF_INFO_LEVEL 22      /* u16: 15 */
#define CSSF_INFO_SIZE 56

/* ------------------------------------------------------------------------
 * StyleRecord: a fixed part of 274 bytes, the UTF-16 name (nameSize bytes,
 * NUL included) at offset 274, then zero or more extension blocks. The next
 * record starts recordSize bytes after this one.
 */
#define CSSF_REC_RECORD_SIZE 0       /* u32: 274 + nameSize + extension blocks */
#define CSSF_REC_STYLE_KIND 4        /* u16: CSSF_STYLE_PARAGRAPH, CSSF_STYLE_CHARACTER, else neither */
#define CSSF_REC_BASE_STYLE 8        /* u16: 1-based table position of the base style (i16; <= 1: none) */
#define CSSF_REC_FONT_HEIGHT 10      /* i16: minus the size in twips (12pt = -240); 0 = not set */
#define CSSF_REC_FONT_WEIGHT 18      /* i16: 400 normal, 700 bold; 0 = not set */
#define CSSF_REC_ITALIC 20           /* u8: non-zero = italic */
#define CSSF_REC_UNDERLINE 21        /* u8 */
#define CSSF_REC_STRIKEOUT 22        /* u8 */
#define CSSF_REC_FACE_NAME 28        /* char[32]: ANSI, NUL-padded; 32 bytes = no terminator */
#define CSSF_REC_FACE_NAME_W 76      /* UTF-16[32]: the same family name */
#define CSSF_REC_TEXT_COLOR 142      /* u32: 0x00BBGGRR, or a CSSF_COLOR_* value */
#define CSSF_REC_BACK_COLOR 146      /* u32 */
#define CSSF_REC_PARA_FLAGS 150      /* u16: CSSF_PARA_* */
#define CSSF_REC_LEFT_INDENT 152     /* i16: twips */
#define CSSF_REC_RIGHT_INDENT 154    /* i16: twips */
#define CSSF_REC_FIRST_INDENT 156    /* i16: twips; negative = hanging */
#define CSSF_REC_SPACE_BEFORE 158    /* i16: twips */
#define CSSF_REC_SPACE_AFTER 160     /* i16: twips */
#define CSSF_REC_LINE_SPACING 162    /* u16: CSSF_LINE_EXACT | twips, or percent; 0 = not set */
#define CSSF_REC_BORDER_FLAGS 164    /* u16: CSSF_BORDER_* */
#define CSSF_REC_BORDER_WIDTH 166    /* u16: twips */
#define CSSF_REC_BORDER_DISTANCE 168 /* u16: twips */
#define CSSF_REC_LIST_TYPE 212       /* u16: CSSF_LIST_* */
#define CSSF_REC_LIST_AUX1 214       /* u16 */
#define CSSF_REC_LIST_SEPARATOR 216  /* u8: 9 (tab) or 32 (space) */
#define CSSF_REC_LIST_AUX2 217       /* u16, odd offset */
#define CSSF_REC_LIST_AUX3 219       /* u16, odd offset */
#define CSSF_REC_LIST_AUX4 221       /* u16, odd offset */
#define CSSF_REC_LIST_AUX5 223       /* u16, odd offset */
#define CSSF_REC_BULLET_CHAR 225     /* u8: 0xB7 disc, 0x6F circle, 0xE0 square */
#define CSSF_REC_LIST_AUX6 226       /* u16 */
#define CSSF_REC_NAME_SIZE 246       /* u16: bytes of the name, NUL included */
#define CSSF_REC_CHAR_MASK 248       /* u32: CSSF_CHAR_* */
#define CSSF_REC_PARA_MASK 252       /* u32: CSSF_PARAM_* */
#define CSSF_REC_NAME 274            /* UTF-16 name, nameSize bytes */

#define CSSF_REC_FIXED_SIZE 274
#define CSSF_REC_FACE_NAME_BYTES 32
#define CSSF_REC_FACE_NAME_W_BYTES 64
#define CSSF_REC_EMPTY_NAME_SIZE 2 /* an empty name: just its NUL */

/* styleKind */
#define CSSF_STYLE_PARAGRAPH 1
#define CSSF_STYLE_CHARACTER 2

/* charMask: which character attributes the style sets. */
#define CSSF_CHAR_FACE_NAME 0x001u /* faceName and faceNameW */
#define CSSF_CHAR_FONT_HEIGHT 0x002u
#define CSSF_CHAR_FONT_WEIGHT 0x004u
#define CSSF_CHAR_ITALIC 0x008u
#define CSSF_CHAR_UNDERLINE 0x010u
#define CSSF_CHAR_STRIKEOUT 0x020u
#define CSSF_CHAR_TEXT_COLOR 0x080u
#define CSSF_CHAR_BACK_COLOR 0x100u

/* paraMask: which paragraph attributes the style sets. */
#define CSSF_PARAM_PARA_FLAGS 0x00001u
#define CSSF_PARAM_LEFT_INDENT 0x00002u
#define CSSF_PARAM_RIGHT_INDENT 0x00004u
#define CSSF_PARAM_FIRST_INDENT 0x00008u
#define CSSF_PARAM_SPACE_BEFORE 0x00010u
#define CSSF_PARAM_SPACE_AFTER 0x00020u
#define CSSF_PARAM_LINE_SPACING 0x00040u
#define CSSF_PARAM_BORDER_FLAGS 0x00080u
#define CSSF_PARAM_BORDER_WIDTH 0x00100u
#define CSSF_PARAM_BORDER_DISTANCE 0x00200u
#define CSSF_PARAM_LIST_TYPE 0x00800u
#define CSSF_PARAM_NUMBERED_LOW 0x01000u /* with _HIGH, listAux1 and listAux3: numbered list */
#define CSSF_PARAM_LIST_AUX5 0x08000u
#define CSSF_PARAM_BULLET_CHAR 0x10000u
#define CSSF_PARAM_LIST_SEPARATOR 0x40000u
#define CSSF_PARAM_NUMBERED_HIGH 0x80000u
#define CSSF_PARAM_NUMBERED (CSSF_PARAM_NUMBERED_LOW | CSSF_PARAM_NUMBERED_HIGH)

/* Special values of textColor and backColor (top byte). */
#define CSSF_COLOR_AUTOMATIC 0x40000000u /* no explicit colour */
#define CSSF_COLOR_WINDOW 0x50000000u    /* the system window colour */
#define CSSF_COLOR_NONE 0x80000000u      /* no background */

/* paraFlags */
#define CSSF_PARA_KEEP_TOGETHER 0x0001u
#define CSSF_PARA_ALIGN_MASK 0xC000u
#define CSSF_PARA_ALIGN_LEFT 0x0000u
#define CSSF_PARA_ALIGN_RIGHT 0x4000u
#define CSSF_PARA_ALIGN_CENTER 0x8000u
#define CSSF_PARA_ALIGN_JUSTIFY 0xC000u

/* lineSpacing: bit 15 set = exact height, bits 0-14 in twips; clear = percent. */
#define CSSF_LINE_EXACT 0x8000u
#define CSSF_LINE_VALUE_MASK 0x7FFFu

/* borderFlags */
#define CSSF_BORDER_LEFT 0x0001u
#define CSSF_BORDER_RIGHT 0x0002u
#define CSSF_BORDER_TOP 0x0004u
#define CSSF_BORDER_BOTTOM 0x0008u
#define CSSF_BORDER_SINGLE 0x0020u
#define CSSF_BORDER_DOUBLE 0x0040u

/* listType (import writes 0 when the style sets no list) */
#define CSSF_LIST_UNSET 0
#define CSSF_LIST_NONE 1
#define CSSF_LIST_BULLET 2
#define CSSF_LIST_DECIMAL 3
#define CSSF_LIST_LOWER_ALPHA 4
#define CSSF_LIST_UPPER_ALPHA 5
#define CSSF_LIST_UPPER_ROMAN 6
#define CSSF_LIST_LOWER_ROMAN 7

/* ------------------------------------------------------------------------
 * ExtensionBlock: a header of five u32 words, then blockSize - 20 bytes of
 * payload. A reader skips a block it does not know by blockSize; the last
 * block ends where the record ends.
 */
#define CSSF_EXT_BLOCK_SIZE 0 /* u32: header plus payload */
#define CSSF_EXT_BLOCK_CODE 4 /* u32: CSSF_BLOCK_* */
#define CSSF_EXT_ARGUMENT1 8  /* u32 */
#define CSSF_EXT_ARGUMENT2 12 /* u32 */
#define CSSF_EXT_ARGUMENT3 16 /* u32 */
#define CSSF_EXT_PAYLOAD 20
#define CSSF_EXT_HEADER_SIZE 20

/* blockCode values and what the block carries. */
#define CSSF_BLOCK_DISPLAY 1            /* argument 1 a CSSF_DISPLAY_* code; 52 bytes with a box payload */
#define CSSF_BLOCK_RELATIVE_FONT_SIZE 2 /* 24 bytes: CSSF_ARG_RELATIVE, i32 percent or em x 100 */
#define CSSF_BLOCK_MARGIN_ALL 3         /* 24 bytes: CSSF_ARG_TWIPS, i32 twips, all four sides */
#define CSSF_BLOCK_MARGIN_LEFT 4        /* 24 bytes: one side, i32 twips */
#define CSSF_BLOCK_MARGIN_TOP 5
#define CSSF_BLOCK_MARGIN_RIGHT 6
#define CSSF_BLOCK_MARGIN_BOTTOM 7
#define CSSF_BLOCK_WHITE_SPACE 8        /* 20 bytes: argument 1 a CSSF_WHITE_SPACE_* code */
#define CSSF_BLOCK_WIDTH 9              /* 24 bytes: CSSF_ARG_TWIPS or CSSF_ARG_RELATIVE, i32 */
#define CSSF_BLOCK_CONTEXTUAL 10        /* 20 bytes: the record came from a selector of several parts */
#define CSSF_BLOCK_FIRST_LINE_INDENT 12 /* 24 bytes: CSSF_ARG_RELATIVE, i32 percent or em x 100 */

/* Argument words of the blocks that carry one i32: argument 1 says what
   the number is, argument 2 is CSSF_ARG_NUMBER. */
#define CSSF_ARG_NUMBER 3
#define CSSF_ARG_TWIPS 4
#define CSSF_ARG_RELATIVE 5
#define CSSF_NUMBER_BLOCK_SIZE 24

/* Display codes: argument 1 of CSSF_BLOCK_DISPLAY. */
#define CSSF_DISPLAY_INLINE 6
#define CSSF_DISPLAY_BLOCK 7
#define CSSF_DISPLAY_RUN_IN 8
#define CSSF_DISPLAY_COMPACT 9
#define CSSF_DISPLAY_MARKER 10
#define CSSF_DISPLAY_TABLE 11
#define CSSF_DISPLAY_INLINE_TABLE 12
#define CSSF_DISPLAY_TABLE_ROW_GROUP 13
#define CSSF_DISPLAY_TABLE_HEADER_GROUP 14
#define CSSF_DISPLAY_TABLE_FOOTER_GROUP 15
#define CSSF_DISPLAY_TABLE_ROW 16
#define CSSF_DISPLAY_TABLE_COLUMN_GROUP 17
#define CSSF_DISPLAY_TABLE_COLUMN 18
#define CSSF_DISPLAY_TABLE_CELL 19
#define CSSF_DISPLAY_TABLE_CAPTION 20
#define CSSF_DISPLAY_NONE 21
#define CSSF_DISPLAY_HIDDEN 22
#define CSSF_DISPLAY_LIST_ITEM 23

/* White-space codes: argument 1 of CSSF_BLOCK_WHITE_SPACE. */
#define CSSF_WHITE_SPACE_NORMAL 25
#define CSSF_WHITE_SPACE_PRE 26
#define CSSF_WHITE_SPACE_NOWRAP 27

/* ------------------------------------------------------------------------
 * Box payload: 32 bytes after the header of a 52-byte display block
 * (table-like styles). Sides in the order left, top, right, bottom.
 */
#define CSSF_BOX_BORDER_LEFT 0     /* u16: border width, twips */
#define CSSF_BOX_BORDER_TOP 2      /* u16 */
#define CSSF_BOX_BORDER_RIGHT 4    /* u16 */
#define CSSF_BOX_BORDER_BOTTOM 6   /* u16 */
#define CSSF_BOX_PADDING_LEFT 8    /* u16: padding, twips; 30 when not given */
#define CSSF_BOX_PADDING_TOP 10    /* u16; 0 when not given */
#define CSSF_BOX_PADDING_RIGHT 12  /* u16; 30 when not given */
#define CSSF_BOX_PADDING_BOTTOM 14 /* u16; 0 when not given */
#define CSSF_BOX_BACKGROUND 16     /* u32: as backColor */
#define CSSF_BOX_VERTICAL_ALIGN 20 /* u8: CSSF_VALIGN_* */
#define CSSF_BOX_MASK 28           /* u32: CSSF_BOXM_* */
#define CSSF_BOX_PAYLOAD_SIZE 32
#define CSSF_BOX_BLOCK_SIZE 52

#define CSSF_VALIGN_TOP 0
#define CSSF_VALIGN_MIDDLE 1
#define CSSF_VALIGN_BOTTOM 2

/* Box payload mask bits: which values the style gave. */
#define CSSF_BOXM_BORDER_LEFT 0x001u
#define CSSF_BOXM_BORDER_TOP 0x002u
#define CSSF_BOXM_BORDER_RIGHT 0x004u
#define CSSF_BOXM_BORDER_BOTTOM 0x008u
#define CSSF_BOXM_PADDING_LEFT 0x010u
#define CSSF_BOXM_PADDING_TOP 0x020u
#define CSSF_BOXM_PADDING_RIGHT 0x040u
#define CSSF_BOXM_PADDING_BOTTOM 0x080u
#define CSSF_BOXM_BACKGROUND_NOT_COLOR 0x100u /* the background text was not a colour */
#define CSSF_BOXM_ALWAYS 0x200u               /* always set */

/* ------------------------------------------------------------------------
 * StyleBlock: the block VN_Ex_Import returns, a 16-byte header and then
 * recordCount records back to back.
 */
#define CSSF_SB_USED_SIZE 0     /* u32: 16 + the recordSize of every record */
#define CSSF_SB_HEADER_SIZE 4   /* u32: 16 */
#define CSSF_SB_HEADER_TAG 8    /* u32: 100 */
#define CSSF_SB_RECORD_COUNT 12 /* u32 */
#define CSSF_SB_RECORDS 16
#define CSSF_SB_HEADER_SIZE_VALUE 16
#define CSSF_SB_HEADER_TAG_VALUE 100

/* ------------------------------------------------------------------------
 * DocumentStream: the block VN_Ex_Export reads. It starts with a 14-byte
 * header; the style table follows the named sections (or fixed entries).
 */
#define CSSF_DOC_VERSION 0         /* u16: 900 to 1100 */
#define CSSF_DOC_SECTION_COUNT 2   /* u16: named sections before the style table; not 0 */
#define CSSF_DOC_SECTIONS_OFFSET 4 /* u32: first named section; at least 14 */
#define CSSF_DOC_FIXED_COUNT 8     /* u16: fixed entries before the style table; 0 = named sections */
#define CSSF_DOC_FIXED_OFFSET 10   /* u32: first fixed entry */
#define CSSF_DOC_HEADER_SIZE 14
#define CSSF_DOC_MIN_VERSION 900
#define CSSF_DOC_MAX_VERSION 1100

/* NamedSection: u16 L, u16 type (2), 2L bytes of UTF-16 name, a 2-byte
   terminator, u32 D, D bytes of data; the next chunk starts at 10 + 2L + D. */
#define CSSF_SECTION_NAME_LENGTH 0
#define CSSF_SECTION_TYPE 2
#define CSSF_SECTION_NAME 4
#define CSSF_SECTION_TYPE_VALUE 2
#define CSSF_SECTION_OVERHEAD 10

/* FixedEntry: a 36-byte header with the data length D (u32) at 22, then D
   bytes; the next chunk starts at 36 + D. */
#define CSSF_FIXED_DATA_LENGTH 22
#define CSSF_FIXED_HEADER_SIZE 36

/* StyleTable chunk: the first record starts at 8 + H + A + B. */
#define CSSF_TABLE_CHUNK_LENGTH 4  /* u32: 48 or less = no styles */
#define CSSF_TABLE_HEADER_LENGTH 8 /* u16 H, counted from offset 8 */
#define CSSF_TABLE_AREA_A 36       /* u16 A */
#define CSSF_TABLE_AREA_B 38       /* u16 B */
#define CSSF_TABLE_STYLE_COUNT 40  /* u16 */
#define CSSF_TABLE_EMPTY_LENGTH 48

/* ------------------------------------------------------------------------
 * Packed structs over the same bytes (little-endian machines only).
 */
#pragma pack(push, 1)

typedef struct CssfFilterInfo {
    CssfU32 cbSize;
    CssfU32 minVersion;
    CssfU32 maxVersion;
    CssfU32 flags;
    CssfU8 reserved16[6];
    CssfU16 level;
    CssfU8 reserved24[32];
} CssfFilterInfo;

typedef struct CssfStyleRecord {
    CssfU32 recordSize;
    CssfU16 styleKind;
    CssfU8 reserved6[2];
    CssfI16 baseStyle;
    CssfI16 fontHeight;
    CssfU8 reserved12[6];
    CssfI16 fontWeight;
    CssfU8 italic;
    CssfU8 underline;
    CssfU8 strikeout;
    CssfU8 reserved23[5];
    char faceName[32];
    CssfU8 reserved60[16];
    CssfU16 faceNameW[32];
    CssfU8 reserved140[2];
    CssfU32 textColor;
    CssfU32 backColor;
    CssfU16 paraFlags;
    CssfI16 leftIndent;
    CssfI16 rightIndent;
    CssfI16 firstIndent;
    CssfI16 spaceBefore;
    CssfI16 spaceAfter;
    CssfU16 lineSpacing;
    CssfU16 borderFlags;
    CssfU16 borderWidth;
    CssfU16 borderDistance;
    CssfU8 reserved170[42];
    CssfU16 listType;
    CssfU16 listAux1;
    CssfU8 listSeparator;
    CssfU16 listAux2;
    CssfU16 listAux3;
    CssfU16 listAux4;
    CssfU16 listAux5;
    CssfU8 bulletChar;
    CssfU16 listAux6;
    CssfU8 reserved228[18];
    CssfU16 nameSize;
    CssfU32 charMask;
    CssfU32 paraMask;
    CssfU8 reserved256[18];
    /* the name follows at CSSF_REC_NAME */
} CssfStyleRecord;

typedef struct CssfExtensionBlock {
    CssfU32 blockSize;
    CssfU32 blockCode;
    CssfU32 argument1;
    CssfU32 argument2;
    CssfU32 argument3;
    /* blockSize - 20 bytes of payload follow */
} CssfExtensionBlock;

typedef struct CssfBoxPayload {
    CssfU16 border[4];  /* left, top, right, bottom */
    CssfU16 padding[4]; /* left, top, right, bottom */
    CssfU32 background;
    CssfU8 verticalAlign;
    CssfU8 reserved21[3];
    CssfU32 reserved24;
    CssfU32 mask;
} CssfBoxPayload;

typedef struct CssfStyleBlockHeader {
    CssfU32 usedSize;
    CssfU32 headerSize;
    CssfU32 headerTag;
    CssfU32 recordCount;
} CssfStyleBlockHeader;

typedef struct CssfDocumentHeader {
    CssfU16 version;
    CssfU16 sectionCount;
    CssfU32 sectionsOffset;
    CssfU16 fixedCount;
    CssfU32 fixedOffset;
} CssfDocumentHeader;

#pragma pack(pop)

#endif /* CSSFILTER_H */
