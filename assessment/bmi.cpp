#include "assessment/bmi.h"

#include <cmath>

#include "core/number_text.h"

namespace tovrenal {
namespace {

// 10^n as a WideInteger, 0 <= n <= 30.
WideInteger power_of_ten(int n) {
    WideInteger p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// BMI = weight / (height / 100)^2 as a quotient of whole numbers, from the
// decimals as typed: W * 10^a / (H^2 * 10^(2b - 4)).
std::optional<ExactQuotient> exact_bmi(Single weight_kg, Single height_cm) {
    const auto w = shown_decimal(weight_kg);
    const auto h = shown_decimal(height_cm);
    if (!w || !h) return std::nullopt;
    const int power = w->exponent + 4 - 2 * h->exponent;  // -6 .. 24 for plain decimals
    if (power < -30 || power > 30) return std::nullopt;
    const WideInteger height = h->digits;
    ExactQuotient q{static_cast<WideInteger>(w->digits), height * height};
    if (power >= 0) {
        q.numerator *= power_of_ten(power);
    } else {
        q.denominator *= power_of_ten(-power);
    }
    return q;
}

}  // namespace

std::optional<Bmi> bmi_of(Single weight_kg, Single height_cm) {
    if (!(weight_kg > 0) || !(height_cm > 0) || !std::isfinite(weight_kg) || !std::isfinite(height_cm))
        return std::nullopt;
    const double metres = shown_value(height_cm) / 100;
    Bmi bmi;
    bmi.value = shown_value(weight_kg) / (metres * metres);
    // The double is within a few units in its last place of the quotient;
    // where that leaves the side of a half tenth open, the quotient decides.
    bmi.shown = round_with_error(bmi.value, std::fabs(bmi.value) * 1e-14, 1,
                                 [&] { return exact_bmi(weight_kg, height_cm); });
    return bmi;
}

}  // namespace tovrenal
