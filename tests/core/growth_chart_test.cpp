#include "chart/growth_chart.h"

#include <gtest/gtest.h>

#include "case_name.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace tovrenal::chart {
namespace {

constexpr CivilDate kToday{10, 3, 2024};

class GrowthChartTest : public testing::Test {
protected:
    GrowthChartTest() : state_(std::make_unique<ProgramState>()) { fill_all_tables(state_->tables); }

    struct Child {
        const char* sex = kBoy;
        float day = 10, month = 3, year = 2023;  // 1 year 0 months on kToday
        float weight = 10.2F, height = 76.0F, seat = 47.0F, head = 46.0F, chest = 46.0F;
    };

    RunOutcome run(const Child& c) {
        ChildRecord& r = state_->record;
        r.child_sex = c.sex;
        r.birth_day = c.day, r.birth_month = c.month, r.birth_year = c.year;
        r.weight_kg = c.weight, r.height_cm = c.height, r.sitting_height_cm = c.seat, r.head_cm = c.head,
        r.chest_cm = c.chest;
        return evaluate_run(*state_, kToday);
    }

    std::unique_ptr<ProgramState> state_;
};

// The curves are the tables: one point per filled cell (or key), in order,
// with the values of columns 1..5, and nothing for an unfilled one.
struct CurveCase {
    const char* what;
    bool boys;
    Measure measure;
};

class CurvesFromTheTables : public GrowthChartTest, public testing::WithParamInterface<CurveCase> {};

TEST_P(CurvesFromTheTables, EqualTheTableAtEveryFilledCell) {
    const CurveCase& c = GetParam();
    const SexTables tables = c.boys ? boys_tables(state_->tables) : girls_tables(state_->tables);
    const GrowthChart chart = reference_chart(tables, c.measure);
    ASSERT_FALSE(chart.note);

    std::vector<std::pair<double, BandValues>> expected;
    if (c.measure == Measure::weight_for_height) {
        for (int key = 0; key <= tables.weight_for_height.last_key(); ++key)
            if (const auto band = tables.weight_for_height.reference(key)) expected.emplace_back(key / 10.0, *band);
    } else {
        for (int year = 0; year <= 7; ++year)
            for (int month = 0; month <= 12; ++month)
                if (const auto band = age_table_for(tables, c.measure).reference(year, month))
                    if (year + month / 12.0 <= 7) expected.emplace_back(year + month / 12.0, *band);
    }
    ASSERT_GT(expected.size(), 20U);
    for (int column = 0; column < 5; ++column) {
        const Curve& curve = chart.curves[column];
        EXPECT_EQ(curve.column, column + 1);
        ASSERT_EQ(curve.points.size(), expected.size()) << "column " << column + 1;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_DOUBLE_EQ(curve.points[i].x, expected[i].first);
            EXPECT_EQ(curve.points[i].y, double(expected[i].second[column])) << "at x " << expected[i].first;
            EXPECT_NE(curve.points[i].y, 0.0);  // unfilled cells are skipped, never zeros
        }
    }
    // Every curve point lies inside the axes.
    for (const Curve& curve : chart.curves)
        for (const Point& p : curve.points) {
            EXPECT_GE(p.x, chart.x.min);
            EXPECT_LE(p.x, chart.x.max);
            EXPECT_GE(p.y, chart.y.min);
            EXPECT_LE(p.y, chart.y.max);
        }
}

