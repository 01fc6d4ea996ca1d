/*
 * Runs a child with known details through evaluate_run_with. The age on the day decides whether
 * the corrected record replaces the typed one. A baby still before term has its grades and
 * standings cleared after the run, and the age notes and target height are then added.
 */
#include "assessment/detailed_run.h"

#include "assessment/assessment.h"
#include "core/age.h"
#include "core/rounded_figure.h"

namespace tovrenal {

// Works on a copy, so reckon_age's writing of the age fields leaves the caller's record alone.
std::string years_and_months(ChildRecord record, const CivilDate& on) {
    reckon_age(record, on);
    return std::to_string(record.age_years) + " 岁 " + std::to_string(record.age_months) + " 月";
}

DetailedRun run_with_details(ProgramState& state, const CivilDate& date, ReferenceSet set,
                             GradingMethod method, const ChildDetails& details, Standing& standing) {
    DetailedRun run;
    run.entered = state.record;
    run.age = age_on_day(run.entered, date, details.gestation);
    const bool before_term = run.age && run.age->before_term;
    // Before term corrected_record gives no record, so such a baby is run at its lived age and
    // cleared below.
    if (run.age && run.age->corrected && !before_term) state.record = *corrected_record(run.entered, date, details.gestation);
    run.outcome = evaluate_run_with(state, date, set, standing, method);
    if (before_term && run.outcome == RunOutcome::graded) {
        // The standards start at term: the measures are shown, nothing graded.
        blank_bands_and_grades(state.grid);
        for (RowStanding& row : standing.rows) {
            row = {};
            row.note = kBeforeTermNote;
        }
        standing.bmi_for_age = {};
    }
    // age_note reads state.record, by now the corrected record, while point_note uses the record
    // as entered.
    if (run.age && run.age->corrected) {
        const std::string lived = "实际年龄 " + years_and_months(run.entered, date);
        run.point_note = lived;
        run.age_note = before_term ? lived + "，矫正后未到足月，不作评价"
                                   : lived + "，矫正年龄 " + years_and_months(state.record, date);
    }
    const std::string& sex = run.entered.child_sex;
    if (sex == kBoy || sex == kGirl) run.target = target_height(details, sex == kBoy, reference_set_info(set));
    return run;
}

std::string target_height_line(const TargetHeight& t) {
    std::string line = "遗传靶身高 " + figure_text(t.cm_shown) + " cm（" + figure_text(t.low_shown) + " – " +
                       figure_text(t.high_shown) +
                       " cm），成年时约在 " + percentile_text(t.z);
    if (t.centile_from_who) line += "（按 WHO 成人身高，所选标准没有成人数值）";
    return line;
}

}  // namespace tovrenal
