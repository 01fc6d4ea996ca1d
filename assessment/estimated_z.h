#pragma once
// A z estimated from a row's reference values (linear between two of them),
// to the two decimals it is shown with, rounded from its exact value: the
// measure and the reference values are decimals, so the z is a quotient of
// whole numbers, and where the double worked out leaves the side of a half
// hundredth open the quotient decides (15.0 kg against values that put it
// at exactly -1.125 is "-1.13").

#include <cmath>
#include <optional>

#include "core/number_text.h"
#include "core/rounded_figure.h"

namespace tovrenal {

// The line a z is estimated on: z = from + (value - anchor) / (high - low).
struct EstimateLine {
    int from = 0;
    double value = 0, anchor = 0, low = 0, high = 0;
};

// `z`, worked out in doubles on `line` from parts each within `relative` of
// its decimal, to two decimals; `decimals()` gives the line's parts as
// decimals (value, anchor, low, high) when it can, asked only near a half.
struct EstimateDecimals {
    ShownDecimal value, anchor, low, high;
};
std::optional<ExactQuotient> exact_estimate(int from, const EstimateDecimals& parts);

// How far `z` may lie from its exact value. Inline: asked of every estimate.
inline double estimate_error(double z, const EstimateLine& line, double relative) {
    const double width = std::fabs(line.high - line.low);
    if (!(width > 0)) return 0;
    // Each part off by at most `relative` of itself: the difference above by
    // that of both, the width likewise, and the quotient by their sum over
    // the width; doubled for the arithmetic's own rounding and to spare.
    const double spread = std::fabs(line.value) + std::fabs(line.anchor) +
                          std::fabs(z - line.from) * (std::fabs(line.low) + std::fabs(line.high));
    return 2 * relative * spread / width;
}

template <typename Decimals>
std::optional<RoundedFigure> shown_estimate(double z, const EstimateLine& line, double relative, Decimals&& decimals) {
    return round_with_error(z, estimate_error(z, line, relative), 2, [&]() -> std::optional<ExactQuotient> {
        const std::optional<EstimateDecimals> parts = decimals();
        if (!parts) return std::nullopt;
        return exact_estimate(line.from, *parts);
    });
}

}  // namespace tovrenal
