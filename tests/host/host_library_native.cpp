// Native host: the exports come from the linked filter library.
#include "host/host_library.h"

namespace cssfilter::test {

const FilterExports& filterExports() {
    static const FilterExports exports{&VN_Import, &VN_Export, &VN_Ex_Import, &VN_Ex_Export, &GetFilterInfo};
    return exports;
}

const char* filterLibraryDescription() {
    return "the linked filter library";
}

}  // namespace cssfilter::test
