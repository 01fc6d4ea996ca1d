#pragma once
// The two number types the record and the tables are built on, and the
// conversions into them. Every narrowing in the program goes through here so
// that overflow is an outcome the caller sees, never undefined behaviour.

#include <cstdint>
#include <optional>

namespace tovrenal {

using Single = float;          // 32-bit IEEE value of the record and the tables
using Integer = std::int16_t;  // 16-bit signed whole number (ages, height key)

// The nearest Integer to `exact`, halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4). Empty when the rounded value lies outside -32768..32767 or
// `exact` is not a number.
std::optional<Integer> to_integer(double exact);

// 16-bit sum and product; empty on overflow.
std::optional<Integer> add_integers(Integer a, Integer b);
std::optional<Integer> multiply_integers(Integer a, Integer b);

// The nearest Single to `value`. A magnitude past the largest finite Single
// (by more than half a unit in the last place) becomes an infinity, as IEEE
// rounding does; written out here because a plain cast would be undefined.
Single to_single(double value);

}  // namespace tovrenal
