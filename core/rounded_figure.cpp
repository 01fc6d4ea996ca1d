/*
 * Rounds figures to 0..6 decimals, halves away from zero, into a scaled 64-bit integer, and writes
 * them as text. round_binary_value splits a double exactly into a 53-bit whole number and a power
 * of two, scales it by 10^decimals in 128-bit integers and rounds on the bits shifted off.
 * round_quotient rounds an integer quotient with one division. Both end in figure_of, which
 * refuses magnitudes past kLargestScaled and applies the sign.
 */
#include "core/rounded_figure.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tovrenal {
namespace {

constexpr std::array<std::int64_t, 7> kPowersOfTen{1, 10, 100, 1'000, 10'000, 100'000, 1'000'000};

// Parts of a quotient beyond this are refused: times 10^6 and doubled they
// still fit a WideInteger (below 1.7 * 10^38).
constexpr WideInteger kLargestPart = static_cast<WideInteger>(1'000'000'000'000'000) * 1'000'000'000'000'000;

bool valid_decimals(int decimals) { return decimals >= 0 && decimals < static_cast<int>(kPowersOfTen.size()); }

// The sign is applied after the magnitude check, so a magnitude that rounds to 0 gives 0 and never
// a negative zero.
std::optional<RoundedFigure> figure_of(bool negative, WideInteger magnitude, int decimals) {
    if (magnitude > kLargestScaled) return std::nullopt;
    const auto scaled = static_cast<std::int64_t>(magnitude);
    return RoundedFigure{negative ? -scaled : scaled, decimals};
}

}  // namespace

std::optional<RoundedFigure> round_binary_value(double exact, int decimals) {
    if (!std::isfinite(exact) || !valid_decimals(decimals)) return std::nullopt;
    const double magnitude = std::fabs(exact);
    if (magnitude >= 1e16) return std::nullopt;  // past kLargestScaled at any count of decimals
    if (magnitude == 0) return RoundedFigure{0, decimals};
    // magnitude = m * 2^(e - 53) exactly, m a whole number below 2^53; times
    // 10^decimals it is below 2^73, which a WideInteger holds exactly.
    int e = 0;
    const double fraction = std::frexp(magnitude, &e);
    const auto m = static_cast<std::int64_t>(std::ldexp(fraction, 53));
    const WideInteger n = static_cast<WideInteger>(m) * kPowersOfTen[static_cast<std::size_t>(decimals)];
    const int shift = 53 - e;
    if (shift <= 0) return figure_of(exact < 0, n << -shift, decimals);  // a whole number below 2^54
    if (shift > 100) return RoundedFigure{0, decimals};                   // below 2^-27: rounds to 0
    // For 2.5 at 0 decimals, frexp gives 0.625 and e = 2, so m = 5·2^50 and shift is 51; whole is
    // 2 and rest is 2^50, which equals half, so the figure is 3, a half taken away from zero.
    const WideInteger whole = n >> shift;
    const WideInteger rest = n - (whole << shift);
    const WideInteger half = static_cast<WideInteger>(1) << (shift - 1);
    return figure_of(exact < 0, rest >= half ? whole + 1 : whole, decimals);
}

std::optional<RoundedFigure> round_quotient(WideInteger numerator, WideInteger denominator, int decimals) {
    if (denominator == 0 || !valid_decimals(decimals)) return std::nullopt;
    const bool negative = (numerator < 0) != (denominator < 0) && numerator != 0;
    const WideInteger n = numerator < 0 ? -numerator : numerator;
    const WideInteger d = denominator < 0 ? -denominator : denominator;
    if (n > kLargestPart || d > kLargestPart) return std::nullopt;
    // For 85 / 4 (21.25) at 1 decimal, scaled is 850 and (1700 + 4) / 8 is 213, so the figure is
    // 21.3.
    const WideInteger scaled = n * kPowersOfTen[static_cast<std::size_t>(decimals)];
    // Halves away from zero on the magnitude: floor(scaled / d + 1/2).
    return figure_of(negative, (2 * scaled + d) / (2 * d), decimals);
}

double figure_value(const RoundedFigure& figure) {
    // Decimals outside 0..6 fall back to a scale of 1, so scaled is read as a whole number.
    return static_cast<double>(figure.scaled) /
           static_cast<double>(kPowersOfTen[static_cast<std::size_t>(valid_decimals(figure.decimals) ? figure.decimals : 0)]);
}

char* put_figure_text(char* at, const RoundedFigure& figure) {
    if (!valid_decimals(figure.decimals)) return at;
    const std::int64_t scale = kPowersOfTen[static_cast<std::size_t>(figure.decimals)];
    // A zero figure has scaled 0, so it never gets a minus sign.
    if (figure.scaled < 0) *at++ = '-';
    const std::int64_t magnitude = figure.scaled < 0 ? -figure.scaled : figure.scaled;
    at = std::to_chars(at, at + 17, magnitude / scale).ptr;
    if (figure.decimals == 0) return at;
    *at++ = '.';
    std::int64_t rest = magnitude % scale;
    // Digits are filled from the last place backwards so the remainder's leading zeros stay: 5
    // hundredths writes "05", and scaled -113 at 2 decimals writes "-1.13".
    for (int i = figure.decimals - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    return at + figure.decimals;
}

std::string figure_text(const RoundedFigure& figure) {
    char text[kFigureTextRoom];
    return {text, put_figure_text(text, figure)};
}

std::string figure_text(const std::optional<RoundedFigure>& figure) { return figure ? figure_text(*figure) : std::string(); }

std::string signed_figure_text(const std::optional<RoundedFigure>& figure) {
    return (figure && figure->scaled > 0 ? "+" : "") + figure_text(figure);
}

std::string rounded_text(double exact, int decimals) { return figure_text(round_figure(exact, decimals)); }

}  // namespace tovrenal
