#include "reference/height_key.h"

namespace tovrenal {

std::optional<Integer> height_key_for(Single height_cm) {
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
