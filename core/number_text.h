#pragma once
// How every number on the result grid is written: a blank before a value of
// 0 or more, "-" before a negative one, "." as the decimal point whatever the
// locale. Singles are rounded to 7 significant digits with no trailing zeros.
//
//   3 -> " 3"   -1 -> "-1"   29.3f -> " 29.3"   50.0f -> " 50"   -2.5f -> "-2.5"
//
// Magnitudes below 0.0001 or of 10^7 and more switch to an exponent form
// (" 1.234568E+07", " 1.5E-05") that stays within 7 digits and that the
// leading-number parse reads back; values from 0.0001 to below 1 keep their
// "0" before the point (" 0.25"). An infinite Single (an entry too large to
// hold) reads " ∞" or "-∞"; a NaN, which no entry can produce, gives "".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/numeric_types.h"

namespace tovrenal {

std::string number_text(Integer value);

// The text number_text gives for the Single nearest to tenths / 10, for
// |tenths| < 10^4 (a value to one decimal below 1000, such as a reference
// value rounded to 0.1), made from the integer without a float formatter:
// 1023 -> " 102.3", 1020 -> " 102", -5 -> "-0.5". Empty outside that range.
std::string tenths_text(long tenths);
std::string number_text(Single value);

// The same texts written at `at`, which has room for kNumberTextRoom bytes;
// the end is returned. With `sign_blank` false the blank before a value of
// 0 or more is left out, as a CSV field or a JSON number has it. A writer
// of many numbers (the command-line tool) uses these: no string is made.
inline constexpr std::size_t kNumberTextRoom = 32;
char* put_number_text(char* at, Integer value, bool sign_blank = true);
char* put_number_text(char* at, Single value, bool sign_blank = true);

// The decimal number_text writes for `value`, as the double nearest to it: a
// measure typed as "57.4" is 57.4 here, not the Single's 57.40000153.
// Arithmetic that a published method defines on the measured decimal, and
// comparisons a parent checks by eye against the values shown, start from
// this. NaN for a NaN, the infinity for an infinite Single.
double shown_value(Single value);

// The same decimal exactly, as whole digits and a power of ten (value =
// digits * 10^exponent, digits below 10^7 or exactly 10^7): 57.4f is 574 and
// -1, 4.528f is 4528000 and -6. The exact arithmetic of figures worked from
// measures (a BMI, an estimated z) starts from this. Empty where the text is
// no plain decimal: the exponent form (below 0.0001, 10^7 and more), ∞, NaN.
struct ShownDecimal {
    std::int64_t digits = 0;
    int exponent = 0;
};
std::optional<ShownDecimal> shown_decimal(Single value);

}  // namespace tovrenal
