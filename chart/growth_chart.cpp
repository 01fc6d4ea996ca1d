#include "chart/growth_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "assessment/printed_standing.h"
#include "core/iso_date.h"
#include "core/number_text.h"
#include "reference/reference_sets.h"

namespace tovrenal::chart {
namespace {

constexpr const char* kAdvice = "有一项指标在两次测量之间下降了两个等级以上，建议带孩子请医生看一看。";

// The last age an age chart spans: the program serves children under seven.
constexpr int kLastChartYear = 7;

std::string unit_of(Measure measure) {
    return measure == Measure::weight || measure == Measure::weight_for_height ? "kg" : "cm";
}

// A number as an axis or a label writes it: the grid's number text without
// its sign blank.
std::string plain_number(double value) {
    std::string text = number_text(to_single(value));
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

// A step of 1, 2, 2.5 or 5 times a power of ten giving about `count` steps.
double nice_step(double span, int count) {
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0})
        if (raw <= factor * power) return factor * power;
    return 10.0 * power;
}

// A value axis over [low, high], widened to whole steps.
Axis value_axis(double low, double high, std::string title) {
    Axis axis;
    axis.title = std::move(title);
    if (!(high > low)) high = low + 1;
    const double step = nice_step(high - low, 6);
    axis.min = std::floor(low / step) * step;
    axis.max = std::ceil(high / step) * step;
    const auto steps = static_cast<int>(std::lround((axis.max - axis.min) / step));
    for (int i = 0; i <= steps; ++i) {
        const double v = axis.min + i * step;
        axis.ticks.push_back({v, plain_number(v)});
    }
    return axis;
}

// Age from birth to seven: every month of the first year, then the years.
Axis age_axis() {
    Axis axis;
    axis.min = 0;
    axis.max = kLastChartYear;
    axis.title = "年龄（岁）";
    for (int month = 0; month < 12; ++month)
        axis.ticks.push_back({month / 12.0, month == 6 ? "6月" : ""});
    for (int year = 1; year <= kLastChartYear; ++year) axis.ticks.push_back({double(year), std::to_string(year) + "岁"});
    return axis;
}

// Height over the filled keys, ticks every 5 cm, labelled every 10.
Axis height_axis(double first_cm, double last_cm) {
    Axis axis;
    axis.min = std::floor(first_cm / 5) * 5;
    axis.max = std::ceil(last_cm / 5) * 5;
    axis.title = "身高（cm）";
    for (double v = axis.min; v <= axis.max + 1e-9; v += 5)
        axis.ticks.push_back({v, std::fmod(v, 10) == 0 ? plain_number(v) : ""});
    return axis;
}

const HeightReferenceTable& height_table(const SexTables& tables) { return tables.weight_for_height; }

std::optional<BandValues> reference_at(const SexTables& tables, Measure measure, int years, int months, int key) {
    if (measure == Measure::weight_for_height) return height_table(tables).reference(key);
    return age_table_for(tables, measure).reference(years, months);
}

// The y range the curves span.
std::pair<double, double> curve_range(const GrowthChart& chart) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    const auto take = [&](const Curve& curve) {
        for (const Point& p : curve.points) {
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
    };
    for (const Curve& curve : chart.curves) take(curve);
    for (const Curve& curve : chart.outer_curves) take(curve);
    return {low, high};
}

// Whether a value can stand on the chart without stretching it out of
// shape: finite, above 0 and within one span of the curves on either side.
bool plottable(const GrowthChart& chart, double y) {
    const auto [low, high] = curve_range(chart);
    const double span = high - low;
    return std::isfinite(y) && y > 0 && y >= low - span && y <= high + span;
}

// Fits both axes to the curves and every point on the chart.
void fit_axes(GrowthChart& chart) {
    const auto range = curve_range(chart);
    double low = range.first;
    double high = range.second;
    double left = chart.x.min;
    double right = chart.x.max;
    const auto include = [&](const ChildPoint& p) {
        low = std::min(low, p.at.y);
        high = std::max(high, p.at.y);
        left = std::min(left, p.at.x);
        right = std::max(right, p.at.x);
    };
    if (chart.child) include(*chart.child);
    for (const ChildPoint& v : chart.visits) include(v);
    const std::string y_title = measure_title(chart.kind == Kind::weight_for_height ? Measure::weight : chart.measure) +
                                "（" + unit_of(chart.measure) + "）";
    chart.y = value_axis(low, high, y_title);
    if (chart.kind == Kind::weight_for_height && (left < chart.x.min || right > chart.x.max))
        chart.x = height_axis(left, right);
}


GrowthChart no_chart(Measure measure, const char* note) {
    GrowthChart chart;
    chart.measure = measure;
    chart.kind = measure == Measure::weight_for_height ? Kind::weight_for_height : Kind::age;
    chart.title = measure_title(measure);
    chart.note = note;
    return chart;
}

}  // namespace

