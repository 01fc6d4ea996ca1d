#include "roster/class_summary.h"

#include <charconv>
#include <cmath>

namespace tovrenal::roster {
namespace {

constexpr double kZ95 = 1.959963984540054;  // the normal quantile of 97.5 %

std::string percent(double proportion) {
    // Not printf: the window's locale may write a decimal comma.
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, proportion * 100, std::chars_format::fixed, 1);
    return ec == std::errc{} ? std::string(text, end) : std::string();
}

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

Verdict verdict(const ClassChild& child, const IndicatorInfo& info, ReferenceSet set) {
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
                const Verdict v = verdict(child, kIndicators[i], roll.set);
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
    return std::to_string(rate.count) + "/" + std::to_string(rate.of) + " " + percent(rate.proportion()) + "%（" +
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
    for (const IndicatorInfo& info : kIndicators) {
        std::string line = std::string(info.name) + "：" + std::string(info.definition);
        if (info.indicator == Indicator::obese && !reference_set_info(set).gives_plus3()) line += "（该参考标准没有 +3 s.d. 值，不统计）";
        lines.push_back(line + "。");
    }
    lines.push_back("恰在 -2 s.d. 或 +2 s.d. 上的不计入；七岁及以上、读不出的行不计入测量人数。");
    return lines;
}

}  // namespace tovrenal::roster
