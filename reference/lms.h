#pragma once
// WHO's LMS method: a measurement's z-score from the Box-Cox power (L), the
// median (M) and the coefficient of variation (S) of its reference
// population, the value at a given z, and the percentile of a z. As WHO
// computes them (WHO Child Growth Standards: methods and development, 2006,
// chapter 7).

#include <optional>

namespace tovrenal {

struct Lms {
    double l;
    double m;
    double s;
};

// z = ((y / M)^L - 1) / (L S), or ln(y / M) / S when L is 0. For y above 0.
double lms_z(double y, const Lms& p);

// The value at z: M (1 + L S z)^(1/L), or M exp(S z) when L is 0. Empty
// where the Box-Cox curve has no value (1 + L S z not above 0).
std::optional<double> lms_value(double z, const Lms& p);

// WHO's restricted z for the measures whose L is not 1 (weight, weight-for-
// length/height, BMI): within +-3 the plain z; beyond, the distance from the
// +-3 s.d. value in widths of the outermost s.d. step, so the long tail of
// the Box-Cox curve does not squeeze extreme children together.
double restricted_z(double y, const Lms& p);
// Its inverse: the value a restricted z stands for.
std::optional<double> restricted_value(double z, const Lms& p);

// The percentile (0 to 100) of z under the standard normal distribution.
double percentile_of(double z);

}  // namespace tovrenal
