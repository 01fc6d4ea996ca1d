#include "core/age.h"

#include <gtest/gtest.h>

#include "case_name.h"

namespace tovrenal {
namespace {

struct AgeCase {
    CivilDate today;
    float birth_day, birth_month, birth_year;
    Integer day_offset, age_months, age_years;
};

void PrintTo(const AgeCase& c, std::ostream* os) {
    *os << c.birth_year << "-" << c.birth_month << "-" << c.birth_day << " on " << c.today.year << "-" << c.today.month << "-"
        << c.today.day;
}

class ReckonAge : public testing::TestWithParam<AgeCase> {};

TEST_P(ReckonAge, GivesWholeYearsAndMonths) {
    const AgeCase& c = GetParam();
    ChildRecord record;
    record.birth_day = c.birth_day;
    record.birth_month = c.birth_month;
    record.birth_year = c.birth_year;
    ASSERT_EQ(reckon_age(record, c.today), AgeOutcome::reckoned);
    EXPECT_EQ(record.day_offset, c.day_offset);
    EXPECT_EQ(record.age_months, c.age_months);
    EXPECT_EQ(record.age_years, c.age_years);
}

constexpr CivilDate k10March2024{10, 3, 2024};

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, ReckonAge,
    testing::Values(AgeCase{k10March2024, 20, 5, 2021, -10, 9, 2}, AgeCase{k10March2024, 10, 3, 2021, 0, 0, 3},
                    AgeCase{k10March2024, 11, 3, 2021, -1, 11, 2}, AgeCase{k10March2024, 9, 3, 2017, 1, 0, 7},
                    AgeCase{k10March2024, 1, 1, 2025, 9, 2, -1}, AgeCase{k10March2024, 31, 1, 2024, -21, 1, 0}), ::tovrenal::testing_support::CaseName{});

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ReckonAge,
    testing::Values(
        // born today
        AgeCase{{12, 12, 2026}, 12, 12, 2026, 0, 0, 0},
        // month borrow only by the day: 31.1 -> 30.3 is one month, 31.3 two
        AgeCase{{30, 3, 2024}, 31, 1, 2024, -1, 1, 0}, AgeCase{{31, 3, 2024}, 31, 1, 2024, 0, 2, 0},
        // a birth day of 0 never borrows; a larger day always does
        AgeCase{{1, 3, 2024}, 0, 3, 2020, 1, 0, 4}, AgeCase{{28, 2, 2024}, 31, 2, 2020, -3, 11, 3},
        // birth month 0 in December without a day borrow: months 12
        AgeCase{{15, 12, 2024}, 10, 0, 2020, 5, 12, 4},
        // birth month 3.5 in July: months 3.5 stored as 4 (even neighbour)
        AgeCase{{15, 7, 2024}, 10, 3.5F, 2020, 5, 4, 4},
        // 4.5 months goes to the even 4 as well
        AgeCase{{15, 7, 2024}, 10, 2.5F, 2020, 5, 4, 4},
        // later this year, and a year ahead
        AgeCase{{10, 3, 2024}, 1, 6, 2024, 9, 9, -1}, AgeCase{{10, 3, 2024}, 1, 1, 2026, 9, 2, -2},
        // a fraction that has no exact Single reads back as its decimal: 10 - 0.1
        AgeCase{{10, 3, 2024}, 0.1F, 3, 2020, 10, 0, 4},
        // a day of 10.5 gives day_offset -0.5 -> 0 (even), so no borrow
        AgeCase{{10, 3, 2024}, 10.5F, 3, 2020, 0, 0, 4}), ::tovrenal::testing_support::CaseName{});

TEST(ReckonAge, OverflowKeepsThePreviousAge) {
    ChildRecord record;
    record.age_years = 2;
    record.age_months = 9;
    record.day_offset = -10;
    const CivilDate today{10, 3, 2024};

    struct Birth {
        float day, month, year;
    };
    for (const Birth b : {Birth{1, 1, 9e30F}, Birth{1, 1, -40000}, Birth{1, 1e9F, 2020}, Birth{99999, 1, 2020},
                          Birth{1, 1, std::numeric_limits<float>::infinity()},
                          Birth{-std::numeric_limits<float>::infinity(), 1, 2020}}) {
        record.birth_day = b.day;
        record.birth_month = b.month;
        record.birth_year = b.year;
        EXPECT_EQ(reckon_age(record, today), AgeOutcome::overflow) << b.day << '.' << b.month << '.' << b.year;
        EXPECT_EQ(record.age_years, 2);
        EXPECT_EQ(record.age_months, 9);
        EXPECT_EQ(record.day_offset, -10);
    }
}

TEST(ReckonAge, ExtremeButHoldableYearsStillReckon) {
    ChildRecord record;
    record.birth_day = 1;
    record.birth_month = 1;
    record.birth_year = -9999;  // the longest negative year the box takes
    ASSERT_EQ(reckon_age(record, {10, 3, 2024}), AgeOutcome::reckoned);
    EXPECT_EQ(record.age_years, 12023);
}

}  // namespace
}  // namespace tovrenal
