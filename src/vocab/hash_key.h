// The key of one call's hash tables, drawn when the call starts.
#pragma once

#include "vocab/ascii_text.h"

namespace cssfilter {

// A key drawn from what a caller can neither choose nor foresee: the
// performance counter and the system time (to their finest units), the
// process and thread ids, and two addresses that address space layout
// randomisation moves: `callState` (the call's own state, on the heap) and
// one on the stack. Every input bit reaches every key bit.
HashKey drawHashKey(const void* callState);

}  // namespace cssfilter
