#include "core/numeric_types.h"

#include <cmath>
#include <limits>

namespace tovrenal {

std::optional<Integer> to_integer(double exact) {
    // The usual case, a whole number in range, without floor and fmod.
    if (exact >= std::numeric_limits<Integer>::min() && exact <= std::numeric_limits<Integer>::max()) {
        const auto whole = static_cast<Integer>(exact);
        if (whole == exact) return whole;
    }
    if (std::isnan(exact)) return std::nullopt;
    double rounded = std::floor(exact);
    const double fraction = exact - rounded;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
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
