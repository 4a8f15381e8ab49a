/* The loading lines of docs/abi.md (built in as doc_load_by_ordinal.inc),
   compiled as C89 and C++ without a warning and run: they must resolve
   VN_Ex_Import by its ordinal and import a rule (a failed import leaves
   the cell 0). */
#include <stdio.h>

#include "cssfilter.h"

int main(void) {
#include "doc_load_by_ordinal.inc"
    if (exImport == NULL || styles == NULL) {
        printf("VN_Ex_Import not resolved, or the import failed\n");
        return 1;
    }
    FreeLibrary(filter);
    printf("VN_Ex_Import resolved by ordinal and imported a rule\n");
    return 0;
}
