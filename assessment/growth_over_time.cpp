/*
 * Works out what a child's details add to a run. Dates become day counts and back so that ages can
 * be measured in days. A birth before 37 weeks yields a correction in days, which age_on_day
 * subtracts from the lived age and corrected_record applies by moving the birth date later.
 * target_height places the parents' target on an adult height-for-age LMS table, and
 * growth_between compares two visits' measures and z values. Rates and heights are shown through
 * round_with_error, which turns to an exact quotient of the typed decimals when the double lies
 * too near a half.
 */
#include "assessment/growth_over_time.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/number_text.h"
#include "reference/lms.h"

namespace tovrenal {
namespace {

// Days since 1970-01-01 and back (Howard Hinnant's algorithms).
long days_from_civil(int y, int m, int d) {
    // Counting years from March puts the leap day at a year's end: January and February belong to
    // the year before, and era is floored for negative years. For 1970-01-01 the steps give y
    // 1969, era 4, yoe 369, doy 306 and doe 135080, so the result is 0.
    y -= m <= 2 ? 1 : 0;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const auto doy = static_cast<unsigned>((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<long>(era) * 146097 + static_cast<long>(doe) - 719468;
}

// The inverse of days_from_civil; the CivilDate is built as day, month, year.
CivilDate civil_from_days(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long y = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(d), static_cast<int>(m), static_cast<int>(y + (m <= 2 ? 1 : 0))};
}

// A set's height-for-age table that reaches adult age (19 years, 228
// months), when it has one.
constexpr double kAdultMonths = 228;

// Only LMS sets qualify; the result is the first age-indexed height step with boys' tables whose
// table for this sex has a value at 228 months.
const LmsTable* adult_height_table(const ReferenceSetInfo& set, bool boy) {
    if (set.form != ReferenceForm::lms) return nullptr;
    for (const TableLookup& step : set.plan(Measure::height).steps)
        if (step.index == LookupIndex::age_months && step.boys != nullptr && step.table(boy).at(kAdultMonths))
            return &step.table(boy);
    return nullptr;
}

// The completed calendar months from one date to another.
int months_between(const CivilDate& from, const CivilDate& to) {
    // A month counts only once its day is reached, so from the 31st of one month to the 28th of
    // the next gives 0.
    int months = (to.year - from.year) * 12 + (to.month - from.month);
    if (to.day < from.day) --months;
    return months;
}

}  // namespace

bool plausible_gestation(const Gestation& g) {
    return g.days >= 0 && g.days <= 6 && g.total_days() >= kEarliestGestation.total_days() &&
           g.total_days() <= kLatestGestation.total_days();
}

bool plausible_parent_height(double cm) {
    return std::isfinite(cm) && cm >= kLowestParentHeight && cm <= kHighestParentHeight;
}

// The correction is the days short of 40 weeks. It applies only to a birth before 37 weeks, and
// only until 12 completed months from 32 weeks or 24 below that. Born at 31+6, 223 days, a child
// is corrected by 57 days until 24 months.
int correction_days(const Gestation& gestation, int completed_months) {
    constexpr int kTerm = 40 * 7;
    const int born = gestation.total_days();
    if (born >= 37 * 7) return 0;
    const int until = born >= 32 * 7 ? 12 : 24;
    return completed_months < until ? kTerm - born : 0;
}

// An implausible gestation is passed over and the lived age stands. Corrected days can go below
// zero: born at 31+6 and 30 days old gives -27, before term.
std::optional<AgeOnDay> age_on_day(const ChildRecord& record, const CivilDate& date,
                                   const std::optional<Gestation>& gestation) {
    const auto days = age_in_days(record, date);
    if (!days) return std::nullopt;
    AgeOnDay age;
    age.chronological_days = *days;
    age.corrected_days = *days;
    if (gestation && plausible_gestation(*gestation)) {
        const CivilDate birth{static_cast<int>(record.birth_day), static_cast<int>(record.birth_month),
                              static_cast<int>(record.birth_year)};
        const int correction = correction_days(*gestation, months_between(birth, date));
        age.corrected = correction > 0;
        age.corrected_days = *days - correction;
        age.before_term = age.corrected_days < 0;
    }
    return age;
}

// The record comes back unchanged when no correction applies or the birth date is no day, and
// empty before term. Otherwise its birth date moves later by the correction, so the age reckoned
// from it is the corrected age.
std::optional<ChildRecord> corrected_record(const ChildRecord& record, const CivilDate& date,
                                            const std::optional<Gestation>& gestation) {
    const auto age = age_on_day(record, date, gestation);
    if (!age || !age->corrected) return record;
    if (age->before_term) return std::nullopt;
    const long birth = days_from_civil(static_cast<int>(record.birth_year), static_cast<int>(record.birth_month),
                                       static_cast<int>(record.birth_day));
    const CivilDate moved = civil_from_days(birth + (age->chronological_days - age->corrected_days));
    ChildRecord corrected = record;
    corrected.birth_year = static_cast<Single>(moved.year);
    corrected.birth_month = static_cast<Single>(moved.month);
    corrected.birth_day = static_cast<Single>(moved.day);
    return corrected;
}

namespace {

// A measure of a visit as the decimal it was typed as: the Single it was
// kept in, when the double is that Single or the decimal it shows.
std::optional<ShownDecimal> typed_decimal(double measure) {
    // A value that is neither the Single itself nor the decimal that Single shows gives no
    // decimal, so no exact quotient is formed from it.
    const Single s = to_single(measure);
    if (static_cast<double>(s) != measure && shown_value(s) != measure) return std::nullopt;
    return shown_decimal(s);
}

// A rate over `days`: (later - earlier) * per.first / (per.second * days),
// `approximate` worked out in doubles from measures each within 5 * 10^-7 of
// its decimal, to `decimals` from the exact quotient where that decides.
std::optional<RoundedFigure> shown_rate(double approximate, double earlier, double later,
                                        std::pair<std::int64_t, std::int64_t> per, long days, int decimals) {
    const double factor = static_cast<double>(per.first) / (static_cast<double>(per.second) * static_cast<double>(days));
    const double error = 2e-6 * (std::fabs(earlier) + std::fabs(later)) * factor;
    return round_with_error(approximate, error, decimals, [&]() -> std::optional<ExactQuotient> {
        const auto a = typed_decimal(earlier);
        const auto b = typed_decimal(later);
        if (!a || !b) return std::nullopt;
        // Both decimals are aligned to the finer exponent, at most 12 apart, and 10^-exponent
        // joins the denominator. For height 100.0 to 104.5 cm over 365 days this gives 1000 and
        // 1045, numerator 45 × 36525 and denominator 100 × 365 × 10, about 4.503 cm a year.
        const int exponent = std::min(a->exponent, b->exponent);
        if (std::max(a->exponent, b->exponent) - exponent > 12) return std::nullopt;
        WideInteger from = a->digits;
        WideInteger to = b->digits;
        for (int e = a->exponent; e > exponent; --e) from *= 10;
        for (int e = b->exponent; e > exponent; --e) to *= 10;
        WideInteger denominator = static_cast<WideInteger>(per.second) * days;
        for (int e = exponent; e < 0; ++e) denominator *= 10;
        return ExactQuotient{(to - from) * per.first, denominator};
    });
}

}  // namespace

// Both parents' heights must be known and plausible. A boy of parents of 175 and 162 cm gives (175
// + 162 + 13) / 2 = 175.0, with a range of 166.5 to 183.5.
std::optional<TargetHeight> target_height(const ChildDetails& details, bool boy, const ReferenceSetInfo& set) {
    if (!details.father_cm || !details.mother_cm || !plausible_parent_height(*details.father_cm) ||
        !plausible_parent_height(*details.mother_cm))
        return std::nullopt;
    TargetHeight t;
    t.cm = (*details.father_cm + *details.mother_cm + (boy ? 13 : -13)) / 2;
    t.low_cm = t.cm - 8.5;
    t.high_cm = t.cm + 8.5;
    // (father + mother + offset) / 2 with the offset in half centimetres:
    // 13 for the target, 13 - 17 and 13 + 17 for the range's ends.
    const auto shown = [&](double approximate, int offset) {
        const double error = 2e-6 * (*details.father_cm + *details.mother_cm);
        return round_with_error(approximate, error, 1, [&]() -> std::optional<ExactQuotient> {
            const auto f = typed_decimal(*details.father_cm);
            const auto m = typed_decimal(*details.mother_cm);
            if (!f || !m) return std::nullopt;
            // The exponent is at most 0, so scale is a whole power of ten and the scaled offset
            // stays whole.
            const int exponent = std::min({f->exponent, m->exponent, 0});
            if (-exponent > 12) return std::nullopt;
            WideInteger father = f->digits;
            WideInteger mother = m->digits;
            WideInteger scale = 1;
            for (int e = f->exponent; e > exponent; --e) father *= 10;
            for (int e = m->exponent; e > exponent; --e) mother *= 10;
            for (int e = exponent; e < 0; ++e) scale *= 10;
            return ExactQuotient{father + mother + offset * scale, 2 * scale};
        });
    };
    const int offset = boy ? 13 : -13;
    t.cm_shown = shown(t.cm, offset);
    t.low_shown = shown(t.low_cm, offset - 17);
    t.high_shown = shown(t.high_cm, offset + 17);
    // centile_from_who is set once the fallback is tried; if WHO has no adult table either, no
    // target is given at all.
    const LmsTable* adult = adult_height_table(set, boy);
    if (adult == nullptr) {
        // WHO's adult values serve a set without its own, and say so.
        const auto who = reference_set_named("who");
        if (who) adult = adult_height_table(reference_set_info(*who), boy);
        t.centile_from_who = true;
    }
    if (adult == nullptr) return std::nullopt;
    // adult_height_table returns only a table with a value at 228 months, so this lookup is
    // present.
    const Lms p = *adult->at(kAdultMonths);
    t.z = lms_z(t.cm, p);
    t.low_z = lms_z(t.low_cm, p);
    t.high_z = lms_z(t.high_cm, p);
    return t;
}

bool far_below_target(double height_z, const TargetHeight& target) {
    return height_z < target.low_z + kCentileCrossing;
}

bool far_enough_apart(const CivilDate& earlier, const CivilDate& later) { return months_between(earlier, later) >= 3; }

std::optional<Growth> growth_between(const VisitMeasures& earlier, const VisitMeasures& later,
                                     const ReferenceSetInfo& set) {
    if (!far_enough_apart(earlier.date, later.date)) return std::nullopt;
    Growth g;
    g.days = days_from_civil(later.date.year, later.date.month, later.date.day) -
             days_from_civil(earlier.date.year, earlier.date.month, earlier.date.day);
    if (g.days <= 0) return std::nullopt;
    // A year is 365.25 days. Weight gain is in grams a day while the later visit is under a year
    // old, otherwise in kg a year.
    const double years = static_cast<double>(g.days) / 365.25;
    const auto both = [](double a, double b) { return a > 0 && b > 0 && std::isfinite(a) && std::isfinite(b); };
    if (both(earlier.height_cm, later.height_cm)) g.height_cm_a_year = (later.height_cm - earlier.height_cm) / years;
    if (both(earlier.weight_kg, later.weight_kg)) {
        const double gain = later.weight_kg - earlier.weight_kg;
        if (later.age_days < 365) {
            g.weight_g_a_day = gain * 1000 / static_cast<double>(g.days);
        } else {
            g.weight_kg_a_year = gain / years;
        }
    }
    // Head growth is worked out only while the later visit is under 730 days old, with months of
    // 30.4375 days.
    if (later.age_days < 730 && both(earlier.head_cm, later.head_cm))
        g.head_cm_a_month = (later.head_cm - earlier.head_cm) / (static_cast<double>(g.days) / 30.4375);
    // A z change needs both visits' z for that row, and is rounded plainly to two decimals.
    for (std::size_t i = 0; i < g.z_change.size(); ++i) {
        const auto& a = earlier.standing.rows[i].z;
        const auto& b = later.standing.rows[i].z;
        if (a && b) g.z_change[i] = *b - *a;
        if (g.z_change[i]) g.z_change_shown[i] = round_figure(*g.z_change[i], 2);
    }
    // cm a year: per 36525 days over 100; g a day: 1000 per day; kg a year
    // as cm a year; cm a month: per 304375 days over 10000.
    if (g.height_cm_a_year)
        g.height_shown = shown_rate(*g.height_cm_a_year, earlier.height_cm, later.height_cm, {36525, 100}, g.days, 1);
    if (g.weight_g_a_day)
        g.weight_shown = shown_rate(*g.weight_g_a_day, earlier.weight_kg, later.weight_kg, {1000, 1}, g.days, 0);
    if (g.weight_kg_a_year)
        g.weight_shown = shown_rate(*g.weight_kg_a_year, earlier.weight_kg, later.weight_kg, {36525, 100}, g.days, 2);
    if (g.head_cm_a_month)
        g.head_shown = shown_rate(*g.head_cm_a_month, earlier.head_cm, later.head_cm, {304375, 10000}, g.days, 2);
    // For other forms both crossing flags keep their defaults.
    if (set.form == ReferenceForm::lms) {
        const auto fell = [&](Measure m) {
            const auto& change = g.z_change[row_index(m)];
            return change && *change <= kCentileCrossing;
        };
        g.weight_crossed_down = fell(Measure::weight);
        g.height_crossed_down = fell(Measure::height);
    }
    return g;
}

}  // namespace tovrenal
