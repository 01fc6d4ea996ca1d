#include "assessment/standing.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "assessment/estimated_z.h"
#include "assessment/printed_standing.h"
#include "core/iso_date.h"
#include "core/number_text.h"

namespace tovrenal {
namespace {

long days_from_civil(const CivilDate& d) {
    // Howard Hinnant's algorithm: days since 1970-01-01.
    const int y = d.year - (d.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const auto doy = static_cast<unsigned>((153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<long>(era) * 146097 + static_cast<long>(doe) - 719468;
}

// The birth date the record holds, when it is a real day.
std::optional<CivilDate> birth_date(const ChildRecord& r) {
    for (const Single f : {r.birth_year, r.birth_month, r.birth_day})
        if (!std::isfinite(f) || std::trunc(f) != f || f < 1 || f > 9999) return std::nullopt;
    const CivilDate d{static_cast<int>(r.birth_day), static_cast<int>(r.birth_month), static_cast<int>(r.birth_year)};
    static constexpr int kLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.month > 12) return std::nullopt;
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    if (d.day > kLength[d.month - 1] + (d.month == 2 && leap ? 1 : 0)) return std::nullopt;
    return d;
}

// A row's L, M and S (or five s.d. values) for the child, found by the
// set's plan, or the note saying why there are none.
struct PlanRow {
    std::optional<Lms> lms;
    std::optional<BandValues> bands;
    bool restricted = false;
    std::string_view note;
};

PlanRow plan_row(const MeasurePlan& plan, const ReferenceSetInfo& set, bool boys, std::optional<long> days,
                 double height_cm, std::string_view no_age) {
    PlanRow row;
    if (plan.steps.empty()) {
        row.note = plan.uncovered;
        return row;
    }
    const TableLookup* step = plan.step_for(days);
    if (step == nullptr || (!days && step->index != LookupIndex::length_or_height_cm)) {
        row.note = days ? plan.uncovered : no_age;
        return row;
    }
    double index = 0;
    switch (step->index) {
        case LookupIndex::age_days: index = static_cast<double>(*days); break;
        case LookupIndex::age_months:
        case LookupIndex::completed_months: index = static_cast<double>(*days) / set.days_per_month; break;
        case LookupIndex::length_or_height_cm: index = height_cm; break;
    }
    if (step->index == LookupIndex::length_or_height_cm && !(height_cm > 0)) {
        // No length or height typed: the measure is missing, not out of range.
        row.note = kNoMeasure;
        return row;
    }
    if (set.form == ReferenceForm::lms) {
        const LmsTable& table = step->table(boys);
        row.restricted = table.restricted;
        row.lms = table.at(index);
    } else {
        row.bands = step->bands(boys).at(index);
    }
    if (!row.lms && !row.bands) row.note = step->out_of_range;
    return row;
}

// A reference value as the grid shows it, to 0.1: the Single nearest to
// the value's whole tenths, whose text is those tenths. Rounded by the one
// rule; the quick sum serves wherever no half lies within its own error.
Single to_tenth(double v) {
    if (near_rounding_edge(v, 0, 1)) {
        if (const auto tenths = round_figure(v, 1)) return to_single(figure_value(*tenths));
    }
    return to_single(std::round(v * 10) / 10);
}

// The line a z along five s.d. values is estimated on: the stretch
// z_along_bands takes for `value`.
EstimateLine band_line(double value, const BandValues& b) {
    const bool above = value > b[4];
    const std::size_t i = above ? 3
                                : static_cast<std::size_t>(value > b[1]) + static_cast<std::size_t>(value > b[2]) +
                                      static_cast<std::size_t>(value > b[3]);
    return {above ? 2 : static_cast<int>(i) - 2, value, above ? b[4] : b[i], b[i], b[i + 1]};
}

// Where a value stands on a row. `typed` is the measure as typed, when the
// value is one: an estimate's exact value is worked from its decimals.
RowStanding z_of(const PlanRow& row, double value, const MeasurePlan& plan, std::optional<Single> typed) {
    RowStanding s;
    if (!row.lms && !row.bands) {
        s.note = row.note;
        return s;
    }
    if (!(value > 0) || !std::isfinite(value)) {
        s.note = kNoMeasure;
        return s;
    }
    if (row.bands) {
        // As the built-in set's: estimated from the five values.
        const BandValues& b = *row.bands;
        if (!bands_rise(b)) {
            s.note = "参考值不递增，无法估算";
            return s;
        }
        s.z = z_along_bands(value, b);
        s.estimate = true;
        const EstimateLine line = band_line(value, b);
        // The parts are Singles, each within 5 * 10^-7 of itself from the
        // decimal it shows.
        s.z_shown = shown_estimate(*s.z, line, 1e-6, [&]() -> std::optional<EstimateDecimals> {
            const auto v = typed ? shown_decimal(*typed) : std::nullopt;
            const auto anchor = shown_decimal(to_single(line.anchor));
            const auto low = shown_decimal(to_single(line.low));
            const auto high = shown_decimal(to_single(line.high));
            if (!v || !anchor || !low || !high) return std::nullopt;
            return EstimateDecimals{*v, *anchor, *low, *high};
        });
    } else {
        const double z = row.restricted ? restricted_z(value, *row.lms) : lms_z(value, *row.lms);
        if (!std::isfinite(z)) {
            s.note = "测量值超出参考范围";
            return s;
        }
        s.z = z;
        s.z_shown = round_figure(z, 2);
    }
    if (plan.implausible(s.z_shown)) {
        s.implausible = true;
        s.note = "测量值超出合理范围，请核对";
    } else if (!s.z_shown) {
        s.note = "测量值超出参考范围";
    }
    return s;
}

// A set other than the built-in, row by row as its plans say.
void added_set_figures(const ReferenceSetInfo& set, const ProgramState& state, const CivilDate& date,
                       RunFigures& figures, Standing& standing) {
    const ChildRecord& r = state.record;
    const bool boys = r.child_sex == kBoy;
    const auto birth = birth_date(r);
    const long day_count = birth ? days_between(*birth, date) : -1;
    const std::optional<long> days = birth && day_count >= 0 ? std::optional<long>(day_count) : std::nullopt;
    const std::string_view no_age = birth ? "出生日期晚于测量日期" : "出生日期不是真实的日期";

    // The LMS arithmetic on the decimals as typed, not on their nearest
    // Singles: 57.4 cm is 57.4, so a z lands on the side of a rounding edge
    // that the published method puts it. Five s.d. values are Singles, and a
    // measure is compared with them as one. The height indexes every row:
    // its decimal is found once a run.
    const double height = shown_value(r.height_cm);
    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        const MeasurePlan& plan = set.rows[i];
        RowFigures& f = figures.rows[i];
        const PlanRow row = plan_row(plan, set, boys, days, height, no_age);
        RowStanding s = z_of(row, row.lms ? shown_value(f.value) : double(f.value), plan, f.value);
        for (std::size_t column = 0; column < 5; ++column) {
            if (row.bands) {
                f.bands[column] = (*row.bands)[column];
            } else if (const auto v = row.lms ? lms_value(static_cast<int>(column) - 2, *row.lms) : std::nullopt) {
                f.bands[column] = to_tenth(*v);
            }
        }
        // Five values grade by the built-in's edges, L, M, S by z.
        if (s.z) f.grade = row.bands ? grade_measure(f.value, *row.bands) : grade_of_z(*s.z);
        standing.rows[i] = std::move(s);
    }

    if (standing.bmi) {
        const PlanRow row = plan_row(set.bmi_for_age, set, boys, days, height, no_age);
        standing.bmi_for_age = z_of(row, standing.bmi->value, set.bmi_for_age, std::nullopt);
    } else {
        standing.bmi_for_age.note = "没有体重或身高";
    }
}

// The built-in tables set no limits of a plausible z.
constexpr MeasurePlan kNoPlausibleLimits{{}, {}, -std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::infinity()};

// The built-in tables as evaluate_run reads them: a row's five values at the
// child's completed years and months (or height key), graded by the cascade;
// the z estimated from the same five values.
void builtin_figures(const ProgramState& state, RunFigures& figures, Standing& standing) {
    const SexTables tables = state.record.child_sex == kBoy ? boys_tables(state.tables) : girls_tables(state.tables);
    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        RowFigures& f = figures.rows[i];
        const auto band = reference_band(state, tables, kGridRows[i].measure, state.facts);
        PlanRow row;
        if (band) {
            for (std::size_t column = 0; column < 5; ++column) f.bands[column] = (*band)[column];
            f.grade = grade_measure(f.value, *band);
        }
        // An unfilled row (all zeros) is no reference for a z either.
        if (band && (*band)[0] != 0) {
            row.bands = band;
        } else {
            row.note = "无参考值";
        }
        standing.rows[i] = z_of(row, f.value, kNoPlausibleLimits, f.value);
    }
    standing.bmi_for_age.note = "内置参考值没有 BMI";
}

void write_number(GridCell& cell, std::optional<Single> figure) {
    char text[kNumberTextRoom];
    cell.caption.assign(text, figure ? put_number_text(text, *figure) : text);
}

}  // namespace

std::optional<long> age_in_days(const ChildRecord& record, const CivilDate& date) {
    const auto birth = birth_date(record);
    if (!birth) return std::nullopt;
    const long days = days_between(*birth, date);
    return days >= 0 ? std::optional<long>(days) : std::nullopt;
}

long days_between(const CivilDate& from, const CivilDate& to) { return days_from_civil(to) - days_from_civil(from); }

Grade grade_of_z(double z) {
    if (z < -2) return grades::below_minus2;
    if (z < -1) return grades::minus2;
    if (z < 0) return grades::minus1;
    if (z == 0) return grades::mean;
    if (z <= 1) return grades::plus1;
    if (z <= 2) return grades::plus2;
    return grades::above_plus2;
}

std::string z_text(const RowStanding& row) {
    if (!row.z_shown) return {};
    return (row.estimate ? "约 " : "") + figure_text(*row.z_shown);
}

std::string percentile_text(double z) {
    const double p = percentile_of(z);
    if (p < 0.1) return "P<0.1";
    if (p > 99.9) return "P>99.9";
    return "P" + rounded_text(p, p < 1 || p > 99 ? 1 : 0);
}

std::string percentile_words(const RowStanding& row) {
    const bool z = row.z && row.z_shown;
    if (row.percentiles_reached >= 0) {
        std::string words(printed_percentile_span(row.percentiles_reached));
        if (z) words += "（约 " + percentile_text(*row.z) + "）";
        return words;
    }
    return z ? percentile_text(*row.z) : std::string();
}

std::string bmi_text(const std::optional<Bmi>& bmi) { return bmi ? figure_text(bmi->shown) : std::string(); }

RunOutcome evaluate_run_with(ProgramState& state, const CivilDate& date, ReferenceSet set, Standing& standing,
                             GradingMethod method) {
    const RunOutcome outcome = evaluate_run_with(state, date, reference_set_info(set), standing, method);
    standing.set = set;
    return outcome;
}

RunOutcome assess_figures(ProgramState& state, const CivilDate& date, const ReferenceSetInfo& info,
                          RunFigures& figures, Standing& standing, GradingMethod method) {
    standing = {};
    figures = {};
    const RunOutcome outcome = reckon_header(state, date);
    const ChildRecord& r = state.record;
    figures.age_reckoned = state.facts.age_reckoned;
    if (figures.age_reckoned) {
        figures.age_years = r.age_years;
        figures.age_months = r.age_months;
    }
    for (std::size_t i = 0; i < kGridRows.size(); ++i) figures.rows[i].value = measured_value(r, kGridRows[i].measure);
    standing.bmi = bmi_of(r.weight_kg, r.height_cm);
    if (outcome != RunOutcome::graded) {
        for (RowStanding& s : standing.rows) s.note = outcome == RunOutcome::over_age ? "七岁以上" : "性别无法识别";
        standing.bmi_for_age.note = standing.rows[0].note;
        return outcome;
    }
    if (info.built_in) {
        builtin_figures(state, figures, standing);
    } else if (info.printed()) {
        printed_set_figures(info, method, state, date, figures, standing);
    } else {
        added_set_figures(info, state, date, figures, standing);
    }
    return outcome;
}

void write_figures(const ChildRecord& record, RunOutcome outcome, const RunFigures& figures, ResultGrid& grid) {
    grid.cell(kNameCell).caption = record.child_name;
    grid.cell(kSexCell).caption = record.child_sex;
    for (const auto& [label, part] : {std::pair{kYearsCell, figures.age_years}, std::pair{kMonthsCell, figures.age_months}}) {
        char text[kNumberTextRoom];
        grid.cell(label).caption.assign(text, figures.age_reckoned ? put_number_text(text, part) : text);
    }
    for (std::size_t i = 0; i < kGridRows.size(); ++i)
        write_number(grid.cell(kGridRows[i].measured_value), figures.rows[i].value);
    if (outcome == RunOutcome::over_age) blank_bands_and_grades(grid);
    if (outcome != RunOutcome::graded) return;
    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        const GridRow& row = kGridRows[i];
        const RowFigures& f = figures.rows[i];
        for (std::size_t column = 0; column < 5; ++column) {
            GridCell& cell = grid.cell(row.first_band + static_cast<int>(column));
            cell.colour.reset();
            write_number(cell, f.bands[column]);
        }
        grid.cell(row.grade) = f.grade ? GridCell{std::string(f.grade->word), f.grade->colour} : GridCell{};
    }
}

RunOutcome evaluate_run_with(ProgramState& state, const CivilDate& date, const ReferenceSetInfo& info,
                             Standing& standing, GradingMethod method) {
    RunFigures figures;
    const RunOutcome outcome = assess_figures(state, date, info, figures, standing, method);
    write_figures(state.record, outcome, figures, state.grid);
    return outcome;
}

}  // namespace tovrenal
