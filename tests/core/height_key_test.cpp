/*
 * Checks height_key_for, which turns a height in centimetres into the key of its half-centimetre
 * row, counted in tenths (85.5 cm is key 855), or nothing when that key falls outside Integer.
 */
#include "reference/height_key.h"

#include <gtest/gtest.h>

#include "case_name.h"

#include <cmath>
#include <limits>

namespace tovrenal {
namespace {

struct KeyCase {
    float height_cm;
    std::optional<Integer> key;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.height_cm << " cm"; }

class HeightKey : public testing::TestWithParam<KeyCase> {};

TEST_P(HeightKey, RoundsToTheRowOfHalfCentimetres) {
    EXPECT_EQ(height_key_for(GetParam().height_cm), GetParam().key) << GetParam().height_cm;
}

// An exact quarter lies midway between two rows and goes to the whole centimetre: 85.25 cm is
// 170.5 half-centimetres, kept at the even 170, key 850; 85.75 cm is 171.5, raised to 172, key
// 860.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, HeightKey,
    testing::Values(KeyCase{85.3F, 855}, KeyCase{85.25F, 850}, KeyCase{85.75F, 860}, KeyCase{84.75F, 850},
                    KeyCase{85.5F, 855}, KeyCase{85.74F, 855}, KeyCase{54.7F, 545}, KeyCase{54.75F, 550},
                    KeyCase{145.25F, 1450}, KeyCase{145.3F, 1455}, KeyCase{137.25F, 1370}, KeyCase{137.3F, 1375}), ::tovrenal::testing_support::CaseName{});

// 3276.7 cm is 6553.4 halves, row 6553, key 32765; 3276.75 cm is 6553.5, the even 6554, whose key
// 32770 passes 32767, so none.
INSTANTIATE_TEST_SUITE_P(
    Limits, HeightKey,
    testing::Values(KeyCase{-0.25F, 0}, KeyCase{-0.3F, -5}, KeyCase{0.0F, 0}, KeyCase{85.35F, 855},
                    KeyCase{3276.7F, 32765}, KeyCase{3276.75F, std::nullopt}, KeyCase{-3276.7F, -32765},
                    KeyCase{-3276.75F, std::nullopt}, KeyCase{1e30F, std::nullopt},
                    KeyCase{std::numeric_limits<float>::infinity(), std::nullopt},
                    // just above a quarter goes to the half row
                    KeyCase{std::nextafter(85.25F, 86.0F), 855}, KeyCase{std::nextafter(85.75F, 85.0F), 855}), ::tovrenal::testing_support::CaseName{});

}  // namespace
}  // namespace tovrenal
