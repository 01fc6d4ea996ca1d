#include "core/numeric_types.h"

#include <cmath>
#include <limits>

namespace tovrenal {

// Every double, NaN, infinities and magnitudes past the largest Single too.
Single to_single_general(double value) {
    constexpr double largest = std::numeric_limits<Single>::max();
    // Half an ulp above the largest Single: from here on IEEE rounding gives infinity.
    const double overflow_at = largest + std::ldexp(1.0, std::numeric_limits<Single>::max_exponent - 1 -
                                                             std::numeric_limits<Single>::digits);
    if (std::isnan(value)) return std::numeric_limits<Single>::quiet_NaN();
    if (value >= overflow_at) return std::numeric_limits<Single>::infinity();
    if (value <= -overflow_at) return -std::numeric_limits<Single>::infinity();
    if (value > largest) return std::numeric_limits<Single>::max();
    if (value < -largest) return -std::numeric_limits<Single>::max();
    return static_cast<Single>(value);
}

}  // namespace tovrenal
