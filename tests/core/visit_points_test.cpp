#include "chart/visit_points.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "case_name.h"

namespace tovrenal::chart {
namespace {

// A boy born 2021-03-04, seen on 2024-05-06: 3 years 2 months, 1159 days.
constexpr CivilDate kVisitDay{6, 5, 2024};

SavedVisit boy_visit(const char* sex = kBoy, CivilDate on = kVisitDay) {
    SavedVisit v;
    v.record.child_sex = sex;
    v.record.birth_year = 2021, v.record.birth_month = 3, v.record.birth_day = 4;
    v.record.weight_kg = 15.2F, v.record.height_cm = 98.5F, v.record.sitting_height_cm = 55.0F;
    v.record.head_cm = 49.0F, v.record.chest_cm = 51.0F;
    v.on = on;
    v.date = "2024-05-06";
    return v;
}

// The visit's own grid under `set`, as a run of it shows it.
std::unique_ptr<ProgramState> graded(const SavedVisit& v, const ReferenceSetInfo& set) {
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    state->record = v.record;
    Standing standing;
    EXPECT_EQ(evaluate_run_with(*state, v.on, set, standing, GradingMethod::sd), RunOutcome::graded);
    return state;
}

// Texts kept with a visit: a grade on every row that no run of this child
// gives (so that the test sees which of the two the point took), a value
// with the grid's sign blank.
SavedVisit::Shown kept(const char* set_key, std::optional<int> years = 3, std::optional<int> months = 2) {
    SavedVisit::Shown shown;
    shown.set_key = set_key;
    shown.grades.fill(std::string(grades::below_minus2.word));
    shown.values.fill(" 12.3");
    shown.age_years = years, shown.age_months = months;
    return shown;
}

// Which grade a point takes, and where it stands, by what the visit kept and
// the set in force.
struct PointCase {
    const char* what;
    const char* set;
    std::optional<SavedVisit::Shown> shown;
    bool kept_grade;   // the kept grade and value, or the visit graded again
    double age_years;  // x of the age charts
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << c.what; }

class VisitPoints : public testing::TestWithParam<PointCase> {};

TEST_P(VisitPoints, TakeTheKeptGradeOnlyFromTheSameSetAndStandAtTheVisitsAge) {
    const PointCase& c = GetParam();
    const ReferenceSetInfo& set = reference_set_info(*reference_set_named(c.set));
    SavedVisit v = boy_visit();
    v.shown = c.shown;
    const auto points = visit_points({v}, set, GradingMethod::sd);
    const auto grid = graded(v, set);
    for (std::size_t row = 0; row < kGridRows.size(); ++row) {
        SCOPED_TRACE(chart::measure_title(kGridRows[row].measure));
        // A measure the set does not grade is on no chart (a set of L, M, S
        // may have no sitting height); height always has its point.
        const bool graded_row = c.kept_grade || grade_named(grid->grid.cell(kGridRows[row].grade).caption);
        ASSERT_EQ(points[row].size(), graded_row ? 1U : 0U);
        ASSERT_TRUE(graded_row || kGridRows[row].measure != Measure::height);
        if (!graded_row) continue;
        const ChildPoint& p = points[row][0];
        if (c.kept_grade) {
            EXPECT_EQ(p.grade.word, grades::below_minus2.word);
            EXPECT_EQ(p.value_text, "12.3");
        } else {
            EXPECT_EQ(p.grade.word, grid->grid.cell(kGridRows[row].grade).caption);
            EXPECT_NE(p.grade.word, grades::below_minus2.word);
            std::string value = grid->grid.cell(kGridRows[row].measured_value).caption;
            value.erase(0, value.find_first_not_of(' '));
            EXPECT_EQ(p.value_text, c.shown ? "12.3" : value);
        }
        EXPECT_EQ(p.date, "2024-05-06");
        EXPECT_DOUBLE_EQ(p.at.y, double(measured_value(v.record, kGridRows[row].measure)));
        if (kGridRows[row].measure == Measure::weight_for_height)
            EXPECT_DOUBLE_EQ(p.at.x, 98.5);
        else
            EXPECT_DOUBLE_EQ(p.at.x, c.age_years);
    }
}

constexpr double kTwoMonths = 3 + 2 / 12.0;
constexpr double kDays = 1159 / 365.25;

INSTANTIATE_TEST_SUITE_P(
    SavedVisits, VisitPoints,
    testing::Values(PointCase{"nothing_kept_graded_again", "1995", std::nullopt, false, kTwoMonths},
                    PointCase{"kept_by_the_same_set", "1995", kept("1995"), true, kTwoMonths},
                    PointCase{"kept_at_another_age_graded_again_as_lived", "1995", kept("1995", 5, 0), false, kTwoMonths},
                    PointCase{"kept_by_another_set_graded_again", "1995", kept("who"), false, kTwoMonths},
                    PointCase{"printed_values_always_graded_again", "wst423", kept("wst423"), false, kDays},
                    PointCase{"lms_set_by_days", "who", kept("who"), true, kDays},
                    PointCase{"lms_set_by_days_kept_elsewhere", "who", kept("1995"), false, kDays}),
    testing_support::CaseName());

// Before the second birthday a kept grade stands only under the built-in
// tables, which grade by the months the kept age shows: a set that grades by
// the day grades the visit again, since one kept at a corrected age a few
// weeks younger can show the same months. Seen on 2022-05-06, 1 year 2 months.
TEST(VisitPointsKeptAge, BeforeTheSecondBirthdayOnlyTheBuiltInTablesKeepTheGrade) {
    for (const auto& [key, kept_grade] : {std::pair{"1995", true}, std::pair{"who", false}}) {
        SavedVisit v = boy_visit(kBoy, CivilDate{6, 5, 2022});
        v.record.weight_kg = 10.0F, v.record.height_cm = 78.0F;
        v.shown = kept(key, 1, 2);
        const auto points = visit_points({v}, reference_set_info(*reference_set_named(key)), GradingMethod::sd);
        const auto& weight = points[row_index(Measure::weight)];
        ASSERT_EQ(weight.size(), 1U) << key;
        EXPECT_EQ(weight[0].grade.word == grades::below_minus2.word, kept_grade) << key;
    }
}

// A visit that grades to nothing is on no chart; the others stay, in order.
TEST(VisitPointsLeftOff, VisitsWithNoGradeOrAgeAreLeftOffAndTheRestKeepTheirOrder) {
    const ReferenceSetInfo& builtin = reference_set_info(ReferenceSet::builtin_1995);
    SavedVisit first = boy_visit();
    first.date = "2023-01-01";
    SavedVisit unknown_sex = boy_visit("?");
    SavedVisit over_age = boy_visit(kBoy, CivilDate{1, 1, 2030});
    SavedVisit no_age_kept = boy_visit();
    no_age_kept.shown = kept("1995", std::nullopt, 2);
    SavedVisit last = boy_visit();
    last.date = "2024-06-01";
    const auto points = visit_points({first, unknown_sex, over_age, no_age_kept, last}, builtin, GradingMethod::sd);
    for (const auto& row : points) {
        ASSERT_EQ(row.size(), 2U);
        EXPECT_EQ(row[0].date, "2023-01-01");
        EXPECT_EQ(row[1].date, "2024-06-01");
    }
    EXPECT_TRUE(visit_points({}, builtin, GradingMethod::sd)[0].empty());
}

}  // namespace
}  // namespace tovrenal::chart
