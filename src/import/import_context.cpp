#include "import/import_context.h"

#include <cstring>

#include "filter/filter_error.h"

namespace cssfilter {

ImportContext::ImportContext(UINT_PTR argument1, UINT_PTR argument2, LPCVOID inputText, HGLOBAL* stylesOut,
                             UINT_PTR argument5, UINT_PTR argument6)
    : arguments_{argument1, argument2, inputText, stylesOut, argument5, argument6} {}

// Checks and clears the result cell (9 when it is not readable and writable).
// Reading CSS into style records is not built yet, so every import then
// fails with 9 and leaves the cell at 0: no block is ever handed over.
void ImportContext::run() {
    if (IsBadReadPtr(arguments_.stylesOut, sizeof(HGLOBAL)) || IsBadWritePtr(arguments_.stylesOut, sizeof(HGLOBAL))) {
        raise(FilterError::BadArguments);
    }
    const HGLOBAL none = nullptr;
    std::memcpy(arguments_.stylesOut, &none, sizeof(HGLOBAL));
    raise(FilterError::BadArguments);
}

}  // namespace cssfilter