std::string measure_title(Measure measure) {
    switch (measure) {
        case Measure::height: return "身高";
        case Measure::weight: return "体重";
        case Measure::sitting_height: return "坐高";
        case Measure::chest: return "胸围";
        case Measure::head: return "头围";
        case Measure::weight_for_height: return "体重(按身高之重量)";
    }
    return {};
}

GrowthChart reference_chart(const SexTables& tables, Measure measure) {
    GrowthChart chart = no_chart(measure, "");
    chart.note.reset();
    for (int column = 0; column < 5; ++column) chart.curves[column].column = column + 1;
    const auto add = [&](double x, const BandValues& band) {
        for (int column = 0; column < 5; ++column) chart.curves[column].points.push_back({x, band[column]});
    };
    if (measure == Measure::weight_for_height) {
        const HeightReferenceTable& table = height_table(tables);
        for (int key = 0; key <= table.last_key(); key += 5)
            if (const auto band = table.reference(key)) add(key / 10.0, *band);
        const auto& points = chart.curves[0].points;
        chart.x = points.empty() ? height_axis(50, 150) : height_axis(points.front().x, points.back().x);
    } else {
        const AgeReferenceTable& table = age_table_for(tables, measure);
        for (int year = 0; year <= kLastChartYear; ++year)
            for (int month = 0; month < 12 && year * 12 + month <= kLastChartYear * 12; ++month)
                if (const auto band = table.reference(year, month)) add(year + month / 12.0, *band);
        chart.x = age_axis();
    }
    fit_axes(chart);
    return chart;
}

std::optional<Grade> grade_at(const SexTables& tables, Measure measure, int age_years, int age_months,
                              int height_key, Single value) {
    const auto band = reference_at(tables, measure, age_years, age_months, height_key);
    if (!band) return std::nullopt;
    return grade_measure(value, *band);
}

GrowthChart chart_for_run(const ProgramState& state, RunOutcome outcome, Measure measure) {
    if (outcome != RunOutcome::graded) return no_chart(measure, kNoReference);
    const ChildRecord& r = state.record;
    const SexTables tables = r.child_sex == kBoy ? boys_tables(state.tables) : girls_tables(state.tables);
    const bool by_height = measure == Measure::weight_for_height;
    if (by_height ? !state.facts.key_computed : !state.facts.age_reckoned) return no_chart(measure, kNoReference);
    if (!by_height && (r.age_years < 0 || r.age_years >= kLastChartYear)) return no_chart(measure, kNoReference);

    const Single value = measured_value(r, measure);
    const auto grade = grade_at(tables, measure, r.age_years, r.age_months, state.height_key, value);
    if (!grade) return no_chart(measure, kNoReference);

    GrowthChart chart = reference_chart(tables, measure);
    if (!plottable(chart, value)) return no_chart(measure, kOffTheChart);
    const double x = by_height ? double(r.height_cm) : r.age_years + r.age_months / 12.0;
    chart.child = ChildPoint{{x, value}, plain_number(value), *grade, {}, false, {}};
    fit_axes(chart);
    return chart;
}

