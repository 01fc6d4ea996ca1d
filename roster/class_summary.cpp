#include "roster/class_summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/rounded_figure.h"

namespace tovrenal::roster {
namespace {

constexpr double kZ95 = 1.959963984540054;  // the normal quantile of 97.5 %

// A proportion in per cent to 0.1, as every figure is rounded. Not printf:
// the window's locale may write a decimal comma.
std::string percent(double proportion) { return rounded_text(proportion * 100, 1); }

// A count over a whole as a percentage, from the exact quotient: 1 of 16
// is 6.25 %, shown 6.3.
std::string percent(long count, long of) { return figure_text(round_quotient(WideInteger{count} * 100, of, 1)); }

// Whether a child counts towards an indicator, and whether it is in it.
struct Verdict {
    bool graded = false;
    bool in = false;
};

// By the SD values the measure reached (0..7 of -3 .. +3 SD), as the
// standard's table of nutritional status counts.
Verdict printed_verdict(const ClassCell& cell, Indicator indicator) {
    const int reached = cell.standing.sd_reached;
    if (reached < 0) return {};
    switch (indicator) {
        case Indicator::underweight:
        case Indicator::stunted:
        case Indicator::wasted: return {true, reached <= 1};
        case Indicator::overweight: return {true, reached == 5};
        case Indicator::obese: return {true, reached >= 6};
    }
    return {};
}

// WHO's 2007 cut-offs on BMI-for-age, for a child past the set's
// weight-for-height.
Verdict bmi_verdict(const ClassChild& child, const IndicatorInfo& info) {
    const ClassCell& cell = child.cells[row_index(info.measure)];
    const RowStanding& bmi = child.bmi_for_age;
    if (!cell.measured || !bmi.z || bmi.implausible) return {};
    return {true, info.indicator == Indicator::wasted ? *bmi.z < info.bmi_cut_off : *bmi.z > info.bmi_cut_off};
}

Verdict verdict(const ClassChild& child, const IndicatorInfo& info, ReferenceSet set, std::optional<long> bmi_from) {
    if (!info.bmi_definition.empty() && bmi_from && child.age_days >= *bmi_from) return bmi_verdict(child, info);
    const ClassCell& cell = child.cells[row_index(info.measure)];
    if (!cell.measured || !cell.grade || cell.standing.implausible) return {};
    if (reference_set_info(set).printed()) return printed_verdict(cell, info.indicator);
    switch (info.indicator) {
        case Indicator::underweight:
        case Indicator::stunted:
        case Indicator::wasted: return {true, *cell.grade == grades::below_minus2};
        case Indicator::overweight: return {true, *cell.grade == grades::above_plus2};
        case Indicator::obese:
            if (!reference_set_info(set).gives_plus3() || !cell.standing.z) return {};
            return {true, *cell.standing.z > 3};
    }
    return {};
}

// Whether the set can tell obesity: L, M, S give +3 s.d.; a standard of
// printed values defines it itself.
bool gives_obesity(ReferenceSet set) {
    const ReferenceSetInfo& info = reference_set_info(set);
    return info.gives_plus3() || info.printed();
}

}  // namespace

std::optional<long> bmi_rule_from_day(ReferenceSet set) {
    const ReferenceSetInfo& info = reference_set_info(set);
    const MeasurePlan& weight_for_height = info.plan(Measure::weight_for_height);
    // A standard of printed values counts by its own table at every age it covers.
    if (info.built_in || info.printed() || weight_for_height.steps.empty()) return std::nullopt;
    long last = -1;
    for (const TableLookup& step : weight_for_height.steps) {
        if (step.to_day < 0) return std::nullopt;  // serves every age from its first
        last = std::max(last, step.to_day);
    }
    if (info.bmi_for_age.step_for(last + 1) == nullptr) return std::nullopt;
    return last + 1;
}

Interval wilson_interval(int count, int of) {
    if (of <= 0) return {};
    const double n = of;
    const double p = count / n;
    const double z2 = kZ95 * kZ95;
    const double denominator = 1 + z2 / n;
    const double centre = (p + z2 / (2 * n)) / denominator;
    const double half = kZ95 * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / denominator;
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

ClassSummary summarise(const ClassRoll& roll) {
    ClassSummary summary;
    summary.set = roll.set;
    summary.groups.push_back({"全班", 0, {}});
    summary.groups.push_back({std::string(kBoy), 0, {}});
    summary.groups.push_back({std::string(kGirl), 0, {}});
    summary.groups.push_back({"不满1岁", 0, {}});
    for (int year = 1; year < 7; ++year)
        summary.groups.push_back({std::to_string(year) + "–" + std::to_string(year + 1) + "岁", 0, {}});
    for (SummaryGroup& group : summary.groups)
        for (std::size_t i = 0; i < kIndicators.size(); ++i)
            group.rates[i].given = kIndicators[i].indicator != Indicator::obese || gives_obesity(roll.set);

    const std::optional<long> bmi_from = bmi_rule_from_day(roll.set);
    for (const ClassChild& child : roll.children) {
        if (child.outcome != RunOutcome::graded) continue;
        int years = -1;
        const std::string& y = child.age_years;
        if (std::from_chars(y.data(), y.data() + y.size(), years).ec != std::errc{} || years < 0 || years > 6) continue;
        SummaryGroup* in[3] = {&summary.groups[0], &summary.groups[child.record.child_sex == kBoy ? 1 : 2],
                               &summary.groups[3 + static_cast<std::size_t>(years)]};
        for (SummaryGroup* group : in) {
            ++group->measured;
            for (std::size_t i = 0; i < kIndicators.size(); ++i) {
                const Verdict v = verdict(child, kIndicators[i], roll.set, bmi_from);
                if (!v.graded) continue;
                ++group->rates[i].of;
                if (v.in) ++group->rates[i].count;
            }
        }
    }
    for (SummaryGroup& group : summary.groups)
        for (Rate& rate : group.rates) rate.interval = wilson_interval(rate.count, rate.of);
    return summary;
}

std::string rate_text(const Rate& rate) {
    if (!rate.given || rate.of == 0) return "—";
    return std::to_string(rate.count) + "/" + std::to_string(rate.of) + " " + percent(rate.count, rate.of) + "%（" +
           percent(rate.interval.low) + "–" + percent(rate.interval.high) + "）";
}

std::vector<std::string> summary_definitions(ReferenceSet set) {
    std::vector<std::string> lines;
    lines.push_back("参考标准：" + std::string(reference_set_info(set).name) + "。率后括号内为 95% 置信区间（Wilson 法）。");
    if (reference_set_info(set).printed()) {
        for (std::size_t i = 0; i < kIndicators.size(); ++i)
            lines.push_back(std::string(kIndicators[i].name) + "：" + std::string(kPrintedDefinitions[i]) + "。");
        lines.push_back("按该标准的营养状况评价表计：恰在 -2SD 上的不计入，恰在 +1SD、+2SD 上的计入；"
                        "七岁及以上、读不出的行不计入测量人数。");
        return lines;
    }
    const std::optional<long> bmi_from = bmi_rule_from_day(set);
    // The age the rules change at, in whole years as a parent says it (day 1827 is "5 岁以上").
    const std::string years = bmi_from ? std::to_string(std::lround(static_cast<double>(*bmi_from) / 365.25)) : "";
    for (const IndicatorInfo& info : kIndicators) {
        const bool by_age = bmi_from && !info.bmi_definition.empty();
        std::string line = std::string(info.name) + "：" + (by_age ? years + " 岁及以下" : "") + std::string(info.definition);
        if (info.indicator == Indicator::obese && !reference_set_info(set).gives_plus3()) line += "（该参考标准没有 +3 s.d. 值，不统计）";
        if (by_age) line += "；" + years + " 岁以上" + std::string(info.bmi_definition);
        lines.push_back(line + "。");
    }
    if (bmi_from) lines.push_back(years + " 岁以上的消瘦、超重、肥胖按 WHO 2007 年的年龄别 BMI 界值。");
    lines.push_back("恰在 -2 s.d. 或 +2 s.d. 上的不计入；七岁及以上、读不出的行不计入测量人数。");
    return lines;
}

}  // namespace tovrenal::roster
