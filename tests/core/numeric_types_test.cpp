/*
 * Checks the number types' conversions and arithmetic. to_integer rounds a double to an Integer in
 * the range -32768 to 32767, with halves going to the even neighbour. add_integers and
 * multiply_integers return nothing on overflow rather than wrapping, and to_single gives the
 * nearest Single.
 */
#include "core/numeric_types.h"

#include <gtest/gtest.h>

#include "case_name.h"

#include <cmath>
#include <limits>

namespace tovrenal {
namespace {

struct IntegerCase {
    double exact;
    std::optional<Integer> expected;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << c.exact; }

class ToInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(ToInteger, RoundsHalvesToEvenAndReportsOverflow) {
    EXPECT_EQ(to_integer(GetParam().exact), GetParam().expected) << GetParam().exact;
}

// 32767.5 is a tie that rounds to the even 32768, one past the top, so the result is nothing.
// -32768.5 rounds to the even -32768 and fits. 0.49999999999999994, the double just below a half,
// must give 0, even though adding 0.5 to it in double rounds up to 1.
INSTANTIATE_TEST_SUITE_P(Cases, ToInteger,
                         testing::Values(IntegerCase{2.5, 2}, IntegerCase{3.5, 4}, IntegerCase{-2.5, -2},
                                         IntegerCase{-3.5, -4}, IntegerCase{2.4999, 2}, IntegerCase{2.5001, 3},
                                         IntegerCase{-0.4, 0}, IntegerCase{0.5, 0}, IntegerCase{1.5, 2},
                                         IntegerCase{32767.0, 32767}, IntegerCase{32767.5, std::nullopt},
                                         IntegerCase{32767.49, 32767}, IntegerCase{-32768.0, -32768},
                                         IntegerCase{-32768.5, -32768}, IntegerCase{-32768.51, std::nullopt},
                                         IntegerCase{1e300, std::nullopt}, IntegerCase{65535.9, std::nullopt},
                                         IntegerCase{-0.0, 0}, IntegerCase{-1e-300, 0},
                                         IntegerCase{0.49999999999999994, 0}, IntegerCase{1023.0000001, 1023},
                                         IntegerCase{std::numeric_limits<double>::infinity(), std::nullopt},
                                         IntegerCase{std::numeric_limits<double>::quiet_NaN(), std::nullopt}), ::tovrenal::testing_support::CaseName{});

TEST(IntegerArithmetic, OverflowIsAnOutcome) {
    EXPECT_EQ(add_integers(32760, 7), Integer{32767});
    EXPECT_EQ(add_integers(32760, 8), std::nullopt);
    EXPECT_EQ(add_integers(-5, 12), Integer{7});
    EXPECT_EQ(multiply_integers(6553, 5), Integer{32765});
    // -6554 * 5 is -32770, two below the least Integer.
    EXPECT_EQ(multiply_integers(-6554, 5), std::nullopt);
}

TEST(ToSingle, NearestSingleWithInfinityPastTheLargest) {
    constexpr float largest = std::numeric_limits<float>::max();
    EXPECT_EQ(to_single(29.3), 29.3F);
    EXPECT_EQ(to_single(largest), largest);
    // An excess of one part in 1e9 is well inside half a step at the largest Single, so it rounds
    // back to that Single rather than to infinity.
    EXPECT_EQ(to_single(static_cast<double>(largest) * (1 + 1e-9)), largest);
    EXPECT_TRUE(std::isinf(to_single(9e99)));
    EXPECT_LT(to_single(-9e99), 0.0F);
    EXPECT_TRUE(std::isinf(to_single(-9e99)));
    // 1e-60 is below the smallest subnormal Single, so it becomes zero.
    EXPECT_EQ(to_single(1e-60), 0.0F);
}

}  // namespace
}  // namespace tovrenal