namespace {

// Which of a row's printed values each curve draws, and its label: the
// levels' bounds as the five curves, the rest as the outer two.
struct PrintedCurve {
    bool percentile;
    std::size_t at;  // in SevenTenths
    const char* label;
};
constexpr std::array<PrintedCurve, 7> kSdCurves{{{false, 1, "-2SD"}, {false, 2, "-1SD"}, {false, 3, "中位数"},
                                                 {false, 4, "+1SD"}, {false, 5, "+2SD"}, {false, 0, "-3SD"},
                                                 {false, 6, "+3SD"}}};
constexpr std::array<PrintedCurve, 7> kPercentileCurves{{{true, 0, "P3"}, {true, 2, "P25"}, {true, 3, "P50"},
                                                         {true, 4, "P75"}, {true, 6, "P97"}, {true, 1, "P10"},
                                                         {true, 5, "P90"}}};

GrowthChart printed_set_chart(const ProgramState& state, Measure measure, const ReferenceSetInfo& set,
                              const Standing& standing) {
    const RowStanding& row = standing.rows[row_index(measure)];
    const MeasurePlan& plan = set.plan(measure);
    const ChildRecord& r = state.record;
    const bool boys = r.child_sex == kBoy;
    if (row.sd_reached < 0) {
        GrowthChart none = no_chart(measure, kNoReference);
        if (!row.note.empty()) none.note = std::string(row.note);
        return none;
    }
    GrowthChart chart = no_chart(measure, "");
    chart.note.reset();
    chart.levels = true;
    const auto& which = standing.method == GradingMethod::percentiles ? kPercentileCurves : kSdCurves;
    chart.outer_curves = {Curve{-3, {}, which[5].label}, Curve{+3, {}, which[6].label}};
    for (std::size_t c = 0; c < 5; ++c) {
        chart.curves[c].column = static_cast<int>(c) + 1;
        chart.curves[c].label = which[c].label;
    }
    const auto add = [&](double x, const std::optional<PrintedValues>& values) {
        if (!values) return;
        const auto y = [&](const PrintedCurve& curve) {
            return static_cast<double>((curve.percentile ? values->percentiles : values->sd)[curve.at]) / 10;
        };
        for (std::size_t c = 0; c < 5; ++c) chart.curves[c].points.push_back({x, y(which[c])});
        chart.outer_curves[0].points.push_back({x, y(which[5])});
        chart.outer_curves[1].points.push_back({x, y(which[6])});
    };
    const long months = long{r.age_years} * 12 + long{r.age_months};
    if (measure == Measure::weight_for_height) {
        // The table the child's age calls for, every 0.5 cm.
        const TableLookup* step = plan.step_for(months);
        if (step == nullptr || step->index != LookupIndex::length_or_height_cm) return no_chart(measure, kNoReference);
        const PrintedTable& table = step->printed(boys);
        for (std::int32_t hundredths = table.first(); hundredths <= table.last(); hundredths += 50)
            add(static_cast<double>(hundredths) / 100, table.at(hundredths));
        chart.x = height_axis(table.first() / 100.0, table.last() / 100.0);
        chart.x.title = std::string(step->axis);
    } else {
        for (long m = 0; m < kLastChartYear * 12; ++m) {
            const TableLookup* step = plan.step_for(m);
            if (step == nullptr || step->index == LookupIndex::length_or_height_cm) continue;
            add(static_cast<double>(m) / 12, step->printed(boys).at(m));
        }
        chart.x = age_axis();
    }
    fit_axes(chart);
    const Single value = measured_value(r, measure);
    if (chart.curves[0].points.empty() || !plottable(chart, value)) return no_chart(measure, kOffTheChart);
    const double x = measure == Measure::weight_for_height ? shown_value(r.height_cm) : static_cast<double>(months) / 12;
    const Grade grade = grade_named(state.grid.cell(row_of(measure).grade).caption)
                            .value_or(growth_level(standing.method == GradingMethod::sd ? row.sd_reached
                                                                                       : row.percentiles_reached,
                                                   standing.method));
    chart.child = ChildPoint{{x, value}, plain_number(value) + "（" + std::string(printed_percentile_span(row.percentiles_reached)) + "）",
                             grade, {}, false, {}};
    fit_axes(chart);
    return chart;
}

}  // namespace

