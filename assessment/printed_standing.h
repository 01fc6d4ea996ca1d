#pragma once
// A child graded against a standard published as printed values only
// (reference/printed_table.h; "WS/T 423—2022"), as the standard grades:
//
// - The child's age is in completed months, as the grid shows it (years x
//   12 + months); a length or height indexes the weight-for-length table
//   below 24 months and weight-for-height from 24, as the set's plans say.
// - Every comparison is made on the values the window shows: the measure as
//   typed (shown_value) against the values read from the table, to 0.1, and
//   BMI rounded to 0.1. A lower bound is reached by a value equal to it
//   ("+1 SD <= x < +2 SD" is 中上).
// - Growth level (上 / 中上 / 中 / 中下 / 下) by the SD values or by the
//   percentiles, the method chosen; it is the row's grade. The grid's five
//   band cells hold the row's -2 .. +2 SD.
// - Nutritional status from weight-for-age, length/height-for-age and
//   weight-for-length/height, with BMI-for-age beside it.
// - z is estimated from the seven SD values (linear between them, continued
//   with the outermost step beyond +-3 SD) and marked as an estimate; the
//   percentile is the span of printed percentiles the value lies in.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "assessment/standing.h"

namespace tovrenal {

// The run's rows and BMI-for-age under such a set; the header as any run
// reckons it. Standing::printed is set.
void printed_set_figures(const ReferenceSetInfo& set, GradingMethod method, const ProgramState& state,
                         const CivilDate& date, RunFigures& figures, Standing& standing);

// How many of seven rising values, in tenths, `value` reaches (value >= it):
// 0 below the first .. 7 at or above the last. `value` is a decimal as the
// window shows it.
int tenths_reached(double value, const SevenTenths& values);

// The growth level a value has from how many SD values (or percentiles) it
// reaches: by SD values 上 from +2 SD, 中上 from +1, 中 from -1, 中下 from
// -2, 下 below; by percentiles 上 from P97, 中上 from P75, 中 from P25, 中下
// from P3, 下 below.
Grade growth_level(int reached, GradingMethod method);

// The span of printed percentiles for a count of them reached: "<P3",
// "P3–P10" .. "P90–P97", "≥P97".
std::string_view printed_percentile_span(int percentiles_reached);

// The z estimated from seven rising SD values (in tenths).
double z_along_seven(double value, const SevenTenths& sd);

// The standard's indicators of nutritional status, each read from one row.
enum class NutritionIndicator { weight_for_age, height_for_age, weight_for_height, bmi_for_age };

// The status an indicator names for a count of SD values reached, "" where
// the standard names none (between -2 and +1 SD, or above +1 SD for the two
// by age): 重度低体重 / 低体重, 重度生长迟缓 / 生长迟缓, 重度消瘦 / 消瘦, 超重, 肥胖,
// 重度肥胖.
std::string_view nutrition_status(NutritionIndicator indicator, int sd_reached);

// The indicator of nutritional status a grid row is read for: weight-for-
// age, length/height-for-age, weight-for-length/height; empty for the rows
// the standard reads none from.
std::optional<NutritionIndicator> nutrition_indicator(Measure measure);

// The child's nutritional status as words: "正常", or the statuses found
// in the order of the standard's table ("低体重、超重"), and BMI-for-age's
// where it differs ("；年龄别BMI：肥胖"); "无法评价" when no indicator could
// be read; "" for a standing that is not from printed values.
std::string nutrition_words(const Standing& standing);

// The line under the grid: "营养状况：" and those words; "" for a standing
// that is not from printed values.
std::string nutrition_line(const Standing& standing);

}  // namespace tovrenal
