#pragma once
// The percentile a z stands at, written with one decimal: the very text
// put_fixed<1>(percentile_of(z)) gives, for a fraction of its cost. The
// normal distribution is taken from a table of its values and slopes at
// every 1/64 of z in [-8, 8], continued by its Taylor series (error below
// 1e-10 percentile points); only when that lands within 1e-7 of a rounding
// edge is percentile_of itself asked, so no text ever differs.
#include <array>

namespace tovrenal::cli {

class PercentileText {
public:
    PercentileText();

    // At most 24 bytes at `at`; nothing for a z no percentile has.
    char* put(char* at, double z) const;

private:
    static constexpr int kStepsPerUnit = 64;
    static constexpr int kReach = 8;  // beyond 8 s.d. the percentile is 0.0 or 100.0 and is asked for
    static constexpr int kPoints = 2 * kReach * kStepsPerUnit + 1;

    struct Point {
        double percentile;  // percentile_of(z) at the point
        double slope;       // its derivative: 100 times the normal density
    };
    std::array<Point, kPoints> points_{};
};

}  // namespace tovrenal::cli