GrowthChart added_set_chart_for_run(const ProgramState& state, RunOutcome outcome, Measure measure, const CivilDate& date,
                              const Standing& standing) {
    if (outcome != RunOutcome::graded) return no_chart(measure, kNoReference);
    const RowStanding& row = standing.rows[row_index(measure)];
    const ReferenceSetInfo& set = reference_set_info(standing.set);
    const MeasurePlan& plan = set.plan(measure);
    if (plan.steps.empty()) {
        GrowthChart chart = no_chart(measure, "");
        chart.note = row.note;
        return chart;
    }
    if (set.printed()) return printed_set_chart(state, measure, set, standing);
    const ChildRecord& r = state.record;
    const bool boys = r.child_sex == kBoy;
    GrowthChart chart = no_chart(measure, "");
    chart.note.reset();
    for (int column = 0; column < 5; ++column) chart.curves[column].column = column + 1;
    const bool lms = set.form == ReferenceForm::lms;
    // L, M, S give the curves at -3 and +3 too; five s.d. values end at +-2.
    if (lms) chart.outer_curves = {Curve{-3, {}, {}}, Curve{+3, {}, {}}};
    const auto add = [&](double x, const TableLookup& step, double index) {
        if (!lms) {
            if (const auto bands = step.bands(boys).at(index))
                for (std::size_t column = 0; column < 5; ++column) chart.curves[column].points.push_back({x, (*bands)[column]});
            return;
        }
        const LmsTable& t = step.table(boys);
        const auto p = t.at(index);
        if (!p) return;
        for (int column = 0; column < 5; ++column)
            if (const auto v = lms_value(column - 2, *p)) chart.curves[column].points.push_back({x, *v});
        // Restricted tables: the set's restricted values beyond +-3.
        for (Curve& outer : chart.outer_curves)
            if (const auto v = t.restricted ? restricted_value(outer.column, *p) : lms_value(outer.column, *p))
                outer.points.push_back({x, *v});
    };
    const auto age = age_in_days(r, date);
    const long days = age.value_or(-1);
    if (measure == Measure::weight_for_height) {
        // By length or height: the table the child's age calls for.
        const TableLookup* step = plan.step_for(age);
        if (step == nullptr || step->index != LookupIndex::length_or_height_cm) {
            GrowthChart none = no_chart(measure, kNoReference);
            if (!row.note.empty()) none.note = row.note;  // past the set's ages, say why (WHO: after five)
            return none;
        }
        const double first = lms ? step->table(boys).first : step->bands(boys).first;
        const double last = lms ? step->table(boys).last() : step->bands(boys).last();
        for (double cm = first; cm <= last + 1e-9; cm += 0.5) add(cm, *step, cm);
        chart.x = height_axis(first, last);
        chart.x.title = std::string(step->axis);
    } else {
        // By age: every half month, each from the table serving that age.
        for (int half_months = 0; half_months <= kLastChartYear * 24; ++half_months) {
            const double years = half_months / 24.0;
            const auto day = static_cast<long>(std::lround(years * 365.25));
            const TableLookup* step = plan.step_for(day);
            if (step == nullptr || step->index == LookupIndex::length_or_height_cm) continue;
            add(years, *step,
                step->index == LookupIndex::age_days ? static_cast<double>(day) : static_cast<double>(day) / set.days_per_month);
        }
        chart.x = age_axis();
    }
    if (chart.curves[0].points.empty() || !row.z) {
        GrowthChart none = no_chart(measure, kNoReference);
        if (!row.note.empty()) none.note = row.note;  // why: the set's own limits, or no measurement
        return none;
    }
    fit_axes(chart);
    const Single value = measured_value(r, measure);
    if (!plottable(chart, value)) return no_chart(measure, kOffTheChart);
    const double x = measure == Measure::weight_for_height ? double(r.height_cm) : static_cast<double>(days) / 365.25;
    // The grade the grid shows: by z for L, M, S, by the five values' edges otherwise.
    const Grade grade = grade_named(state.grid.cell(row_of(measure).grade).caption).value_or(grade_of_z(*row.z));
    chart.child = ChildPoint{{x, value}, plain_number(value) + "（" + percentile_text(*row.z) + "）", grade, {}, false, {}};
    fit_axes(chart);
    return chart;
}

