#include "assessment/estimated_z.h"

#include <algorithm>

namespace tovrenal {
namespace {

WideInteger scaled_to(const ShownDecimal& d, int exponent) {
    WideInteger n = d.digits;
    for (int e = d.exponent; e > exponent; --e) n *= 10;
    return n;
}

}  // namespace

std::optional<ExactQuotient> exact_estimate(int from, const EstimateDecimals& parts) {
    // On the finest of the four exponents; a plain decimal's lies in -10 .. 0,
    // so every part stays below 10^18.
    const int exponent = std::min({parts.value.exponent, parts.anchor.exponent, parts.low.exponent, parts.high.exponent});
    for (const ShownDecimal& d : {parts.value, parts.anchor, parts.low, parts.high})
        if (d.exponent - exponent > 12) return std::nullopt;
    const WideInteger width = scaled_to(parts.high, exponent) - scaled_to(parts.low, exponent);
    if (width == 0) return std::nullopt;
    return ExactQuotient{from * width + scaled_to(parts.value, exponent) - scaled_to(parts.anchor, exponent), width};
}

}  // namespace tovrenal
