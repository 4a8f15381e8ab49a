// Base reduction: clears every attribute of a style record that equals the
// one in its base style, so that the style states only what it changes.
#pragma once

#include "hostformats/hostrecords.h"

namespace cssfilter {

// What reduction found inherited beyond what the reset values already say.
struct ReductionResult {
    bool italicInherited = false;          // italic equalled the base's
    bool borderDistanceInherited = false;  // borderDistance equalled the base's
};

// Compares `record` with `base` field by field and resets each equal field of
// `record` (clearing its charMask bit where one belongs to it); paraMask is
// never changed. Afterwards a lineSpacing of 100 is cleared whether or not it
// equalled the base's. `base` is read before anything is reset, so a record
// may be its own base. Reads and writes only the two fixed parts.
ReductionResult reduceAgainstBase(StyleRecordView& record, const StyleRecordView& base);

}  // namespace cssfilter
