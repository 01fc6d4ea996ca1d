#pragma once
// The two number types the record and the tables are built on, and the
// conversions into them. Every narrowing in the program goes through here so
// that overflow is an outcome the caller sees, never undefined behaviour.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace tovrenal {

using Single = float;          // 32-bit IEEE value of the record and the tables
using Integer = std::int16_t;  // 16-bit signed whole number (ages, height key)

// These three are inline: a run makes several, and an optional Integer
// returned from a call is put together in memory and read back whole, which
// stalls longer than the arithmetic takes.

// The nearest Integer to `exact`, halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4). Empty when the rounded value lies outside -32768..32767 or
// `exact` is not a number.
inline std::optional<Integer> to_integer(double exact) {
    // Far outside the range (or NaN): no rounding brings it in.
    const double magnitude = std::fabs(exact);
    if (!(magnitude < 65536.0)) return std::nullopt;
    // Halves to even, symmetric about 0; by the conversion toward zero and
    // the exact fraction it leaves, without floor and fmod.
    auto whole = static_cast<long>(magnitude);
    const double fraction = magnitude - static_cast<double>(whole);
    if (fraction > 0.5 || (fraction == 0.5 && whole % 2 != 0)) ++whole;
    const long rounded = exact < 0 ? -whole : whole;
    if (rounded < std::numeric_limits<Integer>::min() || rounded > std::numeric_limits<Integer>::max())
        return std::nullopt;
    return static_cast<Integer>(rounded);
}

// 16-bit sum and product; empty on overflow.
inline std::optional<Integer> add_integers(Integer a, Integer b) {
    const int sum = int{a} + int{b};
    if (sum < std::numeric_limits<Integer>::min() || sum > std::numeric_limits<Integer>::max()) return std::nullopt;
    return static_cast<Integer>(sum);
}

inline std::optional<Integer> multiply_integers(Integer a, Integer b) {
    const int product = int{a} * int{b};
    if (product < std::numeric_limits<Integer>::min() || product > std::numeric_limits<Integer>::max())
        return std::nullopt;
    return static_cast<Integer>(product);
}

// The nearest Single to `value`. A magnitude past the largest finite Single
// (by more than half a unit in the last place) becomes an infinity, as IEEE
// rounding does; written out here because a plain cast would be undefined.
Single to_single_general(double value);
inline Single to_single(double value) {
    // Every measure and table value is in range: one comparison, inline.
    constexpr double kLargest = std::numeric_limits<Single>::max();
    if (value >= -kLargest && value <= kLargest) return static_cast<Single>(value);
    return to_single_general(value);
}

}  // namespace tovrenal
