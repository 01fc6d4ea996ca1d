// z-scores and percentiles: WHO's LMS method against values worked from
// WHO's formula, its restricted z, the switches by age and by length, the
// WHO run's grid, and the built-in set's estimate beside an unchanged grid.
#include "assessment/standing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "case_name.h"
#include "chart/growth_chart.h"
#include "core/number_text.h"
#include "tests/who_reference.h"

namespace tovrenal {
namespace {

// weianthro.csv, boys, day 0.
constexpr Lms kBirthWeight{0.3487, 3.3464, 0.14602};

TEST(Lms, MatchesWhosFormula) {
    EXPECT_NEAR(lms_z(3.3464, kBirthWeight), 0.0, 1e-12);
    EXPECT_NEAR(lms_z(4.0, kBirthWeight), 1.260619421047, 1e-9);
    EXPECT_NEAR(*lms_value(3, kBirthWeight), 5.030639251381, 1e-9);
    EXPECT_NEAR(*lms_value(2, kBirthWeight), 4.419353800696, 1e-9);
    // L = 0: the log form.
    EXPECT_NEAR(lms_z(std::exp(0.1) * 10, {0, 10, 0.1}), 1.0, 1e-12);
}

// Length, height and head circumference have L = 1, where the power is left
// out: every z and value must be the power form's, bit for bit, on this
// machine's pow, at every row and between rows.
TEST(Lms, WhereLIsOneTheSameBitsAsThePowerForm) {
    for (const std::string_view t : {"length_height_for_age_days", "head_for_age_days", "height_for_age_months"})
        for (const bool boys : {true, false}) {
            const LmsTable& table = *lms_table(who_set(), t, boys);
            for (double index = table.first; index <= table.last(); index += table.step * 0.37) {
                const Lms p = *table.at(index);
                ASSERT_EQ(p.l, 1.0) << t;
                for (double z = -4; z <= 4; z += 0.125) {
                    const double base = 1 + p.l * p.s * z;
                    ASSERT_EQ(*lms_value(z, p), p.m * std::pow(base, 1 / p.l)) << t << " at " << index << " z " << z;
                }
                for (double y = p.m * 0.7; y < p.m * 1.3; y += p.m * 0.0173)
                    ASSERT_EQ(lms_z(y, p), (std::pow(y / p.m, p.l) - 1) / (p.l * p.s)) << t << " at " << index << " y " << y;
            }
        }
}

TEST(Lms, RestrictsBeyondThreeSdAsWhoDoes) {
    EXPECT_NEAR(restricted_z(6.0, kBirthWeight), 4.585774285207, 1e-9);   // plain LMS would say 4.43
    EXPECT_NEAR(restricted_z(1.8, kBirthWeight), -3.739589424615, 1e-9);
    EXPECT_NEAR(restricted_z(4.0, kBirthWeight), lms_z(4.0, kBirthWeight), 1e-15);  // within +-3: the plain z
}

TEST(Lms, ValueToZAndBackForZUpToEight) {
    for (const std::string_view t : {"weight_for_age_days", "length_height_for_age_days", "bmi_for_age_months",
                                     "weight_for_height"})
        for (const bool boys : {true, false}) {
            const LmsTable& table = *lms_table(who_set(), t, boys);
            for (std::size_t row = 0; row < table.rows.size(); row += table.rows.size() / 7 + 1)
                for (double z = -8; z <= 8; z += 0.25) {
                    const Lms& p = table.rows[row];
                    const auto value = table.restricted ? restricted_value(z, p) : lms_value(z, p);
                    if (!value) continue;  // no Box-Cox value that far out
                    const double back = table.restricted ? restricted_z(*value, p) : lms_z(*value, p);
                    EXPECT_NEAR(back, z, 1e-9) << "table " << t << " row " << row;
                }
        }
}

TEST(Lms, PercentilesFromTheNormalDistribution) {
    EXPECT_NEAR(percentile_of(0), 50, 1e-12);
    EXPECT_NEAR(percentile_of(-1.959963985), 2.5, 1e-6);
    EXPECT_NEAR(percentile_of(1), 84.134474607, 1e-6);
    struct Case {
        double z;
        const char* text;
    };
    for (const Case& c : {Case{0, "P50"}, Case{-0.7, "P24"}, Case{-2.4, "P0.8"}, Case{2.4, "P99.2"},
                          Case{-3.2, "P<0.1"}, Case{3.2, "P>99.9"}, Case{-2.32, "P1"}, Case{-8, "P<0.1"},
                          // From the z itself, not the z as shown: 0.0376 is P51.5 less a
                          // hair, while 0.04 would give P52.
                          Case{0.0376, "P51"}, Case{-0.0376, "P49"}})
        EXPECT_EQ(percentile_text(c.z), c.text) << c.z;
}

// WHO's tables read as WHO's code reads them: days to 1826, then months
// interpolated.
TEST(WhoTables, DaysToFiveYearsThenMonthsInterpolated) {
    const LmsTable& days = (*lms_table(who_set(), "weight_for_age_days", true));
    EXPECT_EQ(days.rows.size(), 1827U);
    EXPECT_DOUBLE_EQ(days.at(0)->m, 3.3464);
    const LmsTable& months = (*lms_table(who_set(), "weight_for_age_months", true));
    const auto p = months.at(1827 / 30.4375);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->l, -0.1924562628336756, 1e-12);
    EXPECT_NEAR(p->m, 18.337060369609855, 1e-12);
    EXPECT_NEAR(p->s, 0.12948010266940452, 1e-12);
    EXPECT_FALSE(months.at(121));  // the 2007 weight reference ends at 120 months
    const LmsTable& wfl = (*lms_table(who_set(), "weight_for_length", false));
    EXPECT_DOUBLE_EQ(wfl.first, 45);
    EXPECT_NEAR(wfl.last(), 110, 1e-9);
    EXPECT_FALSE(wfl.at(44.9));
    EXPECT_TRUE(wfl.at(76.25));  // between two 0.1 cm rows
}

class StandingTest : public testing::Test {
protected:
    StandingTest() : state_(std::make_unique<ProgramState>()) { fill_all_tables(state_->tables); }

