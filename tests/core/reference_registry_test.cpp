// The registry of reference sets, and the run over a set of L, M and S as
// its plans describe it: the same code for any such set, shown here on a
// small made-up one unlike WHO's (ages by month only around two years, a
// tighter plausible range, weight-for-length for every age and for a child
// whose age is unknown).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "assessment/standing.h"
#include "core/number_text.h"

namespace tovrenal {
namespace {

TEST(ReferenceRegistry, TheBuiltInComesFirstAndEverySetIsFoundByItsKey) {
    const auto sets = reference_sets();
    ASSERT_GE(sets.size(), 2U);
    EXPECT_TRUE(sets[0].built_in);
    EXPECT_EQ(sets[0].form, ReferenceForm::five_sd);
    EXPECT_EQ(reference_set_info(ReferenceSet::builtin_1995).name, "1995 九市（内置）");
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const auto found = reference_set_named(sets[i].key);
        ASSERT_TRUE(found) << sets[i].key;
        EXPECT_EQ(found->index, i);
        EXPECT_EQ(sets[i].built_in, i == 0);
        EXPECT_FALSE(sets[i].report_line.empty());
        if (sets[i].form != ReferenceForm::lms) continue;
        // Every table a plan names is there for both sexes.
        for (const MeasurePlan* plan : {&sets[i].rows[0], &sets[i].rows[1], &sets[i].rows[2], &sets[i].rows[3],
                                        &sets[i].rows[4], &sets[i].rows[5], &sets[i].bmi_for_age})
            for (const LmsLookup& step : plan->steps) {
                EXPECT_FALSE(step.table(true).rows.empty());
                EXPECT_FALSE(step.table(false).rows.empty());
            }
    }
    EXPECT_FALSE(reference_set_named("1996"));
    EXPECT_FALSE(reference_set_named(""));
}

// The made-up set: height by month from 24 to 26 months, weight by length
// from 87.0 to 87.2 cm; nothing else.
constexpr Lms kHeightRows[] = {{1, 86, 0.04}, {1, 87, 0.04}, {1, 88, 0.04}};
constexpr LmsTable kHeight{"height_by_month", 24, 1, false, kHeightRows, 26};
constexpr Lms kLengthRows[] = {{-0.35, 10, 0.08}, {-0.35, 10.0125, 0.08}, {-0.35, 10.025, 0.08}};
constexpr LmsTable kWeightByLength{"weight_by_length", 87, 0.1, true, kLengthRows, 87.2};
constexpr LmsLookup kHeightSteps[] = {
    {&kHeight, &kHeight, LookupIndex::age_months, 700, 800, false, "", ""}};
constexpr LmsLookup kLengthSteps[] = {
    {&kWeightByLength, &kWeightByLength, LookupIndex::length_or_height_cm, 0, -1, true, "身长不在范围内", "身长（cm）"}};
constexpr ReferenceSetInfo kExample{
    "example", "示例标准", "参考：示例标准", ReferenceForm::lms, false, 30.4375,
    {{{kHeightSteps, "只有两岁前后", -4, 4},
      {{}, "没有体重的参考值", -5, 5},
      {{}, "没有坐高的参考值", -5, 5},
      {{}, "没有胸围的参考值", -5, 5},
      {{}, "没有头围的参考值", -5, 5},
      {kLengthSteps, "", -5, 5}}},
    {{}, "没有 BMI 的参考值", -5, 5}};

class ExampleSet : public testing::Test {
protected:
    ExampleSet() : state_(std::make_unique<ProgramState>()) { fill_all_tables(state_->tables); }

    void run(CivilDate birth, CivilDate on, float height, float weight) {
        ChildRecord& r = state_->record;
        r.child_sex = kGirl;
        r.birth_year = static_cast<Single>(birth.year), r.birth_month = static_cast<Single>(birth.month),
        r.birth_day = static_cast<Single>(birth.day);
        r.height_cm = height, r.weight_kg = weight, r.sitting_height_cm = 50, r.head_cm = 46, r.chest_cm = 48;
        ASSERT_EQ(evaluate_run_with(*state_, on, kExample, standing_), RunOutcome::graded);
    }
    [[nodiscard]] std::string cell(int label) const { return state_->grid.cell(label).caption; }
    [[nodiscard]] const RowStanding& row(Measure m) const { return standing_.rows[row_index(m)]; }

    std::unique_ptr<ProgramState> state_;
    Standing standing_;
};

TEST_F(ExampleSet, EachRowFollowsItsPlan) {
    // 2022-01-01 to 2024-02-06: 766 days, 25.17 months: between the rows of
    // 25 and 26 months, M 87.17; weight by length at 87.1 cm, M 10.0125.
    run({1, 1, 2022}, {6, 2, 2024}, 87.1F, 10.0125F);
    const double m = 87 + (766 / 30.4375 - 25);
    const GridRow& height = row_of(Measure::height);
    EXPECT_EQ(cell(height.first_band + 2), number_text(to_single(std::round(m * 10) / 10)));
    EXPECT_NEAR(*row(Measure::height).z, lms_z(double(87.1F), {1, m, 0.04}), 1e-6);
    EXPECT_FALSE(row(Measure::height).estimate);
    ASSERT_TRUE(row(Measure::weight_for_height).z);
    EXPECT_NEAR(*row(Measure::weight_for_height).z, 0.0, 1e-5);
    EXPECT_EQ(cell(row_of(Measure::weight_for_height).first_band + 2), " 10");
    // Rows the set does not cover: blank, with the set's own words.
    for (const auto& [measure, note] : {std::pair{Measure::weight, "没有体重的参考值"},
                                        std::pair{Measure::sitting_height, "没有坐高的参考值"},
                                        std::pair{Measure::chest, "没有胸围的参考值"}}) {
        EXPECT_FALSE(row(measure).z);
        EXPECT_EQ(row(measure).note, note);
        EXPECT_EQ(cell(row_of(measure).first_band), "");
        EXPECT_EQ(cell(row_of(measure).grade), "");
    }
    EXPECT_EQ(standing_.bmi_for_age.note, "没有 BMI 的参考值");
}

TEST_F(ExampleSet, AgesLengthsAndLimitsOutsideThePlan) {
    // 900 days: no table serves that age.
    run({1, 1, 2022}, {20, 6, 2024}, 90, 10);
    EXPECT_FALSE(row(Measure::height).z);
    EXPECT_EQ(row(Measure::height).note, "只有两岁前后");
    EXPECT_EQ(cell(row_of(Measure::height).first_band), "");
    // 90 cm: beyond the weight-by-length table.
    EXPECT_EQ(row(Measure::weight_for_height).note, "身长不在范围内");
    // z 4.5 is past this set's plausible 4 (WHO's would be 6): to be checked.
    run({1, 1, 2022}, {6, 2, 2024}, static_cast<float>(87.17 * (1 + 4.5 * 0.04)), 10.0125F);
    EXPECT_TRUE(row(Measure::height).implausible);
    EXPECT_EQ(row(Measure::height).note, "测量值超出合理范围，请核对");
    // A birth date that is no real day: the age rows say so, while the
    // table by length, which serves an unknown age, still grades.
    run({31, 2, 2022}, {6, 2, 2024}, 87.1F, 10.0125F);
    EXPECT_EQ(row(Measure::height).note, "出生日期不是真实的日期");
    ASSERT_TRUE(row(Measure::weight_for_height).z);
    EXPECT_NEAR(*row(Measure::weight_for_height).z, 0.0, 1e-5);
}

}  // namespace
}  // namespace tovrenal