std::vector<double> spread_labels(const std::vector<EdgeLabel>& labels, double low, double high, double gap) {
    std::vector<std::size_t> order(labels.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return labels[a].wanted < labels[b].wanted; });
    // Runs of labels that stand edge to edge, `gap` apart, in the order of
    // their wanted places. A run goes where the mean of its labels' wanted
    // starts puts it (least squares), kept within [low, high]; a run that
    // then reaches the one before joins it, and the two are placed again.
    struct Run {
        std::size_t first;   // into order
        std::size_t count;
        double length;       // from the first label's low edge to the last's high edge
        double offset_sum;   // sum over the labels of (wanted low edge - offset in the run)
        double start = 0;
    };
    const auto place = [&](Run& run) {
        const double best = run.offset_sum / static_cast<double>(run.count);
        run.start = std::max(low, std::min(best, high - run.length));
    };
    std::vector<Run> runs;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const EdgeLabel& label = labels[order[k]];
        Run run{k, 1, label.height, label.wanted - label.height / 2};
        place(run);
        while (!runs.empty() && runs.back().start + runs.back().length + gap > run.start) {
            Run& before = runs.back();
            // The joined run's labels keep their offsets in `before`; the
            // new ones come after its length and a gap.
            const double shift = before.length + gap;
            run.offset_sum = before.offset_sum + run.offset_sum - shift * static_cast<double>(run.count);
            run.length = before.length + gap + run.length;
            run.first = before.first;
            run.count += before.count;
            runs.pop_back();
            place(run);
        }
        runs.push_back(run);
    }
    std::vector<double> middles(labels.size());
    for (const Run& run : runs) {
        double at = run.start;
        for (std::size_t k = run.first; k < run.first + run.count; ++k) {
            const EdgeLabel& label = labels[order[k]];
            middles[order[k]] = at + label.height / 2;
            at += label.height + gap;
        }
    }
    return middles;
}

const ChildPoint* fall_since_last_visit(const Grade& run_grade, const std::vector<ChildPoint>& visits,
                                        const std::string& run_date) {
    const ChildPoint* last = nullptr;
    for (const ChildPoint& v : visits)
        if (!v.date.empty() && v.date < run_date) last = &v;  // YYYY-MM-DD sorts as dates do
    return last != nullptr && fell_two_grades(last->grade, run_grade) ? last : nullptr;
}

void add_visits(GrowthChart& chart, std::vector<ChildPoint> visits, const std::string& run_date) {
    if (chart.note) return;
    if (chart.child && !run_date.empty() && fall_since_last_visit(chart.child->grade, visits, run_date) != nullptr) {
        chart.child->fell_two_grades = true;
        chart.advice = kAdvice;
    }
    std::erase_if(visits, [&](const ChildPoint& v) {
        return !plottable(chart, v.at.y) || !std::isfinite(v.at.x) || v.at.x < 0 ||
               (chart.kind == Kind::age && v.at.x > kLastChartYear);
    });
    for (std::size_t i = 0; i < visits.size(); ++i) {
        visits[i].fell_two_grades = i > 0 && fell_two_grades(visits[i - 1].grade, visits[i].grade);
        if (visits[i].fell_two_grades) chart.advice = kAdvice;
    }
    chart.visits = std::move(visits);
    fit_axes(chart);
}

