#pragma once
// The height key: the row of the weight-for-height tables for a height, the
// height in millimetres rounded to a multiple of 5. A whole centimetre W
// takes W - 0.25 .. W + 0.25 cm (both ends, since the half millimetre goes
// to the even neighbour), a half centimetre the heights strictly between.
//   85.3 -> 855   85.25 -> 850   85.75 -> 860   54.7 -> 545   145.3 -> 1455

#include <optional>

#include "core/numeric_types.h"

namespace tovrenal {

// Empty when the millimetres or the final key leave the 16-bit range
// (a height of 3276.75 cm or more, or -3276.75 cm or less, or not finite).
std::optional<Integer> height_key_for(Single height_cm);

}  // namespace tovrenal
