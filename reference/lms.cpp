#include "reference/lms.h"

#include <cmath>

namespace tovrenal {

// Where L is 1 (WHO's length, height and head circumference) the power is
// the identity: pow(x, 1) is x exactly, since pow is accurate to within an
// ulp and x itself is a double. Left out, it leaves the same bits and saves
// most of a run's powers.
double lms_z(double y, const Lms& p) {
    if (p.l == 0) return std::log(y / p.m) / p.s;
    if (p.l == 1) return (y / p.m - 1) / p.s;
    return (std::pow(y / p.m, p.l) - 1) / (p.l * p.s);
}

std::optional<double> lms_value(double z, const Lms& p) {
    if (z == 0) return p.m;  // what the formula gives, without its pow
    if (p.l == 0) return p.m * std::exp(p.s * z);
    const double base = 1 + p.l * p.s * z;
    if (!(base > 0)) return std::nullopt;
    if (p.l == 1) return p.m * base;
    return p.m * std::pow(base, 1 / p.l);
}

double restricted_z(double y, const Lms& p) {
    const double z = lms_z(y, p);
    if (z > 3) {
        const auto sd3 = lms_value(3, p), sd2 = lms_value(2, p);
        if (sd3 && sd2) return 3 + (y - *sd3) / (*sd3 - *sd2);
    } else if (z < -3) {
        const auto sd3 = lms_value(-3, p), sd2 = lms_value(-2, p);
        if (sd3 && sd2) return -3 + (y - *sd3) / (*sd2 - *sd3);
    }
    return z;
}

std::optional<double> restricted_value(double z, const Lms& p) {
    if (z > 3) {
        const auto sd3 = lms_value(3, p), sd2 = lms_value(2, p);
        if (!sd3 || !sd2) return std::nullopt;
        return *sd3 + (z - 3) * (*sd3 - *sd2);
    }
    if (z < -3) {
        const auto sd3 = lms_value(-3, p), sd2 = lms_value(-2, p);
        if (!sd3 || !sd2) return std::nullopt;
        return *sd3 + (z + 3) * (*sd2 - *sd3);
    }
    return lms_value(z, p);
}

double percentile_of(double z) { return 50 * std::erfc(-z / std::sqrt(2.0)); }

}  // namespace tovrenal