    RunOutcome run(const char* sex, CivilDate birth, CivilDate on, float weight, float height, ReferenceSet set,
                   float head = 46, float chest = 46, float seat = 47) {
        ChildRecord& r = state_->record;
        r.child_sex = sex;
        r.birth_year = static_cast<Single>(birth.year), r.birth_month = static_cast<Single>(birth.month),
        r.birth_day = static_cast<Single>(birth.day);
        r.weight_kg = weight, r.height_cm = height, r.head_cm = head, r.chest_cm = chest, r.sitting_height_cm = seat;
        return evaluate_run_with(*state_, on, set, standing_);
    }
    [[nodiscard]] std::string cell(int label) const { return state_->grid.cell(label).caption; }
    [[nodiscard]] const RowStanding& row(Measure m) const { return standing_.rows[row_index(m)]; }

    std::unique_ptr<ProgramState> state_;
    Standing standing_;
};

TEST_F(StandingTest, TheBuiltInGridIsExactlyAsBeforeWithAnEstimatedZ) {
    run(kBoy, {10, 3, 2023}, {10, 3, 2024}, 10.2F, 76.0F, ReferenceSet::builtin_1995);
    const ResultGrid with_set = state_->grid;
    evaluate_run(*state_, {10, 3, 2024});
    EXPECT_EQ(with_set, state_->grid);
    // 10.2 kg is the mean of the bands 8.1 9.1 10.2 11.3 12.4.
    EXPECT_TRUE(row(Measure::weight).estimate);
    EXPECT_NEAR(*row(Measure::weight).z, 0.0, 1e-6);
    EXPECT_EQ(z_text(row(Measure::weight)), "约 0.00");
    // 76 cm between -1 (73.4) and the mean (76.1).
    EXPECT_NEAR(*row(Measure::height).z, -1 + (76.0 - 73.4) / (76.1 - 73.4), 1e-5);
    EXPECT_FALSE(standing_.bmi_for_age.z);
}

// The built-in set's run by figures writes what evaluate_run writes, child
// after child in one state (so a run that leaves cells as they stand is
// checked against the cells an earlier child left): both sexes and an
// unrecognised one, every age up to past seven, unfilled table rows, heights
// off the tables, zeros, a birth after the day, an impossible date.
TEST(RunFigures, TheBuiltInGridByFiguresIsEvaluateRunsChildAfterChild) {
    auto by_run = std::make_unique<ProgramState>();
    fill_all_tables(by_run->tables);
    auto by_figures = std::make_unique<ProgramState>(*by_run);
    const CivilDate on{10, 3, 2024};
    unsigned seed = 12345;
    const auto next = [&seed](unsigned n) {
        seed = seed * 1103515245U + 12345U;
        return (seed >> 8) % n;
    };
    for (int i = 0; i < 20000; ++i) {
        ChildRecord r;
        r.child_name = "孩子" + std::to_string(i);
        r.child_sex = i % 50 == 49 ? "?" : i % 2 == 0 ? kBoy : kGirl;
        const int months = static_cast<int>(next(100));  // to past eight years
        r.birth_year = static_cast<Single>(2024 - months / 12);
        r.birth_month = static_cast<Single>(1 + next(12));
        r.birth_day = static_cast<Single>(i % 97 == 0 ? 31 : 1 + next(28));
        if (i % 89 == 0) r.birth_year = 2025;  // after the day
        const float years = static_cast<float>(months) / 12;
        r.height_cm = i % 31 == 0 ? 0.0F : 45.0F + 50.0F * std::sqrt(years) + static_cast<float>(next(200)) / 10 - 10;
        r.weight_kg = i % 37 == 0 ? 0.0F : 3.0F + 2.6F * years + static_cast<float>(next(60)) / 10 - 3;
        r.sitting_height_cm = r.height_cm * 0.56F;
        r.head_cm = 34.0F + static_cast<float>(next(160)) / 10;
        r.chest_cm = 32.0F + static_cast<float>(next(240)) / 10;
        by_run->record = r;
        by_figures->record = r;
        const RunOutcome outcome = evaluate_run(*by_run, on);
        Standing standing;
        ASSERT_EQ(evaluate_run_with(*by_figures, on, ReferenceSet::builtin_1995, standing), outcome) << i;
        ASSERT_EQ(by_figures->grid, by_run->grid) << i;
        ASSERT_EQ(by_figures->height_key, by_run->height_key) << i;
        ASSERT_EQ(by_figures->record.age_years, by_run->record.age_years) << i;
        ASSERT_EQ(by_figures->record.age_months, by_run->record.age_months) << i;
    }
}

struct BandCase {
    double value;
    double z;
};
void PrintTo(const BandCase& c, std::ostream* os) { *os << c.value; }
class ZFromBands : public testing::TestWithParam<BandCase> {};
TEST_P(ZFromBands, IsLinearBetweenAndContinuedBeyond) {
    const BandValues bands{8.0F, 9.0F, 10.0F, 11.5F, 13.0F};
    ASSERT_TRUE(bands_rise(bands));
    EXPECT_NEAR(z_along_bands(GetParam().value, bands), GetParam().z, 1e-9);
}
INSTANTIATE_TEST_SUITE_P(Bands, ZFromBands,
                         testing::Values(BandCase{8.0, -2}, BandCase{8.5, -1.5}, BandCase{9.0, -1}, BandCase{10.0, 0},
                                         BandCase{11.5, 1}, BandCase{12.25, 1.5}, BandCase{13.0, 2}, BandCase{7.0, -3},
                                         BandCase{14.5, 3}, BandCase{4.0, -6}),
                         ::tovrenal::testing_support::CaseName{});

TEST(ZFromBands, NoEstimateFromBandsThatDoNotRise) {
    EXPECT_FALSE(bands_rise(BandValues{8.0F, 9.0F, 9.0F, 11.0F, 12.0F}));
}

TEST(GradeOfZ, UsesTheSevenWordsWithTheTablesEdges) {
    EXPECT_EQ(grade_of_z(-2.01).word, "超-2s.d.");
    EXPECT_EQ(grade_of_z(-2).word, "-2s.d.");
    EXPECT_EQ(grade_of_z(-1).word, "-1s.d.");
    EXPECT_EQ(grade_of_z(0).word, "均值");
    EXPECT_EQ(grade_of_z(1).word, "+1s.d.");
    EXPECT_EQ(grade_of_z(2).word, "+2s.d.");
    EXPECT_EQ(grade_of_z(2.01).word, "超+2s.d.");
}

TEST_F(StandingTest, WhoGridHasTheBandsAtTheExactAgeAndGradesByZ) {
    // A boy of exactly 365 days, weighing WHO's median at that day.
    const LmsTable& weights = (*lms_table(who_set(), "weight_for_age_days", true));
    const Lms at = *weights.at(365);
    ASSERT_EQ(run(kBoy, {10, 3, 2023}, {9, 3, 2024}, static_cast<float>(at.m), 75.7F, who_set()),
              RunOutcome::graded);
    const GridRow& w = kGridRows[row_index(Measure::weight)];
    for (int c = 0; c < 5; ++c) {
        const double expected = std::round(*lms_value(c - 2, at) * 10) / 10;
        EXPECT_EQ(cell(w.first_band + c), number_text(to_single(expected))) << c;
    }
    EXPECT_NEAR(*row(Measure::weight).z, 0, 1e-5);
    EXPECT_FALSE(row(Measure::weight).estimate);
    // Sitting height and chest: blank, with a note saying why.
    for (const Measure m : {Measure::sitting_height, Measure::chest}) {
        const GridRow& g = kGridRows[row_index(m)];
        EXPECT_EQ(cell(g.first_band), "");
        EXPECT_EQ(cell(g.grade), "");
        EXPECT_FALSE(row(m).z);
        EXPECT_NE(row(m).note.find("WHO 没有"), std::string::npos);
    }
    ASSERT_TRUE(standing_.bmi);
    EXPECT_TRUE(standing_.bmi_for_age.z);
}

TEST_F(StandingTest, WeightForLengthBelowTwoYearsAndForHeightFrom) {
    const GridRow& wfh = kGridRows[row_index(Measure::weight_for_height)];
    // 700 days, 80 cm: read from weight-for-length.
    run(kGirl, {1, 1, 2022}, {2, 12, 2023}, 10.0F, 80.0F, who_set());
    const Lms wfl = *lms_table(who_set(), "weight_for_length", false)->at(80.0);
    EXPECT_EQ(cell(wfh.first_band + 2), number_text(to_single(std::round(wfl.m * 10) / 10)));
    EXPECT_NEAR(*row(Measure::weight_for_height).z, restricted_z(10.0, wfl), 1e-6);
    // 800 days: weight-for-height.
    run(kGirl, {1, 1, 2022}, {11, 3, 2024}, 10.0F, 80.0F, who_set());
    const Lms wfh_lms = *lms_table(who_set(), "weight_for_height", false)->at(80.0);
    EXPECT_NEAR(*row(Measure::weight_for_height).z, restricted_z(10.0, wfh_lms), 1e-6);
    // 60 cm from two years: outside weight-for-height, blank with a note.
    run(kGirl, {1, 1, 2022}, {11, 3, 2024}, 10.0F, 60.0F, who_set());
    EXPECT_EQ(cell(wfh.first_band), "");
    EXPECT_NE(row(Measure::weight_for_height).note.find("65–120"), std::string::npos);
    // No length or height typed: the measure is missing, not out of range.
    for (const CivilDate on : {CivilDate{2, 12, 2023}, CivilDate{11, 3, 2024}}) {
        run(kGirl, {1, 1, 2022}, on, 10.0F, 0.0F, who_set());
        EXPECT_EQ(row(Measure::weight_for_height).note, kNoMeasure);
        EXPECT_EQ(cell(wfh.first_band), "");
    }
}

// A figure is rounded from its exact value under every set, the BMI from the
// measures as typed: 13.600 kg at 80.0 cm is exactly 21.25, shown 21.3 (the
// double 13.6 / 0.64 lies below the half).
TEST_F(StandingTest, BmiFromTheDecimalsUnderEverySet) {
    for (const ReferenceSet set : {ReferenceSet::builtin_1995, who_set(), *reference_set_named("wst423")}) {
        run(kBoy, {10, 3, 2021}, {10, 3, 2024}, 13.6F, 80.0F, set);
        EXPECT_EQ(bmi_text(standing_.bmi), "21.3") << reference_set_info(set).key;
    }
}

// An estimated z on an exact half goes away from zero, from the decimals the
// grid shows, whatever the Singles' arithmetic gives. Boys at 4 years 10
// months, chest: -1 s.d. 51.2, mean 53.6, +1 55.8, +2 58.2; 53.3 cm is
// -1 + 2.1 / 2.4 = -0.125 exactly, 56.1 cm 1 + 0.3 / 2.4 = 1.125 (the Singles
// give -0.1249998 and 1.1249996).
TEST_F(StandingTest, AnEstimatedZOnAHalfGoesAwayFromZero) {
    const struct {
        float chest;
        const char* z;
    } cases[] = {{53.3F, "约 -0.13"}, {56.1F, "约 1.13"}, {52.7F, "约 -0.38"}, {53.6F, "约 0.00"}};
    for (const auto& c : cases) {
        run(kBoy, {10, 5, 2019}, {10, 3, 2024}, 17.0F, 105.0F, ReferenceSet::builtin_1995, 50, c.chest);
        ASSERT_EQ(cell(kYearsCell), " 4");
        EXPECT_EQ(z_text(row(Measure::chest)), c.z) << c.chest;
    }
}

// A z past any figure is given with no percentile either, and says why:
// never a percentile beside a blank z.
TEST_F(StandingTest, AZPastAnyFigureHasNoPercentileEither) {
    run(kBoy, {10, 3, 2023}, {10, 3, 2024}, 10.2F, 76.0F, ReferenceSet::builtin_1995, 1e30F);
    const RowStanding& head = row(Measure::head);
    ASSERT_TRUE(head.z);
    EXPECT_FALSE(head.z_shown);
    EXPECT_EQ(z_text(head), "");
    EXPECT_EQ(percentile_words(head), "");
    EXPECT_EQ(head.note, "测量值超出参考范围");
    EXPECT_EQ(cell(kGridRows[row_index(Measure::head)].grade), "超+2s.d.");  // graded by the bands as ever
}

TEST_F(StandingTest, AfterFiveYearsTheReferenceAndNoHeadCircumference) {
    // Five years and a half: the 2007 reference by month; head circumference ends at five.
    run(kBoy, {1, 1, 2019}, {1, 7, 2024}, 19.0F, 112.0F, who_set());
    EXPECT_TRUE(row(Measure::height).z);
    EXPECT_TRUE(row(Measure::weight).z);
    EXPECT_FALSE(row(Measure::head).z);
    EXPECT_NE(row(Measure::head).note.find("只到 5 岁"), std::string::npos);
    EXPECT_EQ(cell(kGridRows[row_index(Measure::head)].grade), "");
    // On the last day of the standards, the days table; on the next, the months.
    run(kBoy, {1, 1, 2019}, {1, 1, 2024}, 18.0F, 109.0F, who_set());  // 1826 days
    const double z1826 = *row(Measure::height).z;
    EXPECT_NEAR(z1826, lms_z(109.0, *lms_table(who_set(), "length_height_for_age_days", true)->at(1826)), 1e-9);
    run(kBoy, {1, 1, 2019}, {2, 1, 2024}, 18.0F, 109.0F, who_set());  // 1827 days
    EXPECT_NEAR(*row(Measure::height).z,
                lms_z(109.0, *lms_table(who_set(), "height_for_age_months", true)->at(1827 / 30.4375)), 1e-9);
}

TEST_F(StandingTest, ImplausibleValuesAreMarkedForChecking) {
    run(kBoy, {10, 3, 2023}, {10, 3, 2024}, 30.0F, 76.0F, who_set());  // 30 kg at one year
    EXPECT_TRUE(row(Measure::weight).implausible);
    EXPECT_NE(row(Measure::weight).note.find("请核对"), std::string::npos);
    run(kBoy, {10, 3, 2023}, {10, 3, 2024}, 9.6F, 76.0F, who_set());
    EXPECT_FALSE(row(Measure::weight).implausible);
}

// The limit is judged on the z as the row shows it: a row reading 5.00 or
// -6.00 is on WHO's limit, not beyond it; 5.01 is beyond.
TEST_F(StandingTest, ImplausibleIsDecidedOnTheZAsShown) {
    struct Case {
        CivilDate on;  // a boy born 1 January 2024
        float weight, height;
        Measure measure;
        const char* shown;
        bool implausible;
    };
    for (const Case& c : {Case{{7, 1, 2024}, 6.5F, 50.0F, Measure::weight, "5.00", false},   // day 6: z 5.0025
                          Case{{7, 1, 2024}, 6.6F, 50.0F, Measure::weight, "5.16", true},
                          Case{{14, 1, 2024}, 3.5F, 40.7F, Measure::height, "-6.00", false},  // day 13: z -6.0039
                          Case{{14, 1, 2024}, 3.5F, 40.6F, Measure::height, "-6.06", true}}) {
        run(kBoy, {1, 1, 2024}, c.on, c.weight, c.height, who_set());
        EXPECT_EQ(z_text(row(c.measure)), c.shown);
        EXPECT_EQ(row(c.measure).implausible, c.implausible) << c.shown;
    }
}

// WHO's arithmetic on the decimal typed: 57.4 cm at 102 days is z -2.4050003
// (WHO: -2.41); the Single 57.4000015 would give -2.4049996, shown -2.40.
// The BMI likewise from the decimals.
TEST_F(StandingTest, WhoWorksOnTheDecimalAsTyped) {
    run(kBoy, {1, 1, 2024}, {12, 4, 2024}, 5.3F, 57.4F, who_set());  // 102 days
    EXPECT_EQ(z_text(row(Measure::height)), "-2.41");
    ASSERT_TRUE(standing_.bmi);
    EXPECT_DOUBLE_EQ(standing_.bmi->value, 5.3 / (0.574 * 0.574));
    EXPECT_EQ(bmi_text(standing_.bmi), "16.1");
}

// The ends of WHO's spans: the day of birth is the standards' first row,
// and weight-for-length serves to day 730, weight-for-height from day 731.
TEST_F(StandingTest, WhoOnTheDayOfBirthAndAtTheSwitchToStandingHeight) {
    run(kBoy, {1, 1, 2024}, {1, 1, 2024}, 4.0F, 49.9F, who_set());
    ASSERT_TRUE(row(Measure::weight).z);
    EXPECT_NEAR(*row(Measure::weight).z, lms_z(4.0, kBirthWeight), 1e-9);
    EXPECT_NEAR(*row(Measure::height).z, lms_z(49.9, *lms_table(who_set(), "length_height_for_age_days", true)->at(0)),
                1e-9);
    const Lms wfl = *lms_table(who_set(), "weight_for_length", true)->at(85.0);
    const Lms wfh = *lms_table(who_set(), "weight_for_height", true)->at(85.0);
    ASSERT_GT(std::fabs(restricted_z(12.0, wfl) - restricted_z(12.0, wfh)), 0.05);
    run(kBoy, {1, 1, 2022}, {1, 1, 2024}, 12.0F, 85.0F, who_set());  // 730 days
    EXPECT_NEAR(*row(Measure::weight_for_height).z, restricted_z(12.0, wfl), 1e-9);
    run(kBoy, {1, 1, 2022}, {2, 1, 2024}, 12.0F, 85.0F, who_set());  // 731 days
    EXPECT_NEAR(*row(Measure::weight_for_height).z, restricted_z(12.0, wfh), 1e-9);
}

// Weight-for-height ends with WHO's standards at five (day 1826); after,
// the row is blank and its note points to BMI-for-age, which goes on.
TEST_F(StandingTest, NoWeightForHeightAfterFive) {
    const GridRow& wfh = kGridRows[row_index(Measure::weight_for_height)];
    run(kGirl, {1, 1, 2019}, {1, 1, 2024}, 18.0F, 109.0F, who_set());  // 1826 days
    EXPECT_TRUE(row(Measure::weight_for_height).z);
    EXPECT_NE(cell(wfh.grade), "");
    const RunOutcome outcome = run(kGirl, {1, 1, 2019}, {2, 1, 2024}, 18.0F, 109.0F, who_set());  // 1827 days
    EXPECT_FALSE(row(Measure::weight_for_height).z);
    // The chart says the same in its place.
    const chart::GrowthChart none =
        chart::added_set_chart_for_run(*state_, outcome, Measure::weight_for_height, {2, 1, 2024}, standing_);
    ASSERT_TRUE(none.note);
    EXPECT_EQ(*none.note, row(Measure::weight_for_height).note);
    EXPECT_EQ(cell(wfh.first_band), "");
    EXPECT_EQ(cell(wfh.grade), "");
    EXPECT_NE(row(Measure::weight_for_height).note.find("BMI"), std::string::npos);
    EXPECT_TRUE(standing_.bmi_for_age.z);
}

TEST_F(StandingTest, NoBirthDateNoAgeRowsUnderWho) {
    ChildRecord& r = state_->record;
    run(kBoy, {10, 3, 2023}, {10, 3, 2024}, 9.6F, 76.0F, who_set());
    r.birth_day = 31, r.birth_month = 2;  // no 31 February
    evaluate_run_with(*state_, {10, 3, 2024}, who_set(), standing_);
    EXPECT_FALSE(row(Measure::weight).z);
    EXPECT_EQ(cell(kGridRows[row_index(Measure::weight)].first_band), "");
    EXPECT_NE(row(Measure::weight).note.find("不是真实的日期"), std::string::npos);
}

TEST(DaysBetween, CountsCalendarDays) {
    EXPECT_EQ(days_between({1, 1, 2024}, {1, 1, 2025}), 366);
    EXPECT_EQ(days_between({28, 2, 2023}, {1, 3, 2023}), 1);
    EXPECT_EQ(days_between({10, 3, 2024}, {9, 3, 2024}), -1);
    EXPECT_EQ(days_between({31, 12, 1999}, {1, 1, 2000}), 1);
}

}  // namespace
}  // namespace tovrenal
