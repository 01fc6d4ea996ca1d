#pragma once
// The summary a kindergarten's health doctor reports for a class: for the
// class, each sex and each year of age, how many children were measured
// and how many (with the rate and its 95 % Wilson interval) fall below
// -2 s.d. in weight-for-age, height-for-age and weight-for-height, or above
// +2 and +3 s.d. in weight-for-height. "Below -2 s.d." is the grade
// "超-2s.d." the window shows (a value exactly on -2 s.d. is not below it;
// likewise for +2 s.d.); above +3 s.d. needs a z from LMS, which only WHO
// gives. A value WHO calls implausible, or a measure not taken (0), is left
// out of its indicator. Under a set graded as its standard grades (WS/T
// 423—2022) the standard's own definitions count instead: below -2 SD of its
// tables (on -2 SD is not below), 超重 from +1 SD up to +2 SD, 肥胖 from +2 SD
// (重度肥胖 included), each from weight-for-length/height.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "roster/class_roll.h"

namespace tovrenal::roster {

enum class Indicator { underweight, stunted, wasted, overweight, obese };

struct IndicatorInfo {
    Indicator indicator;
    std::string_view name;        // "低体重"
    std::string_view definition;  // what counts, in one line
    Measure measure;              // the grid row it is read from
};

inline constexpr std::array<IndicatorInfo, 5> kIndicators{{
    {Indicator::underweight, "低体重", "年龄别体重低于 -2 s.d.", Measure::weight},
    {Indicator::stunted, "生长迟缓", "年龄别身高低于 -2 s.d.", Measure::height},
    {Indicator::wasted, "消瘦", "身高别体重低于 -2 s.d.", Measure::weight_for_height},
    {Indicator::overweight, "超重", "身高别体重高于 +2 s.d.（含肥胖）", Measure::weight_for_height},
    {Indicator::obese, "肥胖", "身高别体重高于 +3 s.d.", Measure::weight_for_height},
}};

// The same indicators as a standard graded in SD values defines them: what
// counts, in one line each, in kIndicators' order.
inline constexpr std::array<std::string_view, 5> kPrintedDefinitions{{
    "年龄别体重 < -2SD（含重度低体重）",
    "年龄别身长/身高 < -2SD（含重度生长迟缓）",
    "身长/身高别体重 < -2SD（含重度消瘦）",
    "身长/身高别体重 ≥ +1SD 且 < +2SD",
    "身长/身高别体重 ≥ +2SD（含重度肥胖）",
}};

struct Interval {
    double low = 0;  // proportions, 0..1
    double high = 0;
};
// The 95 % Wilson score interval of `count` out of `of` (of > 0).
Interval wilson_interval(int count, int of);

struct Rate {
    bool given = true;  // false where the reference set cannot tell (+3 s.d. of the 1995 tables)
    int count = 0;
    int of = 0;  // children with this indicator graded
    Interval interval;
    [[nodiscard]] double proportion() const { return of > 0 ? static_cast<double>(count) / of : 0; }
};

struct SummaryGroup {
    std::string name;  // "全班", "男", "女", "不满1岁", "1–2岁" ...
    int measured = 0;  // graded children (under seven, read without fault)
    std::array<Rate, kIndicators.size()> rates;
};

struct ClassSummary {
    ReferenceSet set = ReferenceSet::builtin_1995;
    std::vector<SummaryGroup> groups;  // the class, then by sex, then by age
};

ClassSummary summarise(const ClassRoll& roll);

// "3/25 12.0%（4.2–30.0）"; "—" when no child was graded for it or the set
// cannot tell.
std::string rate_text(const Rate& rate);

// The lines under the table: each indicator's definition and the set used.
std::vector<std::string> summary_definitions(ReferenceSet set);

}  // namespace tovrenal::roster
