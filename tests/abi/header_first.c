/* A Windows host that includes cssfilter.h before its own Windows headers
   still gets all of them: the header defines no WIN32_LEAN_AND_MEAN (or any
   other trimming macro), so the <windows.h> it includes, and which the
   host's later #include finds already done, is the whole one. Compiled as
   C89 and as C++. */
/* The order of these lines is the point. */
/* clang-format off */
#include "cssfilter.h"

#include <windows.h>
#include <commdlg.h>
#include <string.h>
/* clang-format on */

#ifdef WIN32_LEAN_AND_MEAN
#error "cssfilter.h left WIN32_LEAN_AND_MEAN defined"
#endif

DWORD cssfOpenFileNameSize(void);
DWORD cssfOpenFileNameSize(void) {
    OPENFILENAMEA dialog;
    memset(&dialog, 0, sizeof dialog);
    dialog.lStructSize = sizeof dialog;
    dialog.Flags = OFN_FILEMUSTEXIST;
    return dialog.lStructSize;
}
