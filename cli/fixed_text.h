#pragma once
// Numbers written with a fixed count of decimals, as the tool writes z,
// percentiles and BMI: rounded by core/rounded_figure.h, written here by
// integer digits (a general formatter costs more than the rest of a line).
#include <charconv>
#include <optional>

#include "core/rounded_figure.h"

namespace tovrenal::cli {

// The digits of a number already scaled by 10^Decimals and rounded:
// n = -123 with two decimals is "-1.23". At most 24 bytes.
template <int Decimals>
inline char* put_scaled(char* at, long long n) {
    constexpr long long kScale = Decimals == 2 ? 100 : 10;  // a constant divisor is a multiplication
    // The sign without a branch: it falls either way at random from one z
    // to the next, and a mispredicted branch costs more than the number.
    *at = '-';
    at += n < 0;
    n = n < 0 ? -n : n;
    // Nearly every z and percentile has one or two whole digits, which of
    // the two at random: both are written, the second over the first when
    // there is one digit, without a branch.
    const long long whole = n / kScale;
    if (whole < 100) {
        const bool two = whole >= 10;
        at[0] = static_cast<char>('0' + whole / 10);
        at[static_cast<int>(two)] = static_cast<char>('0' + whole % 10);
        at += 1 + static_cast<int>(two);
    } else if (whole < 1000) {  // a percentile of 100.0
        at[0] = static_cast<char>('0' + whole / 100);
        at[1] = static_cast<char>('0' + whole / 10 % 10);
        at[2] = static_cast<char>('0' + whole % 10);
        at += 3;
    } else {
        at = std::to_chars(at, at + 20, whole).ptr;
    }
    *at++ = '.';
    long long fraction = n % kScale;
    if constexpr (Decimals == 2) {
        *at++ = static_cast<char>('0' + fraction / 10);
        fraction %= 10;
    }
    *at++ = static_cast<char>('0' + fraction);
    return at;
}

// A figure already rounded (core/rounded_figure.h), with one or two
// decimals: "-1.23", "0.00", never "-0.00". At most 24 bytes.
template <int Decimals>
inline char* put_figure(char* at, const RoundedFigure& figure) {
    return figure.decimals == Decimals ? put_scaled<Decimals>(at, figure.scaled) : put_figure_text(at, figure);
}

// `v` rounded by the program's one rule (round_figure) and written so;
// nothing for a number past any figure. At most 24 bytes.
template <int Decimals>
inline char* put_fixed(char* at, double v) {
    const std::optional<RoundedFigure> figure = round_figure(v, Decimals);
    return figure ? put_figure<Decimals>(at, *figure) : at;
}

}  // namespace tovrenal::cli