void narrow_age_axis(GrowthChart& chart) {
    if (chart.note || chart.kind != Kind::age) return;
    double latest = 0;
    if (chart.child) latest = chart.child->at.x;
    for (const ChildPoint& v : chart.visits) latest = std::max(latest, v.at.x);
    Axis axis;
    axis.min = 0;
    if (latest < 2) {
        // In months: up to three months past the latest point, at least six.
        const int months = std::clamp(static_cast<int>(std::ceil((latest * 12 + 3) / 3 - 1e-9)) * 3, 6, 27);
        axis.max = months / 12.0;
        axis.title = "年龄（月）";
        const int label_every = months <= 6 ? 1 : 3;
        for (int m = 0; m <= months; ++m)
            axis.ticks.push_back({m / 12.0, m % label_every == 0 ? std::to_string(m) + "月" : ""});
    } else {
        // In years: to the next whole year past the latest point and half a year.
        const int years = std::min(kLastChartYear, static_cast<int>(std::ceil(latest + 0.5 - 1e-9)));
        axis.max = years;
        axis.title = "年龄（岁）";
        for (int q = 0; q <= years * 4; ++q)
            axis.ticks.push_back({q / 4.0, q % 4 == 0 ? std::to_string(q / 4) + "岁" : ""});
    }
    if (axis.max >= kLastChartYear) return;  // nothing to narrow
    // The curves to the span, one step past its end so they reach the edge.
    const auto cut = [&](Curve& curve) {
        auto end = std::find_if(curve.points.begin(), curve.points.end(),
                                [&](const Point& p) { return p.x > axis.max; });
        if (end != curve.points.end()) ++end;
        curve.points.erase(end, curve.points.end());
    };
    for (Curve& curve : chart.curves) cut(curve);
    for (Curve& curve : chart.outer_curves) cut(curve);
    chart.x = std::move(axis);
    chart.narrowed = true;
    fit_axes(chart);
}

namespace {

// A curve's value at `x`, between the points either side; empty when the
// curve does not reach it.
std::optional<double> value_at(const Curve& curve, double x) {
    for (std::size_t i = 1; i < curve.points.size(); ++i) {
        const Point& a = curve.points[i - 1];
        const Point& b = curve.points[i];
        if (a.x <= x && x <= b.x) return b.x == a.x ? b.y : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    if (!curve.points.empty() && curve.points.back().x == x) return curve.points.back().y;
    return std::nullopt;
}

}  // namespace

void mark_target(GrowthChart& chart, double z, double low_z, double high_z) {
    if (chart.note || chart.kind != Kind::age || chart.measure != Measure::height) return;
    // The z each of the five curves stands for: -2 .. +2 s.d., or P3, P25,
    // P50, P75, P97 on a chart of printed percentiles.
    std::array<double, 5> zs{-2, -1, 0, 1, 2};
    if (chart.curves[0].label == "P3") zs = {-1.8808, -0.6745, 0, 0.6745, 1.8808};
    std::array<double, 5> ys{};
    for (std::size_t c = 0; c < 5; ++c) {
        const auto y = value_at(chart.curves[c], chart.x.max);
        if (!y) return;
        ys[c] = *y;
    }
    const auto carry = [&](double want) {
        std::size_t i = 0;  // the pair of curves whose span holds `want`, or the outer pair beyond
        while (i < 3 && want > zs[i + 1]) ++i;
        const double y = ys[i] + (ys[i + 1] - ys[i]) * (want - zs[i]) / (zs[i + 1] - zs[i]);
        return std::clamp(y, chart.y.min, chart.y.max);
    };
    chart.target = TargetMark{carry(z), carry(low_z), carry(high_z)};
}

}  // namespace tovrenal::chart
