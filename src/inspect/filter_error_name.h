// filterErrorName: the names of the result codes, for the tool's reports.
#pragma once

namespace cssfilter {

// The code's name ("Ok", "BadInput", ...), or null for a value that is not a code.
const char* filterErrorName(int code);

}  // namespace cssfilter
