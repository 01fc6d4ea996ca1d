#include "assessment/standing.h"

#include <cmath>
#include <cstdio>

#include "core/iso_date.h"
#include "core/number_text.h"
#include "reference/who_lms.h"

namespace tovrenal {
namespace {

using who::WhoTable;

// WHO's age tables: the 2006 standards by day to 1826 days, the 2007
// reference by month after, months being days / 30.4375, not rounded.
constexpr long kLastStandardDay = 1826;
constexpr double kDaysPerMonth = 30.4375;
constexpr long kTwoYears = 731;  // the day the length tables turn to height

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
    constexpr int kLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.month > 12) return std::nullopt;
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    if (d.day > kLength[d.month - 1] + (d.month == 2 && leap ? 1 : 0)) return std::nullopt;
    return d;
}

struct WhoRow {
    std::optional<Lms> lms;
    bool restricted = false;
    std::string_view note;
};

WhoRow by_age(WhoTable days_table, std::optional<WhoTable> months_table, bool boys, long days, std::string_view beyond) {
    WhoRow row;
    if (days <= kLastStandardDay) {
        const who::LmsTable& t = who::table(days_table, boys);
        row.lms = t.at(static_cast<double>(days));
        row.restricted = t.restricted;
        return row;
    }
    if (months_table) {
        const who::LmsTable& t = who::table(*months_table, boys);
        row.lms = t.at(static_cast<double>(days) / kDaysPerMonth);
        row.restricted = t.restricted;
        if (row.lms) return row;
    }
    row.note = beyond;
    return row;
}

// WHO's limits of a plausible z, by measure.
bool implausible(Measure m, double z) {
    switch (m) {
        case Measure::height: return std::fabs(z) > 6;
        case Measure::weight: return z < -6 || z > 5;
        default: return std::fabs(z) > 5;
    }
}

// A reference value as the grid writes it, to 0.1: from the whole tenths
// when they fit (every WHO value does), which costs a fraction of the
// float formatter and writes the same text.
std::string one_decimal_text(double v) {
    const double tenths = std::round(v * 10);
    if (std::fabs(tenths) < 10000) return tenths_text(static_cast<long>(tenths));
    return number_text(to_single(tenths / 10));
}

RowStanding z_of(const WhoRow& row, double value, Measure measure) {
    RowStanding s;
    if (!row.lms) {
        s.note = row.note;
        return s;
    }
    if (!(value > 0) || !std::isfinite(value)) {
        s.note = "没有测量值";
        return s;
    }
    const double z = row.restricted ? restricted_z(value, *row.lms) : lms_z(value, *row.lms);
    if (!std::isfinite(z)) {
        s.note = "测量值超出参考范围";
        return s;
    }
    s.z = z;
    if (implausible(measure, z)) {
        s.implausible = true;
        s.note = "测量值超出合理范围，请核对";
    }
    return s;
}

void who_run(ProgramState& state, const CivilDate& date, Standing& standing) {
    ResultGrid& grid = state.grid;
    const ChildRecord& r = state.record;
    const bool boys = r.child_sex == kBoy;
    const auto birth = birth_date(r);
    const long days = birth ? days_between(*birth, date) : -1;
    const bool aged = birth && days >= 0;
    const std::string_view no_age = birth ? "出生日期晚于测量日期" : "出生日期不是真实的日期";

    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        const GridRow& grid_row = kGridRows[i];
        const Measure m = grid_row.measure;
        WhoRow row;
        switch (m) {
            case Measure::height:
                row = aged ? by_age(WhoTable::length_height_for_age_days, WhoTable::height_for_age_months, boys, days, "")
                           : WhoRow{std::nullopt, false, no_age};
                break;
            case Measure::weight:
                row = aged ? by_age(WhoTable::weight_for_age_days, WhoTable::weight_for_age_months, boys, days, "")
                           : WhoRow{std::nullopt, false, no_age};
                break;
            case Measure::head:
                row = aged ? by_age(WhoTable::head_for_age_days, std::nullopt, boys, days, "WHO 的头围参考值只到 5 岁")
                           : WhoRow{std::nullopt, false, no_age};
                break;
            case Measure::sitting_height: row.note = "WHO 没有坐高的参考值"; break;
            case Measure::chest: row.note = "WHO 没有胸围的参考值"; break;
            case Measure::weight_for_height: {
                // Lying length below two years, standing height from two.
                const bool lying = aged && days < kTwoYears;
                const who::LmsTable& t = who::table(lying ? WhoTable::weight_for_length : WhoTable::weight_for_height, boys);
                row.restricted = t.restricted;
                row.lms = r.height_cm > 0 ? t.at(double(r.height_cm)) : std::nullopt;
                if (!row.lms)
                    row.note = lying ? "身长不在 WHO 按身长之体重的范围（45–110 cm）内"
                                     : "身高不在 WHO 按身高之体重的范围（65–120 cm）内";
                break;
            }
        }
        RowStanding s = z_of(row, measured_value(r, m), m);
        // Every band and grade cell of the row is written: WHO's value, or blank.
        for (int column = 0; column < 5; ++column) {
            const auto v = row.lms ? lms_value(column - 2, *row.lms) : std::nullopt;
            grid.cell(grid_row.first_band + column) = {v ? one_decimal_text(*v) : std::string{}, std::nullopt};
        }
        if (s.z) {
            const Grade g = grade_of_z(*s.z);
            grid.cell(grid_row.grade) = {std::string(g.word), g.colour};
        } else {
            grid.cell(grid_row.grade) = {};
        }
        standing.rows[i] = std::move(s);
    }

    if (standing.bmi) {
        const WhoRow row = aged ? by_age(WhoTable::bmi_for_age_days, WhoTable::bmi_for_age_months, boys, days, "")
                                : WhoRow{std::nullopt, false, no_age};
        standing.bmi_for_age = z_of(row, *standing.bmi, Measure::weight_for_height);
    } else {
        standing.bmi_for_age.note = "没有体重或身高";
    }
}

