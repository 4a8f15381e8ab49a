/* The public header as a C89 compiler sees it: it compiles with -std=c89
   -pedantic -Werror, its packed structs hold every field at its offset
   constant, and the sizes C gives them are handed to the C++ test, which
   compares them with its own. */
#include <stddef.h>

#include "cssfilter.h"

#define CSSF_FIELD(s, f, offset) typedef char check_##s##_##f[offsetof(s, f) == (offset) ? 1 : -1];
#include "struct_fields.h"
#undef CSSF_FIELD

#define CSSF_SIZE(s, bytes) typedef char check_size_##s[sizeof(s) == (bytes) ? 1 : -1];
#include "struct_sizes.h"
#undef CSSF_SIZE

typedef char check_u16[sizeof(CssfU16) == 2 ? 1 : -1];
typedef char check_u32[sizeof(CssfU32) == 4 ? 1 : -1];
typedef char check_dword[sizeof(DWORD) == 4 ? 1 : -1];
typedef char check_uint_ptr[sizeof(UINT_PTR) == sizeof(void*) ? 1 : -1];
typedef char check_handle[sizeof(HGLOBAL) == sizeof(void*) ? 1 : -1];

/* Each export converts to its function pointer type without a cast: a
   mismatch of a parameter, the result or the calling convention is a
   diagnostic, which -Werror makes an error. */
extern CssfVnImportFn const cssfAbiVnImport;
CssfVnImportFn const cssfAbiVnImport = VN_Import;
extern CssfVnExportFn const cssfAbiVnExport;
CssfVnExportFn const cssfAbiVnExport = VN_Export;
extern CssfVnExImportFn const cssfAbiVnExImport;
CssfVnExImportFn const cssfAbiVnExImport = VN_Ex_Import;
extern CssfVnExExportFn const cssfAbiVnExExport;
CssfVnExExportFn const cssfAbiVnExExport = VN_Ex_Export;
extern CssfGetFilterInfoFn const cssfAbiGetFilterInfo;
CssfGetFilterInfoFn const cssfAbiGetFilterInfo = GetFilterInfo;

/* The sizes of the packed structs in C, in the order of struct_sizes.h,
   terminated by 0. */
size_t cssfAbiC89Size(int index);
size_t cssfAbiC89Size(int index) {
    static const size_t sizes[] = {
#define CSSF_SIZE(s, bytes) sizeof(s),
#include "struct_sizes.h"
#undef CSSF_SIZE
        0};
    return index >= 0 && (size_t)index < sizeof sizes / sizeof sizes[0] ? sizes[index] : 0;
}
