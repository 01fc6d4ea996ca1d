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
    const auto k = static_cast<int>((z + kReach) * kStepsPerUnit + 0.5);
    const Point& p = points_[static_cast<std::size_t>(k)];
    const double z0 = -kReach + static_cast<double>(k) / kStepsPerUnit;
    const double h = z - z0;  // |h| <= 1/128
    // The normal density's derivatives are it times -z, z^2 - 1 and
    // -(z^3 - 3z): the series to h^4 leaves an error below 1e-10 points.
    const double z0_squared = z0 * z0;
    // Multiplied by thirds and the like rather than divided: the estimate
    // need not be the last bit right, only well within the margin below.
    const double series = h * (1 + h * (-0.5 * z0 + h * ((z0_squared - 1) * (1.0 / 6) -
                                                         h * (z0 * (z0_squared - 3) * (1.0 / 24)))));
    const double estimate = p.percentile + p.slope * series;
    // Rounded to tenths the estimate gives the exact text unless it lies
    // next to a half tenth; there the exact value decides.
    const double scaled = estimate * 10;
    auto n = static_cast<long long>(scaled);  // |scaled| <= 1000
    const double rest = scaled - static_cast<double>(n);
    if (std::fabs(std::fabs(rest) - 0.5) < 1e-6) return put_fixed<1>(at, percentile_of(z));
    n += static_cast<long long>(rest >= 0.5) - static_cast<long long>(rest <= -0.5);
    return put_scaled<1>(at, n);
}

}  // namespace tovrenal::cli
