// The registry of reference sets, and the run over an added set as its
// plans describe it: the same code for any such set, shown here on small
// made-up ones unlike WHO's (ages by month only around two years, a tighter
// plausible range, weight-for-length for every age and for a child whose
// age is unknown), one of L, M and S and one of five s.d. values.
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
    EXPECT_EQ(reference_set_info(ReferenceSet::builtin_1995).name, "内置参考值");
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const auto found = reference_set_named(sets[i].key);
        ASSERT_TRUE(found) << sets[i].key;
        EXPECT_EQ(found->index, i);
        EXPECT_EQ(sets[i].built_in, i == 0);
        EXPECT_FALSE(sets[i].report_line.empty());
        if (sets[i].form != ReferenceForm::lms) continue;
        // Every table a plan names is there for both sexes.
        for (const MeasurePlan* plan : sets[i].plans())
            for (const TableLookup& step : plan->steps) {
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
constexpr TableLookup kHeightSteps[] = {
    {&kHeight, &kHeight, nullptr, nullptr, LookupIndex::age_months, 700, 800, false, "", ""}};
constexpr TableLookup kLengthSteps[] = {
    {&kWeightByLength, &kWeightByLength, nullptr, nullptr, LookupIndex::length_or_height_cm, 0, -1, true,
     "身长不在范围内", "身长（cm）"}};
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

// The same plans over five s.d. values: height by completed month, weight
// by length every 0.5 cm.
constexpr BandValues kHeightBands[] = {{78, 82, 86, 90, 94}, {79, 83, 87, 91, 95}, {80, 84, 88, 92, 96}};
constexpr BandTable kHeightBandTable{"height_by_month", 24, 1, kHeightBands};
constexpr BandValues kLengthBands[] = {{8.5F, 9.2F, 10, 10.9F, 11.8F}, {8.6F, 9.3F, 10.1F, 11, 11.9F}};
constexpr BandTable kLengthBandTable{"weight_by_length", 87, 0.5, kLengthBands};
constexpr TableLookup kBandHeightSteps[] = {
    {nullptr, nullptr, &kHeightBandTable, &kHeightBandTable, LookupIndex::age_months, 700, 800, false, "", ""}};
constexpr TableLookup kBandLengthSteps[] = {{nullptr, nullptr, &kLengthBandTable, &kLengthBandTable,
                                            LookupIndex::length_or_height_cm, 0, -1, true, "身长不在范围内", "身长（cm）"}};
constexpr ReferenceSetInfo kFiveValues{
    "five", "五值标准", "参考：五值标准", ReferenceForm::five_sd, false, 30.4375,
    {{{kBandHeightSteps, "只有两岁前后", -4, 4},
      {{}, "没有体重的参考值", -5, 5},
      {{}, "没有坐高的参考值", -5, 5},
      {{}, "没有胸围的参考值", -5, 5},
      {{}, "没有头围的参考值", -5, 5},
      {kBandLengthSteps, "", -5, 5}}},
    {{}, "没有 BMI 的参考值", -5, 5}};

TEST_F(ExampleSet, FiveValuesAreReadAtTheCompletedMonthAndGradedByTheirEdges) {
    // 766 days: 25.17 months, so the row of 25 months as published.
    ChildRecord& r = state_->record;
    r.child_sex = kBoy;
    r.birth_year = 2022, r.birth_month = 1, r.birth_day = 1;
    r.height_cm = 91.5F, r.weight_kg = 10, r.sitting_height_cm = 50, r.head_cm = 46, r.chest_cm = 48;
    ASSERT_EQ(evaluate_run_with(*state_, {6, 2, 2024}, kFiveValues, standing_), RunOutcome::graded);
    const GridRow& height = row_of(Measure::height);
    EXPECT_EQ(cell(height.first_band), " 79");
    EXPECT_EQ(cell(height.first_band + 4), " 95");
    // 91.5 between +1 (91) and +2 (95): "+2s.d." by the built-in's edges, z about 1.13.
    EXPECT_EQ(cell(height.grade), "+2s.d.");
    EXPECT_TRUE(row(Measure::height).estimate);
    EXPECT_NEAR(*row(Measure::height).z, 1 + 0.5 / 4, 1e-6);
    // 91.5 cm: past the last row of weight by length (87.5 cm and the step after it).
    EXPECT_EQ(row(Measure::weight_for_height).note, "身长不在范围内");
    r.height_cm = 87.4F;  // the row of 87.0 cm
    ASSERT_EQ(evaluate_run_with(*state_, {6, 2, 2024}, kFiveValues, standing_), RunOutcome::graded);
    EXPECT_EQ(cell(row_of(Measure::weight_for_height).first_band + 2), " 10");
    EXPECT_EQ(cell(row_of(Measure::weight_for_height).grade), "均值");
    EXPECT_NEAR(*row(Measure::weight_for_height).z, 0.0, 1e-9);
}

}  // namespace
}  // namespace tovrenal
