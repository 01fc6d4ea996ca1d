#pragma once
// How every figure the program works out and shows beside what was typed
// (BMI, z, percentile, growth velocities, a class's proportions) is
// rounded: to the decimals it is shown with, halves away from zero, from
// the figure's exact value. A figure worked from typed decimals is a
// quotient of whole numbers and is rounded as that quotient, so 13.600 kg at
// 80.0 cm (BMI exactly 21.25) is 21.3 whatever a binary double of 21.25
// would say; a figure with no exact form (a z by L, M and S, a percentile
// of the normal distribution) is rounded from the double that holds it.
//
// A figure whose rounded digits pass 10^15 cannot be shown as a figure at
// all (its last digits would be made up): it is empty, and its writers
// write nothing for it.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tovrenal {

// The whole numbers exact quotients are made of: a typed decimal has at
// most seven digits, so a BMI's or a z's parts stay far below 10^30.
__extension__ using WideInteger = __int128;

struct RoundedFigure {
    std::int64_t scaled = 0;  // the figure times 10^decimals, rounded
    int decimals = 0;         // 0 .. 6

    friend bool operator==(const RoundedFigure&, const RoundedFigure&) = default;
};

// The most a rounded figure's `scaled` may be, in either sign.
inline constexpr std::int64_t kLargestScaled = 999'999'999'999'999;

// `exact` (its binary value taken as the figure) to `decimals` (0 .. 6), by
// exact integer arithmetic on the binary value. Empty for NaN, an infinity,
// or a figure past kLargestScaled. round_figure below is the same, quicker.
std::optional<RoundedFigure> round_binary_value(double exact, int decimals);

// numerator / denominator to `decimals` (0 .. 6), exactly. Empty for a zero
// denominator, a figure past kLargestScaled, or parts beyond 10^30.
std::optional<RoundedFigure> round_quotient(WideInteger numerator, WideInteger denominator, int decimals);

// Whether a half lies within `error` of `approximate` (or within reach of
// the product by 10^decimals' own rounding) at `decimals`. Inline: a run asks
// it of every figure, and nearly always the answer is no.
inline bool near_rounding_edge(double approximate, double error, int decimals) {
    constexpr double kScales[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    if (!std::isfinite(approximate) || decimals < 0 || decimals > 6) return false;
    const double scale = kScales[decimals];
    const double scaled = std::fabs(approximate) * scale;
    const double from_half = std::fabs(scaled - std::floor(scaled) - 0.5);
    return from_half <= error * scale + scaled * 0x1p-50;
}

// The same as round_binary_value, by the quick sum wherever no half lies
// within reach of its own rounding: the nearest whole number of the product
// is then the exact value's (std::round takes halves away from zero, and
// none is near). Inline: a run rounds every z so.
inline std::optional<RoundedFigure> round_figure(double exact, int decimals) {
    if (decimals < 0 || decimals > 6) return std::nullopt;
    if (near_rounding_edge(exact, 0, decimals)) return round_binary_value(exact, decimals);
    constexpr double kScales[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    const double scaled = std::round(exact * kScales[decimals]);
    if (!(std::fabs(scaled) <= static_cast<double>(kLargestScaled))) return std::nullopt;
    return RoundedFigure{static_cast<std::int64_t>(scaled), decimals};
}

// A figure worked out in doubles, `approximate`, that lies within `error` of
// its exact value: rounded from the double where no half lies within `error`
// of it, and from the exact quotient `exact()` gives (an optional
// ExactQuotient) where one does. Without an exact quotient the double
// decides.
struct ExactQuotient {
    WideInteger numerator = 0;
    WideInteger denominator = 1;
};
template <typename Exact>
std::optional<RoundedFigure> round_with_error(double approximate, double error, int decimals, Exact&& exact) {
    if (near_rounding_edge(approximate, error, decimals)) {
        if (const std::optional<ExactQuotient> q = exact()) return round_quotient(q->numerator, q->denominator, decimals);
        return round_binary_value(approximate, decimals);
    }
    return round_figure(approximate, decimals);
}

// The figure's value as the double nearest to it: 21.3 for 213 tenths.
double figure_value(const RoundedFigure& figure);

// The figure's text, "." as the decimal point whatever the locale, every
// decimal written: "21.3", "-1.13", "0.00" (never "-0.00"), "100.0". At
// `at`, which has room for 24 bytes; the end is returned.
inline constexpr std::size_t kFigureTextRoom = 24;
char* put_figure_text(char* at, const RoundedFigure& figure);
std::string figure_text(const RoundedFigure& figure);
// "" for no figure.
std::string figure_text(const std::optional<RoundedFigure>& figure);
// The same with "+" before a figure above 0, as a change is shown: "+0.25",
// "-1.40", "0.00".
std::string signed_figure_text(const std::optional<RoundedFigure>& figure);
// figure_text of round_figure(exact, decimals): "" where there is none.
std::string rounded_text(double exact, int decimals);

}  // namespace tovrenal
