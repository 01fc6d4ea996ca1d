#pragma once
// What a growth chart shows, decided without drawing: the five reference
// curves of one measure for one sex, the axes with their ticks, the child's
// point with its grade, the child's earlier visits, or the short note that
// stands in place of a chart where there is no reference. A window, a
// printed page or a test reads this model; the painter only draws it.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "assessment/assessment.h"
#include "assessment/standing.h"
#include "core/grading.h"
#include "core/result_grid.h"

namespace tovrenal::chart {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Tick {
    double value = 0;
    std::string label;  // empty: a minor tick without a label
    friend bool operator==(const Tick&, const Tick&) = default;
};

struct Axis {
    double min = 0;
    double max = 1;
    std::string title;  // with its unit, e.g. "身高（cm）"
    std::vector<Tick> ticks;
};

// One reference curve: a ReferenceColumn (1 = -2 s.d. .. 5 = +2 s.d.) at
// every filled cell or key of the sex's table, in x order.
struct Curve {
    int column = 0;
    std::vector<Point> points;
    // The words at the curve's end; empty: the band's own name ("+2s.d.").
    std::string label;
};

// The region between two curves (or a curve and the plot's edge) that a
// grade covers, tinted in that grade's colour. Curves by column, 0 for the
// bottom edge of the plot and 6 for its top.
struct GradeRegion {
    int lower_column;
    int upper_column;
    Grade grade;
};
// Below -2 s.d., then the bands between the curves, then above +2 s.d.
// "均值" is exactly on the mean curve and has no region of its own.
inline constexpr std::array<GradeRegion, 6> kGradeRegions{{
    {0, 1, grades::below_minus2},
    {1, 2, grades::minus2},
    {2, 3, grades::minus1},
    {3, 4, grades::plus1},
    {4, 5, grades::plus2},
    {5, 6, grades::above_plus2},
}};

// The same regions under a set graded in growth levels: the middle two
// bands are one level, 中.
inline constexpr std::array<GradeRegion, 6> kLevelRegions{{
    {0, 1, grades::level_bottom},
    {1, 2, grades::level_lower},
    {2, 3, grades::level_middle},
    {3, 4, grades::level_middle},
    {4, 5, grades::level_upper},
    {5, 6, grades::level_top},
}};

// A measured point of the child, with the grade it got.
struct ChildPoint {
    Point at;
    std::string value_text;  // the measured value as the grid writes it, without the sign blank
    Grade grade;
    std::string date;  // YYYY-MM-DD of the visit; empty for the run on screen
    // This point's grade lies two or more grades below the previous visit's:
    // the segment leading to it is marked.
    bool fell_two_grades = false;
    // Plotted at a corrected age: the age as lived, said beside the point
    // ("实际年龄 1 岁 2 月"); empty otherwise.
    std::string age_note;
};

// The parents' target height on a chart of height for age: its centile and
// its range's ends, as the values they stand for at the age axis's right end.
struct TargetMark {
    double y = 0;
    double low_y = 0;
    double high_y = 0;
};

enum class Kind { age, weight_for_height };

struct GrowthChart {
    Measure measure = Measure::height;
    Kind kind = Kind::age;
    std::string title;  // "身高", "体重(按身高之重量)" ...
    // Set when there is no chart: the note shown in its place. Everything
    // below is then empty.
    std::optional<std::string> note;
    Axis x;
    Axis y;
    std::array<Curve, 5> curves;
    // Under a set of L, M, S, the -3 and +3 s.d. curves too (column -3 and +3), drawn
    // thin beyond the graded bands; empty under the built-in tables.
    std::vector<Curve> outer_curves;
    // Graded in growth levels (上 .. 下): the regions are kLevelRegions, the
    // curves those levels' bounds (-2, -1, median, +1, +2 SD, or P3, P25,
    // P50, P75, P97 with P10 and P90 as the outer curves), each labelled.
    bool levels = false;
    std::optional<ChildPoint> child;   // the run on screen
    std::vector<ChildPoint> visits;    // saved visits, oldest first, drawn as a line
    // A calm word for the parent when a fall of two grades was seen.
    std::optional<std::string> advice;
    // The age axis spans only what the child has lived (narrow_age_axis).
    bool narrowed = false;
    std::optional<TargetMark> target;  // mark_target
};

// The notes that stand in place of a chart.
inline constexpr const char* kNoReference = "无参考值";
inline constexpr const char* kOffTheChart = "测量值超出图表范围";

// The measure shown in a grid row, top to bottom; names as the rows read.
std::string measure_title(Measure measure);

// What the chart of `measure` shows after the latest run on `state`
// (`outcome` as evaluate_run returned it). No reference (a sex that is
// neither "男" nor "女", an over-age run, an age or height outside the tables
// or on an unfilled row, an age that could not be reckoned) gives the
// kNoReference note; a value that is not finite, not above 0 or far outside
// the curves gives kOffTheChart rather than an axis stretched to fit it.
GrowthChart chart_for_run(const ProgramState& state, RunOutcome outcome, Measure measure);

// The chart of `measure` for the run on `state` graded under a set other
// than the built-in (`standing` as evaluate_run_with gave it on `date`):
// the set's curves at fine steps (every half month of age; every 0.5 cm of
// length or height, from the table the child's age calls for: under WHO
// lying length below two years, standing height from two), -3 .. +3 s.d.
// from L, M and S, -2 .. +2 from five s.d. values; the child's point with
// the grid's grade and its percentile. Measures the set does not cover
// have the note that says so. A set of printed values gives its curves
// at every completed month (or every 0.5 cm), read as the run reads them:
// the seven SD values, or the seven percentiles under 百分位数法.
GrowthChart added_set_chart_for_run(const ProgramState& state, RunOutcome outcome, Measure measure, const CivilDate& date,
                              const Standing& standing);

// The curves and axes of one measure for one sex, with no child on them.
GrowthChart reference_chart(const SexTables& tables, Measure measure);

// The one grade routine, as the grid uses it: the point's grade against the
// reference at that age cell or height key. Empty where there is no reference.
std::optional<Grade> grade_at(const SexTables& tables, Measure measure, int age_years, int age_months,
                              int height_key, Single value);

// Adds the child's saved visits (oldest first) to a chart, marks every
// visit whose grade fell two or more grades since the one before, and the
// run on screen when its grade fell so since the last visit dated before
// `run_date` (YYYY-MM-DD; a visit on that day is this run once saved, so
// saving changes nothing), and sets the advice when one did. Visits with no
// reference or off the chart are left out.
void add_visits(GrowthChart& chart, std::vector<ChildPoint> visits, const std::string& run_date = {});

// The last visit dated before `run_date` (YYYY-MM-DD), when the run's grade
// lies two or more grades below that visit's; empty otherwise, and when no
// visit comes before. Visits are oldest first.
const ChildPoint* fall_since_last_visit(const Grade& run_grade, const std::vector<ChildPoint>& visits,
                                        const std::string& run_date);

// The age axis of a chart narrowed to what the child has lived: from birth
// to a little past the latest point on it (months under two years, whole
// years after), the curves cut to that span and the value axis fitted to
// them. The whole 0-7 years stays the default of chart_for_run; a chart of
// weight-for-height or with a note is left as it is.
void narrow_age_axis(GrowthChart& chart);

// Marks the parents' target height at the right edge of a chart of height
// for age from its z and its range's ends: each z carried to the value the
// five curves give for it at the axis's right end (between two curves in
// proportion, beyond the outer ones along the last two; the curves of
// percentiles stand for their own z), kept within the value axis. Called
// after narrow_age_axis, which moves that edge. Any other chart, one with a
// note or with curves that do not reach the edge, is left as it is.
void mark_target(GrowthChart& chart, double z, double low_z, double high_z);

// Labels set in a row along one edge of a chart, as the curves' names stand
// at its right edge: each is `height` tall and wants its middle at `wanted`
// (where its curve ends), on a line along that edge.
struct EdgeLabel {
    double wanted = 0;
    double height = 0;
};

// Where the labels' middles go so that no two touch: every pair at least
// `gap` apart, each as near its wanted place as the others allow (a run of
// labels that would collide is centred on where its labels want to be), in
// the order of their wanted places, and within [low, high] where they fit
// there; where they do not, stacked from `low`. For any number of labels;
// the places are returned in the order the labels were given.
std::vector<double> spread_labels(const std::vector<EdgeLabel>& labels, double low, double high, double gap);

// The rule of a fall of two grades, as the chart marks it (core/grading.h).
using ::tovrenal::fell_two_grades;

}  // namespace tovrenal::chart
