#pragma once
// The leading-number parse: how a typed text becomes a number.
//
// Blanks, tabs and line feeds anywhere in the text are ignored. From the
// start, an optional sign, decimal digits with at most one ".", and an
// optional exponent (E or D in either case, optional sign, digits) are read
// up to the first character that cannot continue the number. "." is the
// decimal point in every locale. A text that does not begin with a number
// gives 0. "1 2" -> 12, "12a" -> 12, "1,5" -> 1, "abcd" -> 0, "2.5D1" -> 25.
//
// The value is the double nearest to the decimal read (an exponent too large
// gives an infinity, too small gives 0), never a locale's reading of it.

#include <string_view>

namespace tovrenal {

double parse_leading_number(std::string_view text);

}  // namespace tovrenal
