#include "assessment/printed_standing.h"

#include <cmath>
#include <cstdint>

#include "assessment/estimated_z.h"
#include "core/number_text.h"

namespace tovrenal {
namespace {

// A length or height to the nearest hundredth, halves away from zero, as
// the weight-for-length/height tables are read. Empty for no measure (0 or
// less, not a number) and for one beyond any body (10^6), which no table
// covers.
std::optional<std::int64_t> hundredths(double value) {
    if (!(value > 0) || !(value < 1e6)) return std::nullopt;
    return std::llround(value * 100);
}

Single single_of_tenths(std::int16_t tenths) { return to_single(static_cast<double>(tenths) / 10); }

// The completed months the grid shows, or the note why there are none.
struct AgeMonths {
    std::optional<long> months;
    std::string_view note;
};

AgeMonths completed_months(const ProgramState& state, const CivilDate& date) {
    const ChildRecord& r = state.record;
    if (!age_in_days(r, date)) return {std::nullopt, born_after(r, date) ? "出生日期晚于测量日期" : "出生日期不是真实的日期"};
    if (!state.facts.age_reckoned) return {std::nullopt, "出生日期不是真实的日期"};
    const long months = long{r.age_years} * 12 + long{r.age_months};
    if (months < 0) return {std::nullopt, "出生日期晚于测量日期"};
    return {months, {}};
}

// A row's printed values for the child, or the note why there are none.
struct PrintedRead {
    std::optional<PrintedValues> values;
    std::string_view note;
};

PrintedRead read_plan(const MeasurePlan& plan, bool boys, const AgeMonths& age, double height) {
    if (plan.steps.empty()) return {std::nullopt, plan.uncovered};
    if (!age.months) return {std::nullopt, age.note};
    const TableLookup* step = plan.step_for(age.months);
    if (step == nullptr) return {std::nullopt, plan.uncovered};
    std::optional<PrintedValues> values;
    if (step->index == LookupIndex::length_or_height_cm) {
        // No length or height typed: the measure is missing, not out of range.
        if (!(height > 0)) return {std::nullopt, kNoMeasure};
        if (const auto index = hundredths(height)) values = step->printed(boys).at(*index);
    } else {
        values = step->printed(boys).at(*age.months);
    }
    if (!values) return {std::nullopt, step->out_of_range};
    return {values, {}};
}

// The line z_along_seven estimates `value`'s z on.
EstimateLine seven_line(double value, const SevenTenths& sd) {
    std::size_t i = 0;
    while (i < 5 && value * 10 >= static_cast<double>(sd[i + 1])) ++i;
    const double low = static_cast<double>(sd[i]) / 10;
    return {static_cast<int>(i) - 3, value, low, low, static_cast<double>(sd[i + 1]) / 10};
}

// Where a value stands against a row's printed values: z, spans, grade.
// The value as a decimal, for the exact z where it is asked: `typed` where
// given (the BMI to 0.1), else the decimal `measure` shows.
struct TypedValue {
    Single measure = 0;
    std::optional<ShownDecimal> typed;
};

RowStanding stand(const PrintedValues& values, double value, const TypedValue& as_typed, const MeasurePlan& plan,
                  GradingMethod method, std::optional<Grade>& grade) {
    RowStanding s;
    if (!(value > 0) || !std::isfinite(value)) {
        s.note = kNoMeasure;
        return s;
    }
    s.sd_reached = static_cast<std::int8_t>(tenths_reached(value, values.sd));
    s.percentiles_reached = static_cast<std::int8_t>(tenths_reached(value, values.percentiles));
    grade = growth_level(method == GradingMethod::sd ? s.sd_reached : s.percentiles_reached, method);
    bool rising = true;
    for (std::size_t i = 0; i + 1 < 7; ++i) rising = rising && values.sd[i + 1] > values.sd[i];
    if (!rising) {
        s.note = "参考值不递增，无法估算";
        return s;
    }
    s.z = z_along_seven(value, values.sd);
    s.estimate = true;
    // The parts are doubles nearest to decimals: within 10^-13 of themselves.
    const EstimateLine line = seven_line(value, values.sd);
    s.z_shown = shown_estimate(*s.z, line, 1e-13, [&]() -> std::optional<EstimateDecimals> {
        const auto typed = as_typed.typed ? as_typed.typed : shown_decimal(as_typed.measure);
        if (!typed) return std::nullopt;
        const auto tenth = [](double v) { return ShownDecimal{std::llround(v * 10), -1}; };
        return EstimateDecimals{*typed, tenth(line.anchor), tenth(line.low), tenth(line.high)};
    });
    // The standard sets no limits; the set's plan gives WHO's flags.
    if (plan.implausible(s.z_shown)) {
        s.implausible = true;
        s.note = "测量值超出合理范围，请核对";
    } else if (!s.z_shown) {
        s.note = "测量值超出参考范围";
    }
    return s;
}

}  // namespace

int tenths_reached(double value, const SevenTenths& values) {
    // value * 10 is exact enough: for a decimal of up to seven significant
    // digits it lies on a whole tenth exactly when the decimal does.
    const double scaled = value * 10;
    int reached = 0;
    for (const std::int16_t v : values) reached += scaled >= static_cast<double>(v) ? 1 : 0;
    return reached;
}

Grade growth_level(int reached, GradingMethod method) {
    // The printed values' places that open each level: by SD, -2 SD is the
    // second of seven; by percentiles, P3 the first, P25 the third.
    const std::array<int, 4> opens = method == GradingMethod::sd ? std::array<int, 4>{2, 3, 5, 6}
                                                                  : std::array<int, 4>{1, 3, 5, 7};
    std::size_t level = 0;
    for (const int from : opens) level += reached >= from ? 1 : 0;
    return grades::kLevels[level];
}

std::string_view printed_percentile_span(int percentiles_reached) {
    static constexpr std::array<std::string_view, 8> kSpans{"<P3",     "P3–P10",  "P10–P25", "P25–P50",
                                                            "P50–P75", "P75–P90", "P90–P97", "≥P97"};
    if (percentiles_reached < 0 || percentiles_reached > 7) return {};
    return kSpans[static_cast<std::size_t>(percentiles_reached)];
}

double z_along_seven(double value, const SevenTenths& sd) {
    // The stretch the value lies on: below -3 SD the first goes on, above
    // +3 SD the last.
    std::size_t i = 0;
    while (i < 5 && value * 10 >= static_cast<double>(sd[i + 1])) ++i;
    const double low = static_cast<double>(sd[i]) / 10;
    const double high = static_cast<double>(sd[i + 1]) / 10;
    return static_cast<double>(i) - 3 + (value - low) / (high - low);
}

std::string_view nutrition_status(NutritionIndicator indicator, int sd_reached) {
    if (sd_reached < 0) return {};
    const bool by_weight_for_height =
        indicator == NutritionIndicator::weight_for_height || indicator == NutritionIndicator::bmi_for_age;
    if (sd_reached <= 1) {
        const bool severe = sd_reached == 0;
        switch (indicator) {
            case NutritionIndicator::weight_for_age: return severe ? "重度低体重" : "低体重";
            case NutritionIndicator::height_for_age: return severe ? "重度生长迟缓" : "生长迟缓";
            case NutritionIndicator::weight_for_height:
            case NutritionIndicator::bmi_for_age: return severe ? "重度消瘦" : "消瘦";
        }
    }
    if (!by_weight_for_height || sd_reached <= 4) return {};
    if (sd_reached == 5) return "超重";
    return sd_reached == 6 ? "肥胖" : "重度肥胖";
}

std::optional<NutritionIndicator> nutrition_indicator(Measure measure) {
    switch (measure) {
        case Measure::weight: return NutritionIndicator::weight_for_age;
        case Measure::height: return NutritionIndicator::height_for_age;
        case Measure::weight_for_height: return NutritionIndicator::weight_for_height;
        default: return std::nullopt;
    }
}

std::string nutrition_words(const Standing& standing) {
    if (!standing.printed) return {};
    const RowStanding& for_height = standing.rows[row_index(Measure::weight_for_height)];
    const RowStanding& bmi = standing.bmi_for_age;
    bool read = bmi.sd_reached >= 0;
    std::string found;
    // In the order of the standard's table: by age, then by length/height.
    for (const Measure m : {Measure::weight, Measure::height, Measure::weight_for_height}) {
        const int reached = standing.rows[row_index(m)].sd_reached;
        read = read || reached >= 0;
        const std::string_view status = nutrition_status(*nutrition_indicator(m), reached);
        if (status.empty()) continue;
        if (!found.empty()) found += "、";
        found += status;
    }
    if (!read) return "无法评价";
    std::string words = found.empty() ? std::string("正常") : found;
    if (bmi.sd_reached >= 0) {
        const std::string_view by_bmi = nutrition_status(NutritionIndicator::bmi_for_age, bmi.sd_reached);
        const bool same = for_height.sd_reached >= 0 &&
                          by_bmi == nutrition_status(NutritionIndicator::weight_for_height, for_height.sd_reached);
        if (!same) words += "；年龄别BMI：" + (by_bmi.empty() ? std::string("正常") : std::string(by_bmi));
    }
    return words;
}

std::string nutrition_line(const Standing& standing) {
    std::string words = nutrition_words(standing);
    return words.empty() ? words : "营养状况：" + words;
}

void printed_set_figures(const ReferenceSetInfo& set, GradingMethod method, const ProgramState& state,
                         const CivilDate& date, RunFigures& figures, Standing& standing) {
    const ChildRecord& r = state.record;
    const bool boys = r.child_sex == kBoy;
    const AgeMonths age = completed_months(state, date);
    const double height = shown_value(r.height_cm);
    standing.printed = true;
    standing.method = method;

    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        RowFigures& f = figures.rows[i];
        const PrintedRead read = read_plan(set.rows[i], boys, age, height);
        if (!read.values) {
            standing.rows[i].note = read.note;
            continue;
        }
        for (std::size_t column = 0; column < 5; ++column) f.bands[column] = single_of_tenths(read.values->sd[column + 1]);
        standing.rows[i] = stand(*read.values, shown_value(f.value), {f.value, {}}, set.rows[i], method, f.grade);
    }

    // BMI-for-age on the BMI as shown, to 0.1 as the tables: whole tenths
    // compare exactly with the tables' tenths.
    if (!standing.bmi) {
        standing.bmi_for_age.note = "没有体重或身高";
        return;
    }
    if (!standing.bmi->shown) {
        standing.bmi_for_age.note = "测量值超出参考范围";
        return;
    }
    const PrintedRead read = read_plan(set.bmi_for_age, boys, age, height);
    std::optional<Grade> unused;
    if (read.values) {
        const RoundedFigure& shown = *standing.bmi->shown;
        standing.bmi_for_age = stand(*read.values, figure_value(shown), {0, ShownDecimal{shown.scaled, -1}},
                                     set.bmi_for_age, method, unused);
    } else {
        standing.bmi_for_age.note = read.note;
    }
}

}  // namespace tovrenal