INSTANTIATE_TEST_SUITE_P(BothSexes, CurvesFromTheTables,
                         testing::Values(CurveCase{"boys' height", true, Measure::height},
                                         CurveCase{"girls' head", false, Measure::head},
                                         CurveCase{"boys' weight for height", true, Measure::weight_for_height},
                                         CurveCase{"girls' weight for height", false, Measure::weight_for_height}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(GrowthChartTest, AxesNameTheirUnitsAndTicks) {
    const GrowthChart height = reference_chart(boys_tables(state_->tables), Measure::height);
    EXPECT_EQ(height.x.min, 0);
    EXPECT_EQ(height.x.max, 7);
    EXPECT_EQ(height.x.title, "年龄（岁）");
    EXPECT_EQ(height.y.title, "身高（cm）");
    EXPECT_EQ(height.x.ticks.size(), 12U + 7U);  // months of the first year, then years
    EXPECT_EQ(height.x.ticks.back().label, "7岁");

    const GrowthChart wfh = reference_chart(girls_tables(state_->tables), Measure::weight_for_height);
    EXPECT_EQ(wfh.x.title, "身高（cm）");
    EXPECT_EQ(wfh.y.title, "体重（kg）");
    EXPECT_EQ(wfh.x.min, 55);
    EXPECT_EQ(wfh.x.max, 140);  // the girls' last key is 137.0 cm
    for (const Tick& t : wfh.y.ticks) EXPECT_FALSE(t.label.empty());
}

TEST_F(GrowthChartTest, TheChildsPointCarriesItsValueAndGrade) {
    ASSERT_EQ(run({}), RunOutcome::graded);
    const GrowthChart weight = chart_for_run(*state_, RunOutcome::graded, Measure::weight);
    ASSERT_FALSE(weight.note);
    ASSERT_TRUE(weight.child);
    EXPECT_EQ(weight.child->at, (Point{1.0, 10.2F}));
    EXPECT_EQ(weight.child->value_text, "10.2");
    EXPECT_EQ(weight.child->grade, grades::mean);  // as the grid grades it
    EXPECT_EQ(state_->grid.cell(35).caption, "均值");

    const GrowthChart wfh = chart_for_run(*state_, RunOutcome::graded, Measure::weight_for_height);
    ASSERT_TRUE(wfh.child);
    EXPECT_EQ(wfh.child->at, (Point{76.0, 10.2F}));
    EXPECT_EQ(std::string(wfh.child->grade.word), state_->grid.cell(65).caption);

    Child girl;
    girl.sex = kGirl;
    girl.day = 10, girl.month = 12, girl.year = 2020;  // 3 years 3 months
    girl.height = 96.0F;
    ASSERT_EQ(run(girl), RunOutcome::graded);
    const GrowthChart height = chart_for_run(*state_, RunOutcome::graded, Measure::height);
    ASSERT_TRUE(height.child);
    EXPECT_DOUBLE_EQ(height.child->at.x, 3.25);
    EXPECT_EQ(std::string(height.child->grade.word), state_->grid.cell(28).caption);
}

// Where there is no reference, or the value cannot stand on a chart, a
// short note stands in its place and nothing else is drawn.
TEST_F(GrowthChartTest, NoChartWhereThereIsNoReference) {
    struct Case {
        const char* what;
        Child child;
        Measure measure;
        const char* note;
    };
    Child unknown_sex, over_age, future, short_child, infinite, absurd, empty;
    unknown_sex.sex = "?";
    over_age.year = 2017;
    future.year = 2025;
    short_child.height = 50.0F;
    infinite.weight = std::numeric_limits<float>::infinity();
    absurd.height = 1.0e7F;
    empty.chest = 0;
    const Case cases[] = {
        {"unknown sex", unknown_sex, Measure::height, kNoReference},
        {"over age", over_age, Measure::weight, kNoReference},
        {"born in the future", future, Measure::height, kNoReference},
        {"below the first height row", short_child, Measure::weight_for_height, kNoReference},
        {"infinite weight", infinite, Measure::weight, kOffTheChart},
        {"absurd height", absurd, Measure::height, kOffTheChart},
        {"chest left empty", empty, Measure::chest, kOffTheChart},
    };
    for (const Case& c : cases) {
        const RunOutcome outcome = run(c.child);
        const GrowthChart chart = chart_for_run(*state_, outcome, c.measure);
        ASSERT_TRUE(chart.note) << c.what;
        EXPECT_EQ(*chart.note, c.note) << c.what;
        EXPECT_FALSE(chart.child) << c.what;
        for (const Curve& curve : chart.curves) EXPECT_TRUE(curve.points.empty()) << c.what;
    }
}

TEST_F(GrowthChartTest, AnUnfilledAgeRowHasNoChart) {
    ChildRecord& r = state_->record;
    r.child_sex = kBoy;
    r.birth_day = 1, r.birth_month = 0.5F, r.birth_year = 2023;  // 1 year 12 months in December
    r.height_cm = 80, r.weight_kg = 10.5F;
    const RunOutcome outcome = evaluate_run(*state_, CivilDate{15, 12, 2024});
    ASSERT_EQ(r.age_months, 12);
    EXPECT_EQ(chart_for_run(*state_, outcome, Measure::height).note, std::optional<std::string>(kNoReference));
    EXPECT_FALSE(chart_for_run(*state_, outcome, Measure::weight_for_height).note);  // by height it has one
}

struct FallCase {
    Grade earlier;
    Grade later;
    bool fell;
};

class TwoGradeFall : public testing::TestWithParam<FallCase> {};

TEST_P(TwoGradeFall, IsSeenOnTheLadderOfGrades) {
    EXPECT_EQ(fell_two_grades(GetParam().earlier, GetParam().later), GetParam().fell)
        << GetParam().earlier.word << " -> " << GetParam().later.word;
}

INSTANTIATE_TEST_SUITE_P(
    Grades, TwoGradeFall,
    testing::Values(FallCase{grades::mean, grades::minus2, true}, FallCase{grades::mean, grades::minus1, false},
                    FallCase{grades::minus1, grades::below_minus2, true},
                    FallCase{grades::plus1, grades::minus1, false},  // neighbours across the mean
                    FallCase{grades::plus1, grades::minus2, true}, FallCase{grades::plus2, grades::minus1, true},
                    FallCase{grades::above_plus2, grades::plus1, true}, FallCase{grades::minus2, grades::mean, false},
                    FallCase{grades::above_plus2, grades::plus2, false},
                    FallCase{grades::plus2, grades::mean, true},  // from above the mean down onto it
                    FallCase{grades::plus2, grades::plus1, false}, FallCase{grades::minus1, grades::minus2, false}),
    [](const testing::TestParamInfo<FallCase>& info) { return "case" + std::to_string(info.index); });

// Each visit is compared with the one just before it, not with the first or
// the best: a slow drift is no fall, a fall after an early low visit is one.
struct SequenceCase {
    const char* name;
    std::vector<Grade> grades;
    std::vector<bool> marked;
};

class FallsAlongVisits : public GrowthChartTest, public testing::WithParamInterface<SequenceCase> {};

TEST_P(FallsAlongVisits, MarkEachVisitAgainstTheOneBefore) {
    ASSERT_EQ(run({}), RunOutcome::graded);
    GrowthChart chart = chart_for_run(*state_, RunOutcome::graded, Measure::weight);
    std::vector<ChildPoint> visits;
    for (std::size_t i = 0; i < GetParam().grades.size(); ++i)
        visits.push_back({{0.1 * static_cast<double>(i + 1), 8.0}, "", GetParam().grades[i], "2023-0" + std::to_string(i + 4) + "-01", false, {}});
    add_visits(chart, visits);
    ASSERT_EQ(chart.visits.size(), GetParam().marked.size());
    bool any = false;
    for (std::size_t i = 0; i < chart.visits.size(); ++i) {
        EXPECT_EQ(chart.visits[i].fell_two_grades, GetParam().marked[i]) << "visit " << i;
        any = any || GetParam().marked[i];
    }
    EXPECT_EQ(chart.advice.has_value(), any);
}

INSTANTIATE_TEST_SUITE_P(
    Visits, FallsAlongVisits,
    testing::Values(
        SequenceCase{"slow_drift", {grades::mean, grades::minus1, grades::minus2}, {false, false, false}},
        SequenceCase{"fall_after_an_early_low", {grades::minus2, grades::mean, grades::minus2}, {false, false, true}},
        SequenceCase{"from_plus2_to_the_mean", {grades::plus2, grades::mean}, {false, true}},
        SequenceCase{"across_the_mean_is_one_step", {grades::plus1, grades::minus1, grades::below_minus2},
                     {false, false, true}},
        SequenceCase{"rise_then_fall_back", {grades::minus1, grades::plus2, grades::plus1}, {false, false, false}}),
    [](const testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

// The run on screen against the last saved visit before its day, before it is
// saved; the same once saved (a visit on the run's own day is the run).
TEST_F(GrowthChartTest, TheRunIsComparedWithTheLastVisitBeforeItsDay) {
    const auto visit = [](Grade g, const char* date) { return ChildPoint{{0.5, 8.0}, "", g, date, false, {}}; };
    const std::vector<ChildPoint> before{visit(grades::minus2, "2023-10-01"), visit(grades::mean, "2024-02-29")};
    EXPECT_EQ(fall_since_last_visit(grades::minus2, before, "2024-03-10"), &before[1]);
    EXPECT_EQ(fall_since_last_visit(grades::minus1, before, "2024-03-10"), nullptr);
    EXPECT_EQ(fall_since_last_visit(grades::minus2, {}, "2024-03-10"), nullptr);
    // Saved: the run's own day does not count, and a later visit neither.
    std::vector<ChildPoint> saved = before;
    saved.push_back(visit(grades::minus2, "2024-03-10"));
    saved.push_back(visit(grades::above_plus2, "2024-12-01"));
    EXPECT_EQ(fall_since_last_visit(grades::minus2, saved, "2024-03-10"), &saved[1]);
    // Months 10-12 sort after 9: the latest before the day is found.
    const std::vector<ChildPoint> autumn{visit(grades::mean, "2023-09-30"), visit(grades::minus2, "2023-10-01")};
    EXPECT_EQ(fall_since_last_visit(grades::minus2, autumn, "2023-11-15"), nullptr);

    ASSERT_EQ(run({.weight = 7.0F}), RunOutcome::graded);  // far below
    GrowthChart chart = chart_for_run(*state_, RunOutcome::graded, Measure::weight);
    add_visits(chart, before, "2024-03-10");
    ASSERT_TRUE(chart.child);
    EXPECT_TRUE(chart.child->fell_two_grades);
    EXPECT_TRUE(chart.advice);
}

// The age axis narrowed to what the child has lived: months under two
// years, years after; the curves cut to it and the value axis fitted.
TEST_F(GrowthChartTest, TheAgeAxisSpansWhatTheChildHasLived) {
    struct Case {
        float birth_year, birth_month;
        double axis_max;
        const char* title;
    };
    for (const Case& c : {Case{2024, 1, 6 / 12.0, "年龄（月）"},     // 2 months: six months shown
                          Case{2023, 3, 15 / 12.0, "年龄（月）"},    // 12 months: to 15
                          Case{2021, 9, 3.0, "年龄（岁）"},          // 2 y 6 m: to 3 years
                          Case{2017, 4, 7.0, "年龄（岁）"}}) {       // 6 y 11 m: the whole range
        ASSERT_EQ(run({.month = c.birth_month, .year = c.birth_year}), RunOutcome::graded);
        GrowthChart chart = chart_for_run(*state_, RunOutcome::graded, Measure::weight);
        const GrowthChart whole = chart;
        narrow_age_axis(chart);
        EXPECT_DOUBLE_EQ(chart.x.max, c.axis_max) << c.birth_year << "-" << c.birth_month;
        EXPECT_EQ(chart.x.title, c.axis_max < 7 ? std::string(c.title) : whole.x.title);
        EXPECT_EQ(chart.narrowed, c.axis_max < 7);
        EXPECT_GE(chart.child->at.x, chart.x.min);
        EXPECT_LE(chart.child->at.x, chart.x.max);
        if (chart.narrowed) {
            // The value axis fits the shorter curves: tighter than the whole chart's.
            EXPECT_LT(chart.y.max - chart.y.min, whole.y.max - whole.y.min);
            EXPECT_LE(chart.curves[0].points.back().x, chart.x.max + 1.0 / 12 + 1e-9);
        }
    }
    // Weight-for-height has no age axis.
    GrowthChart by_height = chart_for_run(*state_, RunOutcome::graded, Measure::weight_for_height);
    narrow_age_axis(by_height);
    EXPECT_FALSE(by_height.narrowed);
}

TEST_F(GrowthChartTest, VisitsAreAddedOldestFirstAndAFallIsMarked) {
    ASSERT_EQ(run({}), RunOutcome::graded);
    GrowthChart chart = chart_for_run(*state_, RunOutcome::graded, Measure::weight);
    const auto visit = [](double x, double y, Grade g, const char* date) {
        return ChildPoint{{x, y}, "", g, date, false, {}};
    };
    add_visits(chart, {visit(0.25, 6.4, grades::mean, "2023-06-10"), visit(0.5, 7.0, grades::minus1, "2023-09-10"),
                       visit(0.75, 6.9, grades::below_minus2, "2023-12-10"),
                       visit(0.8, std::numeric_limits<double>::infinity(), grades::mean, "2023-12-20"),
                       visit(1.0, 10.2, grades::mean, "2024-03-10")});
    ASSERT_EQ(chart.visits.size(), 4U);  // the infinite one is left out
    EXPECT_FALSE(chart.visits[0].fell_two_grades);
    EXPECT_FALSE(chart.visits[1].fell_two_grades);
    EXPECT_TRUE(chart.visits[2].fell_two_grades);  // -1s.d. -> 超-2s.d.
    EXPECT_FALSE(chart.visits[3].fell_two_grades);
    ASSERT_TRUE(chart.advice);
    EXPECT_LE(chart.y.min, 6.4);

    GrowthChart steady = chart_for_run(*state_, RunOutcome::graded, Measure::weight);
    add_visits(steady, {visit(0.5, 8.0, grades::mean, "2023-09-10")});
    EXPECT_FALSE(steady.advice);
}

// The curves' names at the chart's right edge: wherever the curves end,
// together, apart or on the plot's edge, no name touches another and each
// stays as near its curve as the others let it. One row per case; the
// plot runs from 0 to 100 along the edge, names are 10 high, 1 apart.
struct Spread {
    const char* name;
    std::vector<double> wanted;
    std::vector<double> expected;  // empty: only the rules are checked
    double low = 0, high = 100;
};
void PrintTo(const Spread& s, std::ostream* os) { *os << s.name; }
class SpreadLabels : public testing::TestWithParam<Spread> {};
TEST_P(SpreadLabels, NoneTouchesAnotherAndEachStaysNearItsCurve) {
    const Spread& c = GetParam();
    constexpr double kHeight = 10, kGap = 1;
    std::vector<EdgeLabel> labels;
    for (const double w : c.wanted) labels.push_back({w, kHeight});
    const std::vector<double> at = spread_labels(labels, c.low, c.high, kGap);
    ASSERT_EQ(at.size(), labels.size());
    for (std::size_t i = 0; i < at.size(); ++i) {
        if (!c.expected.empty()) EXPECT_NEAR(at[i], c.expected[i], 1e-9) << i;
        const bool fits = static_cast<double>(at.size()) * (kHeight + kGap) - kGap <= c.high - c.low;
        if (fits) {
            EXPECT_GE(at[i] - kHeight / 2, c.low - 1e-9) << i;
            EXPECT_LE(at[i] + kHeight / 2, c.high + 1e-9) << i;
        }
        for (std::size_t k = 0; k < at.size(); ++k) {
            if (k == i) continue;
            EXPECT_GE(std::fabs(at[i] - at[k]), kHeight + kGap - 1e-9) << i << " and " << k << " touch";
            // The order of the curves is the order of their names.
            if (c.wanted[i] < c.wanted[k]) EXPECT_LT(at[i], at[k]) << i << " and " << k;
        }
    }
}
INSTANTIATE_TEST_SUITE_P(
    Cases, SpreadLabels,
    testing::Values(
        Spread{"apart_stay_on_their_curves", {90, 70, 50, 30, 10}, {90, 70, 50, 30, 10}},
        Spread{"two_meeting_part_evenly", {50, 54}, {46.5, 57.5}},
        Spread{"given_in_any_order", {54, 50, 20}, {57.5, 46.5, 20}},
        Spread{"one_on_the_other", {40, 40}, {34.5, 45.5}},
        // Pinned to the top edge, the one below is pushed down rather than overlapped.
        Spread{"two_at_the_top_edge", {0, 3}, {5, 16}},
        Spread{"at_the_bottom_edge", {97, 100, 60}, {84, 95, 60}},
        // A run pushed into a neighbour takes it along.
        Spread{"runs_join", {10, 12, 24, 26}, {}},
        Spread{"five_converging", {60, 61, 62, 63, 64}, {40, 51, 62, 73, 84}},
        Spread{"seven_converging_at_the_top", {1, 1, 2, 2, 3, 3, 4}, {5, 16, 27, 38, 49, 60, 71}},
        Spread{"seven_at_the_bottom", {99, 99, 99, 99, 99, 99, 99}, {29, 40, 51, 62, 73, 84, 95}},
        // More than fit: stacked from the top, still apart.
        Spread{"more_than_fit", std::vector<double>(12, 50), {}, 0, 100},
        Spread{"none", {}, {}}),
    [](const testing::TestParamInfo<Spread>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovrenal::chart

namespace tovrenal::chart {
namespace {

// The parents' target height at the right edge: five curves that end, at
// two years, at 84 .. 100 (-2 .. +2 s.d., 4 apart). Each z is carried
// between the two curves around it, beyond the outer two along them, and
// kept within the value axis; a chart of percentiles reads its curves as
// P3 .. P97; only the chart of height for age is marked.
struct TargetCase {
    const char* name;
    Measure measure;
    bool percentiles;
    double x_max;
    double y_max;
    double z;
    std::optional<double> y;  // empty: no mark
};

class TargetMarks : public ::testing::TestWithParam<TargetCase> {};

TEST_P(TargetMarks, CarryEachZToTheCurvesAtTheRightEdge) {
    const TargetCase& c = GetParam();
    GrowthChart chart;
    chart.measure = c.measure;
    chart.kind = Kind::age;
    chart.x = {0, c.x_max, "", {}};
    chart.y = {0, c.y_max, "", {}};
    static constexpr std::array<const char*, 5> kPercentiles{"P3", "P25", "P50", "P75", "P97"};
    for (int k = 0; k < 5; ++k) {
        chart.curves[k].column = k + 1;
        chart.curves[k].points = {{0, 40.0 + k + 1}, {2, 80.0 + 4 * (k + 1)}};
        if (c.percentiles) chart.curves[k].label = kPercentiles[k];
    }
    mark_target(chart, c.z, c.z - 0.5, c.z + 0.5);
    ASSERT_EQ(chart.target.has_value(), c.y.has_value());
    if (!c.y) return;
    EXPECT_NEAR(chart.target->y, *c.y, 1e-9);
    EXPECT_LE(chart.target->low_y, chart.target->y);
    EXPECT_GE(chart.target->high_y, chart.target->y);
}

INSTANTIATE_TEST_SUITE_P(
    GrowthChart, TargetMarks,
    ::testing::Values(TargetCase{"median", Measure::height, false, 2, 200, 0, 92},
                      TargetCase{"between_minus2_and_minus1", Measure::height, false, 2, 200, -1.5, 86},
                      TargetCase{"beyond_plus2", Measure::height, false, 2, 200, 2.5, 102},
                      TargetCase{"beyond_minus2", Measure::height, false, 2, 200, -3, 80},
                      TargetCase{"kept_within_the_axis", Measure::height, false, 2, 101, 2.5, 101},
                      TargetCase{"percentiles_P75", Measure::height, true, 2, 200, 0.6745, 96},
                      TargetCase{"edge_between_points", Measure::height, false, 1, 200, 0, 67.5},
                      TargetCase{"not_on_weight", Measure::weight, false, 2, 200, 0, std::nullopt},
                      TargetCase{"curves_short_of_the_edge", Measure::height, false, 3, 200, 0, std::nullopt}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovrenal::chart
