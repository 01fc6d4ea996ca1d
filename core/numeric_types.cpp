#include "core/numeric_types.h"

#include <cmath>
#include <limits>

namespace tovrenal {

std::optional<Integer> to_integer(double exact) {
    // Far outside the range (or NaN): no rounding brings it in.
    if (!(std::fabs(exact) < 65536.0)) return std::nullopt;
    // Halves to even, symmetric about 0; by the conversion toward zero and
    // the exact fraction it leaves, without floor and fmod.
    const double magnitude = std::fabs(exact);
    auto whole = static_cast<long>(magnitude);
    const double fraction = magnitude - static_cast<double>(whole);
    if (fraction > 0.5 || (fraction == 0.5 && whole % 2 != 0)) ++whole;
    const long rounded = exact < 0 ? -whole : whole;
    if (rounded < std::numeric_limits<Integer>::min() || rounded > std::numeric_limits<Integer>::max())
        return std::nullopt;
    return static_cast<Integer>(rounded);
}

std::optional<Integer> add_integers(Integer a, Integer b) {
    const int sum = int{a} + int{b};
    if (sum < std::numeric_limits<Integer>::min() || sum > std::numeric_limits<Integer>::max()) return std::nullopt;
    return static_cast<Integer>(sum);
}

std::optional<Integer> multiply_integers(Integer a, Integer b) {
    const int product = int{a} * int{b};
    if (product < std::numeric_limits<Integer>::min() || product > std::numeric_limits<Integer>::max())
        return std::nullopt;
    return static_cast<Integer>(product);
}

Single to_single(double value) {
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
