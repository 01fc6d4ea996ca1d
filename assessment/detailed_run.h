#pragma once
// A run of a child whose details are known, as the results window makes it
// and the page makes it too: a baby born early graded at its corrected age
// while the correction lasts (nothing graded before term), the age as it
// was said beside the age that graded, and the parents' target height. A
// child without details is graded exactly as evaluate_run_with grades it.

#include <optional>
#include <string>
#include <string_view>

#include "assessment/growth_over_time.h"
#include "assessment/standing.h"

namespace tovrenal {

// Why a row of a baby measured before term has no z, and the note that
// stands in place of its chart.
inline constexpr std::string_view kBeforeTermNote = "未到足月：参考标准从足月开始";

// "1 岁 2 月": the whole years and months a record's birth date gives on a day.
std::string years_and_months(ChildRecord record, const CivilDate& on);

struct DetailedRun {
    RunOutcome outcome = RunOutcome::graded;
    std::optional<AgeOnDay> age;  // empty when the birth date is no day
    ChildRecord entered;          // the record as typed, before any correction
    // Under the header's age while a correction applies: "实际年龄 1 岁 2 月，
    // 矫正年龄 0 岁 11 月", or "实际年龄 0 岁 1 月，矫正后未到足月，不作评价".
    std::string age_note;
    // Beside the child's point on a chart at a corrected age: "实际年龄 1 岁 2 月".
    std::string point_note;
    std::optional<TargetHeight> target;  // both parents' heights known, sex 男 or 女
};

// Runs `state.record` on `date`; the record is left corrected when the run
// graded a corrected age, as the grid shows it.
DetailedRun run_with_details(ProgramState& state, const CivilDate& date, ReferenceSet set,
                             GradingMethod method, const ChildDetails& details, Standing& standing);

// The target height in one line: "遗传靶身高 172.5 cm（164.0 – 181.0 cm），成年时约在 P50",
// with what a set without adult values reads it by.
std::string target_height_line(const TargetHeight& target);

}  // namespace tovrenal
