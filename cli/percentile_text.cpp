#include "cli/percentile_text.h"

#include <cmath>
#include <numbers>

#include "cli/fixed_text.h"
#include "reference/lms.h"

namespace tovrenal::cli {

PercentileText::PercentileText() {
    for (int k = 0; k < kPoints; ++k) {
        const double z = -kReach + static_cast<double>(k) / kStepsPerUnit;
        points_[static_cast<std::size_t>(k)] = {percentile_of(z),
                                                100 * std::exp(-z * z / 2) / std::sqrt(2 * std::numbers::pi)};
    }
}

char* PercentileText::put(char* at, double z) const {
    if (!(std::fabs(z) <= kReach)) return put_fixed<1>(at, percentile_of(z));
    // The nearest point of the table, found by the 1.5 * 2^52 trick (two
    // sums give the nearest whole number): the series waits on z0, and a
    // conversion to an integer and back is a longer wait. The integer is
    // made beside it, for the table's address only.
    constexpr double kRoundingShift = 6755399441055744.0;  // 1.5 * 2^52
    const double steps = (z * kStepsPerUnit + kRoundingShift) - kRoundingShift;
    const double z0 = steps * (1.0 / kStepsPerUnit);
    const Point& p = points_[static_cast<std::size_t>(static_cast<int>(steps) + kReach * kStepsPerUnit)];
    const double h = z - z0;  // |h| <= 1/128
    // The normal density's derivatives are it times -z, z^2 - 1 and
    // -(z^3 - 3z): the series to h^4 leaves an error below 1e-10 points.
    // Its two halves are summed side by side (Estrin's scheme) rather than
    // in one long chain, each sum waiting on the one before; thirds and the
    // like are multiplied rather than divided. The estimate need not be the
    // last bit right, only well within the margin below.
    const double z0_squared = z0 * z0;
    const double low = h * (1 - 0.5 * z0 * h);
    const double high = (z0_squared - 1) * (1.0 / 6) - z0 * (z0_squared - 3) * (1.0 / 24) * h;
    const double series = low + h * h * h * high;
    const double estimate = p.percentile + p.slope * series;
    // Rounded to tenths the estimate gives the exact text unless it lies
    // next to a half tenth; there the exact value decides.
    const double scaled = estimate * 10;  // |scaled| <= 1000
    const double nearest = (scaled + kRoundingShift) - kRoundingShift;
    if (std::fabs(scaled - nearest) > 0.5 - 1e-6) return put_fixed<1>(at, percentile_of(z));
    const auto n = static_cast<long long>(nearest);  // a tie is no nearer than 1e-6, so away from zero too
    return put_scaled<1>(at, n);
}

}  // namespace tovrenal::cli
