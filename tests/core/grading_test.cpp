/*
 * Tests grade_measure, which places a value among five band values and returns one of seven fixed
 * grades, each a word and a colour. The cascade is checked at every border of one ascending band
 * set, on all-zero bands and on bands that are out of order. The last test pins each grade's word
 * and RGB colour.
 */
#include "core/grading.h"

#include <gtest/gtest.h>

#include "case_name.h"

#include <cmath>

namespace tovrenal {
namespace {

struct GradeCase {
    float value;
    BandValues bands;
    Grade expected;
};

void PrintTo(const GradeCase& c, std::ostream* os) { *os << c.value << " -> " << c.expected.word; }

class GradeMeasure : public testing::TestWithParam<GradeCase> {};

TEST_P(GradeMeasure, FollowsTheCascade) {
    const Grade grade = grade_measure(GetParam().value, GetParam().bands);
    EXPECT_EQ(grade.word, GetParam().expected.word);
    EXPECT_EQ(grade.colour, GetParam().expected.colour);
}

constexpr BandValues kBoyWeight1y{8.1F, 9.1F, 10.2F, 11.3F, 12.4F};
constexpr BandValues kZeros{0, 0, 0, 0, 0};
constexpr BandValues kUnordered{9.0F, 10.1F, 11.1F, 123.4F, 13.8F};

INSTANTIATE_TEST_SUITE_P(
    AscendingBands, GradeMeasure,
    testing::Values(GradeCase{8.0F, kBoyWeight1y, grades::below_minus2}, GradeCase{8.1F, kBoyWeight1y, grades::minus2},
                    GradeCase{9.0F, kBoyWeight1y, grades::minus2}, GradeCase{9.1F, kBoyWeight1y, grades::minus1},
                    GradeCase{10.2F, kBoyWeight1y, grades::mean}, GradeCase{10.3F, kBoyWeight1y, grades::plus1},
                    GradeCase{11.3F, kBoyWeight1y, grades::plus1}, GradeCase{11.4F, kBoyWeight1y, grades::plus2},
                    GradeCase{12.4F, kBoyWeight1y, grades::plus2}, GradeCase{12.5F, kBoyWeight1y, grades::above_plus2},
                    GradeCase{0.0F, kBoyWeight1y, grades::below_minus2},
                    GradeCase{std::nextafter(10.2F, 0.0F), kBoyWeight1y, grades::minus1},
                    GradeCase{std::nextafter(10.2F, 11.0F), kBoyWeight1y, grades::plus1}), ::tovrenal::testing_support::CaseName{});

// With every band at 0, any positive value is above +2 and any negative value is below -2; only 0
// itself is the mean.
INSTANTIATE_TEST_SUITE_P(AllZeroBands, GradeMeasure,
                         testing::Values(GradeCase{5.0F, kZeros, grades::above_plus2},
                                         GradeCase{0.0F, kZeros, grades::mean},
                                         GradeCase{-1.0F, kZeros, grades::below_minus2}), ::tovrenal::testing_support::CaseName{});

// The fourth band, 123.4, is out of order. 14.0 still grades above +2 because it passes the fifth
// band, 13.8, so the bands are compared as given, not sorted.
INSTANTIATE_TEST_SUITE_P(UnorderedBands, GradeMeasure,
                         testing::Values(GradeCase{13.5F, kUnordered, grades::plus1},
                                         GradeCase{14.0F, kUnordered, grades::above_plus2}), ::tovrenal::testing_support::CaseName{});

// The colours mirror around the mean: the outermost grades share one red, the ±2 grades share a
// lighter one, and the ±1 grades share blue.
TEST(Grades, WordsAndColours) {
    EXPECT_EQ(grades::below_minus2, (Grade{"超-2s.d.", {255, 0, 0}}));
    EXPECT_EQ(grades::minus2, (Grade{"-2s.d.", {255, 128, 128}}));
    EXPECT_EQ(grades::minus1, (Grade{"-1s.d.", {0, 0, 255}}));
    EXPECT_EQ(grades::mean, (Grade{"均值", {0, 192, 0}}));
    EXPECT_EQ(grades::plus1, (Grade{"+1s.d.", {0, 0, 255}}));
    EXPECT_EQ(grades::plus2, (Grade{"+2s.d.", {255, 128, 128}}));
    EXPECT_EQ(grades::above_plus2, (Grade{"超+2s.d.", {255, 0, 0}}));
}

}  // namespace
}  // namespace tovrenal
