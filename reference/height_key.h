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
// Inline, as to_integer is: its optional comes back in registers.
inline std::optional<Integer> height_key_for(Single height_cm) {
    // A Single times 10 is exact in double, so the quarter-centimetre
    // borders fall exactly where the rounding puts them.
    const auto millimetres = to_integer(static_cast<double>(height_cm) * 10.0);
    if (!millimetres) return std::nullopt;
    // m / 5 lies 0, 0.2 or 0.4 from its nearest integer: no tie, no overflow.
    const auto fifths = to_integer(*millimetres / 5.0);
    if (!fifths) return std::nullopt;
    return multiply_integers(*fifths, 5);
}

}  // namespace tovrenal
