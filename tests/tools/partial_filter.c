/* A DLL that looks like the filter but lacks ordinal 6 (VN_Ex_Export): the
 * tool's --dll must refuse it with a message naming the missing export. */
#include <windows.h>

short WINAPI VN_Import(UINT_PTR a, UINT_PTR b, UINT_PTR c) {
    (void)a, (void)b, (void)c;
    return 8;
}

short WINAPI VN_Export(HGLOBAL document, HANDLE file, HGLOBAL* out) {
    (void)document, (void)file, (void)out;
    return 9;
}

short WINAPI VN_Ex_Import(UINT_PTR a, UINT_PTR b, LPCVOID text, HGLOBAL* styles, UINT_PTR e, UINT_PTR f) {
    (void)a, (void)b, (void)text, (void)styles, (void)e, (void)f;
    return 9;
}

void WINAPI GetFilterInfo(LPVOID info) {
    (void)info;
}
