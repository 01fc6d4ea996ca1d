/*
 * Builds one child's history table. child_over_time grades every saved visit under the chosen set
 * and method, and history_table turns each graded visit into a row of fixed-position cells, with
 * tips explaining the grades and the growth. While filling the rows it records whether any fall of
 * two grades, or any crossing of percentile bands, was seen. After the loop it adds at most one
 * note of each kind, then the target height line and the far-below-target note.
 * history_shown_columns gives the order the columns are shown in, and graded_age_text words the
 * graded age for the CSV export.
 */
#include "records/history_table.h"

#include <cstdio>
#include <utility>

#include "assessment/detailed_run.h"
#include "assessment/printed_standing.h"
#include "assessment/standing.h"
#include "core/age.h"
#include "core/number_text.h"
#include "core/rounded_figure.h"
#include "records/records_store.h"

namespace tovrenal::records {

// Twenty-nine heads, one per column, indexed by the same constants as the cells. The last one,
// 营养状况, sits at kHistoryNutritionColumn (28).
const std::array<std::string_view, kHistoryColumns> kHistoryHeads{
    "日期",       "年龄",       "体重",       "身高",       "坐高",        "胸围",          "头围",
    "身高评价",   "体重评价",   "坐高评价",   "胸围评价",   "头围评价",    "按身高之体重",  "身高 z",
    "体重 z",     "坐高 z",     "胸围 z",     "头围 z",     "按身高之体重 z", "身高增长\n（cm/年）", "体重增长",
    "头围增长\n（cm/月）", "身高 Δz", "体重 Δz", "坐高 Δz", "胸围 Δz", "头围 Δz", "按身高之体重 Δz", "营养状况"};

namespace {

std::string printed(const char* format, double v) {
    char text[48];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// Only blanks and tabs at either end are dropped; inner spaces stay.
std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}
// As the export always wrote an age: one leading blank (the grid's sign) off.
std::string unsigned_text(const std::string& s) { return !s.empty() && s.front() == ' ' ? s.substr(1) : s; }

// Each note is added once per table, however many rows or grades fall.
constexpr std::string_view kFellTwo = "有指标在两次测量之间下降了两个等级以上（已标出），建议带孩子请医生看一看。";
constexpr std::string_view kCrossed =
    "有指标在相隔三个月以上的两次测量之间跨越两个百分位间距以上（已标出），建议带孩子请医生看一看。";

// Fills the nine cells from kHistoryGrowthColumn: height, weight (g/天 or kg/年), head, then one
// signed change in z per grid row. Every filled cell gets a tip naming the visit the growth runs
// from. All nine cells stay empty when the visit has no growth.
void fill_growth(HistoryRow& row) {
    const VisitOverTime& seen = row.seen;
    if (!seen.growth) return;
    const Growth& g = *seen.growth;
    auto* cells = &row.cells[kHistoryGrowthColumn];
    cells[0].text = figure_text(g.height_shown);
    if (g.weight_shown) cells[1].text = figure_text(g.weight_shown) + (g.weight_g_a_day ? " g/天" : " kg/年");
    cells[2].text = figure_text(g.head_shown);
    for (std::size_t k = 0; k < g.z_change.size(); ++k) cells[3 + k].text = signed_figure_text(g.z_change_shown[k]);
    for (std::size_t c = 0; c < 3 + 6; ++c)
        if (!cells[c].text.empty()) cells[c].tip = "自 " + seen.growth_since + " 以来";
}

}  // namespace

// For a printed set the order is 0..12 (date through grades), then 28, then 13..27, which makes 29
// columns. Otherwise column 28 is dropped, leaving 28.
std::vector<std::size_t> history_shown_columns(bool printed) {
    std::vector<std::size_t> order;
    for (std::size_t c = 0; c < kHistoryStandingColumn; ++c) order.push_back(c);
    if (printed) order.push_back(kHistoryNutritionColumn);
    for (std::size_t c = kHistoryStandingColumn; c < kHistoryNutritionColumn; ++c) order.push_back(c);
    return order;
}

HistoryTable history_table(const ChildVisits& child, ReferenceSet set, GradingMethod method, ProgramState& scratch) {
    HistoryTable table;
    table.printed = reference_set_info(set).printed();
    ChildOverTime over = child_over_time(child.child, child.details, child.visits, set, method, scratch);
    table.rows.reserve(over.visits.size());
    bool fell_two = false, crossed = false;
    for (std::size_t i = 0; i < over.visits.size(); ++i) {
        HistoryRow row;
        row.seen = std::move(over.visits[i]);
        const VisitOverTime& seen = row.seen;
        // The age as lived: where a corrected age graded the visit it is
        // reckoned again from the birth date, since the visit may have been
        // saved at either age; else the one its run reckoned (a visit saved
        // before ages were kept has it only from that run).
        row.age_years = seen.visit.age_years;
        row.age_months = seen.visit.age_months;
        if (seen.age.corrected && !seen.age.before_term) {
            ChildRecord lived;
            CivilDate on;
            const bool reckoned =
                restore(child.child, child.visits[i], lived, on) && reckon_age(lived, on) == AgeOutcome::reckoned;
            row.age_years = reckoned ? number_text(lived.age_years) : std::string();
            row.age_months = reckoned ? number_text(lived.age_months) : std::string();
        }
        const Visit& v = seen.visit;
        // A date that is no day leaves the saved texts, nothing graded.
        row.graded_age = seen.age.before_term ? GradedAge::before_term
                         : seen.graded        ? (seen.age.corrected ? GradedAge::corrected : GradedAge::actual)
                                              : GradedAge::none;

        auto& cells = row.cells;
        cells[0].text = v.date;
        // The age the visit was graded at.
        std::string age = trimmed(v.age_years) + " 岁 " + trimmed(v.age_months) + " 月";
        if (seen.age.before_term) age = "未到足月";
        else if (seen.age.corrected) age += "（矫正）";
        cells[1].text = age;
        std::size_t column = kHistoryMeasureColumn;
        // The measures are written in the heads' order: weight, height, sitting height, chest,
        // head.
        for (const Single m : {v.weight_kg, v.height_cm, v.sitting_height_cm, v.chest_cm, v.head_cm})
            cells[column++].text = printed("%.7g", static_cast<double>(m));
        // The reasons for a grade's falls come first in its tip, then its z and percentile. A
        // grade with any fall gets "↓" and is marked in row.fell. The table-wide flags pick which
        // notes follow.
        for (std::size_t k = 0; k < v.rows.size(); ++k) {
            const RowStanding& standing = seen.standing.rows[k];
            HistoryCell& grade = cells[kHistoryGradeColumn + k];
            grade.text = v.rows[k].grade;
            std::string why;
            for (const Fall& fall : seen.falls) {
                if (fall.measure != kGridRows[k].measure) continue;
                if (fall.rule == FallRule::two_grades) {
                    why += "比上一次下降了两个等级以上。";
                    fell_two = true;
                } else {
                    why += "与 " + fall.since + " 相比" + std::string(fall_rule_text(fall.rule)) + "。";
                    crossed = true;
                }
            }
            if (standing.z_shown) grade.tip = "z 值 " + z_text(standing) + "，" + percentile_words(standing);
            if (!why.empty()) {
                row.fell[k] = true;
                grade.text += "↓";
                grade.tip = why + grade.tip;
            }
            // The z column stays empty when the standing shows no z.
            if (standing.z_shown) cells[kHistoryStandingColumn + k].text = z_text(standing) + " " + percentile_words(standing);
        }
        fill_growth(row);
        // Under a set of printed values, the visit's nutritional status
        // after the column head that names it.
        cells[kHistoryNutritionColumn].text = nutrition_words(seen.standing);
        table.rows.push_back(std::move(row));
    }
    table.target = over.target;
    if (over.target) table.target_line = target_height_line(*over.target);
    if (fell_two) table.notes.emplace_back(kFellTwo);
    if (crossed) table.notes.emplace_back(kCrossed);
    if (over.far_below_target) table.notes.emplace_back(kFarBelowTarget);
    return table;
}

std::string graded_age_text(const HistoryRow& row) {
    switch (row.graded_age) {
    case GradedAge::none:
        return {};
    case GradedAge::actual:
        return "实际";
    case GradedAge::corrected:
        // unsigned_text drops the one leading blank, so " 1" and " 10" give "矫正 1岁10月".
        return "矫正 " + unsigned_text(row.seen.visit.age_years) + "岁" + unsigned_text(row.seen.visit.age_months) + "月";
    case GradedAge::before_term:
        return "未到足月";
    }
    return {};
}

}  // namespace tovrenal::records
