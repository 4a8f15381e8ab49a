/*
 * Maps a numeric result code to a fixed string literal, which the caller must not free.
 */
#include "inspect/filter_error_name.h"

namespace cssfilter {

const char* filterErrorName(int code) {
    switch (code) {
        case 0:
            return "Ok";
        case 1:
            return "BadInput";
        case 3:
            return "OutOfMemory";
        case 5:
            return "OutputFailed";
        case 8:
            return "NotSupported";
        case 9:
            return "BadArguments";
        case 10:
            return "NewerFormat";
        case 11:
            return "BadStyleName";
        // Gaps between the codes, such as 2 and 4, also land here.
        default:
            return nullptr;
    }
}

}  // namespace cssfilter