void builtin_standing(const ProgramState& state, RunOutcome outcome, Standing& standing) {
    const SexTables tables = state.record.child_sex == kBoy ? boys_tables(state.tables) : girls_tables(state.tables);
    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        RowStanding& s = standing.rows[i];
        const Measure m = kGridRows[i].measure;
        const auto band = outcome == RunOutcome::graded ? reference_band(state, tables, m, state.facts) : std::nullopt;
        const double value = measured_value(state.record, m);
        if (!band || (*band)[0] == 0) {
            s.note = "无参考值";
        } else if (!(value > 0) || !std::isfinite(value)) {
            s.note = "没有测量值";
        } else if (const auto z = z_from_bands(value, *band)) {
            s.z = z;
            s.estimate = true;
        } else {
            s.note = "参考值不递增，无法估算";
        }
    }
    standing.bmi_for_age.note = "内置参考值没有 BMI";
}

}  // namespace

const ReferenceSetInfo& reference_set_info(ReferenceSet set) {
    for (const ReferenceSetInfo& info : kReferenceSets)
        if (info.set == set) return info;
    return kReferenceSets[0];
}

std::optional<ReferenceSet> reference_set_named(std::string_view key) {
    for (const ReferenceSetInfo& info : kReferenceSets)
        if (info.key == key) return info.set;
    return std::nullopt;
}

std::optional<long> age_in_days(const ChildRecord& record, const CivilDate& date) {
    const auto birth = birth_date(record);
    if (!birth) return std::nullopt;
    const long days = days_between(*birth, date);
    return days >= 0 ? std::optional<long>(days) : std::nullopt;
}

long days_between(const CivilDate& from, const CivilDate& to) { return days_from_civil(to) - days_from_civil(from); }

std::optional<double> z_from_bands(double value, const BandValues& b) {
    for (std::size_t i = 0; i + 1 < b.size(); ++i)
        if (!(b[i + 1] > b[i])) return std::nullopt;
    if (value < b[0]) return -2 + (value - b[0]) / (b[1] - b[0]);
    if (value > b[4]) return 2 + (value - b[4]) / (b[4] - b[3]);
    for (std::size_t i = 0; i + 1 < b.size(); ++i)
        if (value <= b[i + 1]) return static_cast<double>(i) - 2 + (value - b[i]) / (b[i + 1] - b[i]);
    return 2;
}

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
    if (!row.z) return {};
    char text[32];
    double z = std::round(*row.z * 100) / 100;
    if (z == 0) z = 0;  // no "-0.00"
    std::snprintf(text, sizeof text, "%.2f", z);
    return (row.estimate ? "约 " : "") + std::string(text);
}

std::string percentile_text(double z) {
    const double p = percentile_of(z);
    char text[32];
    if (p < 0.1) return "P<0.1";
    if (p > 99.9) return "P>99.9";
    if (p < 1 || p > 99) {
        std::snprintf(text, sizeof text, "P%.1f", std::round(p * 10) / 10);
    } else {
        std::snprintf(text, sizeof text, "P%.0f", std::round(p));
    }
    return text;
}

RunOutcome evaluate_run_with(ProgramState& state, const CivilDate& date, ReferenceSet set, Standing& standing) {
    standing = {};
    standing.set = set;
    // Under WHO the built-in bands would only be written to be replaced.
    const RunOutcome outcome = set == ReferenceSet::who ? evaluate_header(state, date) : evaluate_run(state, date);
    const ChildRecord& r = state.record;
    if (r.weight_kg > 0 && r.height_cm > 0 && std::isfinite(r.weight_kg) && std::isfinite(r.height_cm))
        standing.bmi = double(r.weight_kg) / std::pow(double(r.height_cm) / 100, 2);
    if (outcome != RunOutcome::graded) {
        for (RowStanding& s : standing.rows) s.note = outcome == RunOutcome::over_age ? "七岁以上" : "性别无法识别";
        standing.bmi_for_age.note = standing.rows[0].note;
        return outcome;
    }
    if (set == ReferenceSet::who) {
        who_run(state, date, standing);
    } else {
        builtin_standing(state, outcome, standing);
    }
    return outcome;
}

}  // namespace tovrenal
