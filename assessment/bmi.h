#pragma once
// The body mass index of a child, one routine for every reference set and
// every writer: from the weight and the length/height as typed (the
// decimals the grid shows), never from measures rounded first. An infant
// weighed to the gram at 4.528 kg and 53.8 cm has a BMI of 15.64, shown
// 15.6.

#include <optional>

#include "core/numeric_types.h"
#include "core/rounded_figure.h"

namespace tovrenal {

struct Bmi {
    double value = 0;                     // kg/m², to a double's precision: what a z is worked from
    std::optional<RoundedFigure> shown;   // to 0.1 from the exact quotient; empty past any figure
};

// Empty unless both measures are above 0 and finite.
std::optional<Bmi> bmi_of(Single weight_kg, Single height_cm);

}  // namespace tovrenal
