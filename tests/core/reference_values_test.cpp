// Pins reference values: the first and last rows, the runs, and the
// entries that break steady growth (they are the reference, not typos).
#include <gtest/gtest.h>

#include "case_name.h"

#include <memory>

#include "reference/reference_tables.h"

namespace tovrenal {
namespace {

// The tables are filled on the first call and kept in a function-local static until exit, so every
// test in the file reads the same filled copy.
const ReferenceTables& filled() {
    static const auto tables = [] {
        auto t = std::make_unique<ReferenceTables>();
        fill_all_tables(*t);
        return t;
    }();
    return *tables;
}

// The member pointer picks which of the ReferenceTables members a case reads. table_name is used
// only when the case is printed.
struct AgeValueCase {
    const char* table_name;
    const AgeReferenceTable ReferenceTables::*table;
    int years;
    int months;
    BandValues values;
};

// Test names and failure messages show a case as its table and age, through this overload that
// gtest looks up.
void PrintTo(const AgeValueCase& c, std::ostream* os) { *os << c.table_name << ' ' << c.years << ':' << c.months; }

class AgeValues : public testing::TestWithParam<AgeValueCase> {};

TEST_P(AgeValues, RowHoldsTheListedValues) {
    const AgeValueCase& c = GetParam();
    // Applying the member pointer to the shared tables gives the one table this case checks.
    EXPECT_EQ((filled().*c.table).row(c.years, c.months), c.values);
}

using RT = ReferenceTables;

// The boys' cases include the first row, 0:0, and the last filled cell, 7:0. 7:1 lies beyond it,
// in bounds but zero. bhead holds the same row over 1:0..1:5 and over 6:0..7:0, which shows runs.
// bweight's 3:0 and 3:1 differ in every band but -2 s.d. bseat falls from 46.5 to 46.2 at -2 s.d.
// between 1:5 and 1:6.
INSTANTIATE_TEST_SUITE_P(
    Boys, AgeValues,
    testing::Values(
        AgeValueCase{"bweight", &RT::bweight_table, 0, 0, {2.4F, 2.9F, 3.3F, 3.8F, 4.3F}},
        AgeValueCase{"bweight", &RT::bweight_table, 1, 0, {8.1F, 9.1F, 10.2F, 11.3F, 12.4F}},
        AgeValueCase{"bweight", &RT::bweight_table, 3, 0, {11.5F, 13.1F, 14.7F, 16.4F, 17.7F}},
        AgeValueCase{"bweight", &RT::bweight_table, 3, 1, {11.5F, 13.2F, 14.8F, 16.6F, 18.5F}},
        AgeValueCase{"bchest", &RT::bchest_table, 0, 0, {29.3F, 30.8F, 32.3F, 33.8F, 35.3F}},
        AgeValueCase{"bchest", &RT::bchest_table, 5, 0, {49.0F, 51.4F, 53.8F, 56.2F, 58.0F}},
        AgeValueCase{"bseat", &RT::bseat_table, 1, 5, {46.5F, 47.9F, 50.0F, 52.1F, 54.2F}},
        AgeValueCase{"bseat", &RT::bseat_table, 1, 6, {46.2F, 48.3F, 50.4F, 52.5F, 54.6F}},
        AgeValueCase{"bhead", &RT::bhead_table, 1, 0, {43.7F, 45.0F, 46.3F, 47.6F, 48.9F}},
        AgeValueCase{"bhead", &RT::bhead_table, 1, 5, {43.7F, 45.0F, 46.3F, 47.6F, 48.9F}},
        AgeValueCase{"bhead", &RT::bhead_table, 1, 6, {44.8F, 46.1F, 47.4F, 48.7F, 50.0F}},
        AgeValueCase{"bhead", &RT::bhead_table, 6, 0, {48.1F, 49.5F, 50.9F, 52.3F, 53.7F}},
        AgeValueCase{"bhead", &RT::bhead_table, 6, 11, {48.1F, 49.5F, 50.9F, 52.3F, 53.7F}},
        AgeValueCase{"bhead", &RT::bhead_table, 7, 0, {48.1F, 49.5F, 50.9F, 52.3F, 53.7F}},
        AgeValueCase{"bheight", &RT::bheight_table, 2, 2, {82.4F, 85.8F, 89.2F, 92.7F, 96.1F}},
        AgeValueCase{"bheight", &RT::bheight_table, 6, 11, {111.1F, 116.2F, 121.2F, 126.3F, 131.4F}},
        AgeValueCase{"bheight", &RT::bheight_table, 7, 0, {111.5F, 116.6F, 121.7F, 126.8F, 131.9F}},
        AgeValueCase{"bheight", &RT::bheight_table, 7, 1, {0, 0, 0, 0, 0}}), ::tovrenal::testing_support::CaseName{});

// The girls' gchest reads the same at 1:9 and 1:11, but lower at 1:10. This dip sits between two
// equal rows and must be kept, not smoothed. ghead's last run spans 6:0 to 7:0.
INSTANTIATE_TEST_SUITE_P(
    Girls, AgeValues,
    testing::Values(
        AgeValueCase{"gweight", &RT::gweight_table, 0, 0, {2.2F, 2.7F, 3.2F, 3.6F, 4.0F}},
        AgeValueCase{"gweight", &RT::gweight_table, 6, 11, {16.2F, 18.9F, 21.6F, 25.7F, 29.8F}},
        AgeValueCase{"gchest", &RT::gchest_table, 0, 0, {29.4F, 30.8F, 32.2F, 33.6F, 34.0F}},
        AgeValueCase{"gchest", &RT::gchest_table, 1, 9, {43.9F, 45.9F, 47.9F, 49.9F, 51.9F}},
        AgeValueCase{"gchest", &RT::gchest_table, 1, 10, {43.6F, 45.6F, 47.6F, 49.6F, 51.6F}},
        AgeValueCase{"gchest", &RT::gchest_table, 1, 11, {43.9F, 45.9F, 47.9F, 49.9F, 51.9F}},
        AgeValueCase{"gseat", &RT::gseat_table, 4, 1, {53.7F, 56.9F, 58.4F, 60.6F, 62.9F}},
        AgeValueCase{"ghead", &RT::ghead_table, 6, 0, {47.4F, 48.6F, 50.0F, 51.4F, 52.8F}},
        AgeValueCase{"ghead", &RT::ghead_table, 6, 11, {47.4F, 48.6F, 50.0F, 51.4F, 52.8F}},
        AgeValueCase{"ghead", &RT::ghead_table, 7, 0, {47.4F, 48.6F, 50.0F, 51.4F, 52.8F}}), ::tovrenal::testing_support::CaseName{});

// Single columns that the irregular entries pin.
TEST(AgeValues, IrregularEntriesAreKeptAsListed) {
    // Each check pins one column where the listed values do not grow steadily. bchest's +2 s.d.
    // goes 58.4 at 4:11, 58.0 at 5:0 and 59.0 at 5:1.
    const ReferenceTables& t = filled();
    EXPECT_EQ(t.bchest_table.cell(4, 11, plus_2sd), 58.4F);
    EXPECT_EQ(t.bchest_table.cell(5, 1, plus_2sd), 59.0F);
    EXPECT_EQ(t.bheight_table.cell(2, 0, plus_1sd), 91.0F);
    EXPECT_EQ(t.bheight_table.cell(2, 1, plus_1sd), 91.0F);
    EXPECT_EQ(t.bheight_table.cell(2, 9, plus_1sd), 97.6F);
    // The values are indexed by m-4. For months 4..9 the -2 s.d. column falls once, from 46.5 to
    // 46.2 at month 6.
    for (int m = 4; m <= 9; ++m)
        EXPECT_EQ(t.bseat_table.cell(1, m, minus_2sd), (std::array{45.9F, 46.5F, 46.2F, 46.9F, 47.7F, 48.5F})[m - 4]);
    EXPECT_EQ(t.gseat_table.cell(2, 6, plus_2sd), 58.8F);
    EXPECT_EQ(t.gseat_table.cell(2, 7, plus_2sd), 58.7F);
    EXPECT_EQ(t.gchest_table.cell(0, 7, minus_1sd), 40.3F);
    EXPECT_EQ(t.gchest_table.cell(2, 6, plus_2sd), 53.1F);
    EXPECT_EQ(t.gchest_table.cell(2, 7, plus_2sd), 52.2F);
    // In months 0..4 the -1 s.d. column drops to 46.7 at month 2, then climbs back to 46.9.
    for (int m = 0; m <= 4; ++m)
        EXPECT_EQ(t.ghead_table.cell(3, m, minus_1sd), (std::array{46.9F, 46.9F, 46.7F, 46.8F, 46.9F})[m]);
    EXPECT_EQ(t.gheight_table.cell(4, 3, minus_2sd), 95.6F);
    EXPECT_EQ(t.gheight_table.cell(4, 4, minus_2sd), 95.6F);
    EXPECT_EQ(t.gweight_table.cell(3, 0, plus_2sd), 18.0F);
}

struct HeightValueCase {
    bool boys;
    int key;
    BandValues values;
};

void PrintTo(const HeightValueCase& c, std::ostream* os) { *os << (c.boys ? "boys " : "girls ") << c.key; }

class WeightForHeightValues : public testing::TestWithParam<HeightValueCase> {};

TEST_P(WeightForHeightValues, RowHoldsTheListedValues) {
    const HeightValueCase& c = GetParam();
    // The flag picks the boys' or the girls' weight-for-height table.
    const HeightReferenceTable& table = c.boys ? filled().boyhw_table : filled().girlhw_table;
    EXPECT_EQ(table.row(c.key), c.values);
}

// Key 545 sits just below the first filled key and reads as zeros. Boys' -2 s.d. at 1350 is 22.4,
// below 24.2 at 1345. Key 1451 is the boys' last key but is unfilled. 1375 is filled for boys,
// though the girls' table stops at 1371.
INSTANTIATE_TEST_SUITE_P(
    Rows, WeightForHeightValues,
    testing::Values(HeightValueCase{true, 545, {0, 0, 0, 0, 0}},
                    HeightValueCase{true, 550, {2.8F, 3.6F, 4.3F, 5.5F, 6.7F}},
                    HeightValueCase{false, 550, {3.0F, 3.6F, 4.3F, 5.5F, 6.7F}},
                    HeightValueCase{true, 555, {2.9F, 3.7F, 4.5F, 5.7F, 6.9F}},
                    HeightValueCase{false, 555, {3.1F, 3.8F, 4.5F, 5.7F, 6.9F}},
                    HeightValueCase{true, 1000, {13.0F, 14.4F, 15.7F, 17.3F, 18.8F}},
                    HeightValueCase{false, 1000, {12.7F, 14.0F, 15.4F, 17.0F, 18.7F}},
                    HeightValueCase{true, 1345, {24.2F, 26.7F, 29.3F, 33.5F, 37.7F}},
                    HeightValueCase{true, 1350, {22.4F, 27.0F, 29.6F, 33.9F, 38.2F}},
                    HeightValueCase{true, 1355, {24.6F, 27.3F, 29.9F, 34.3F, 38.7F}},
                    HeightValueCase{true, 1445, {28.6F, 32.5F, 36.5F, 42.5F, 48.6F}},
                    HeightValueCase{true, 1450, {28.8F, 32.8F, 36.9F, 43.0F, 49.2F}},
                    HeightValueCase{false, 1365, {24.7F, 27.9F, 31.1F, 37.1F, 43.0F}},
                    HeightValueCase{false, 1370, {25.0F, 28.2F, 31.5F, 37.6F, 43.7F}},
                    HeightValueCase{true, 1451, {0, 0, 0, 0, 0}},
                    HeightValueCase{true, 1375, {25.5F, 28.4F, 31.2F, 35.9F, 40.6F}}), ::tovrenal::testing_support::CaseName{});

}  // namespace
}  // namespace tovrenal
