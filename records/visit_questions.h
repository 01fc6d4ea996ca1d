#pragma once
// What the form for a past measurement (补录) or a mended visit says at each
// step, in the program's words, for every form that asks: the desktop's
// dialog and the page. The checks themselves are visit_entry.h's.

#include <string>
#include <string_view>

#include "assessment/assessment.h"
#include "records/records_store.h"

namespace tovrenal::records {

// "小明（男，2023-03-10 生）": how a child is named in questions and lists.
std::string label_of(const ChildKey& child);

// Why a visit whose run did not grade is not kept (over seven, no
// reference values that day); empty for a graded run.
std::string ungraded_refusal(RunOutcome outcome);

// The question before a past measurement replaces the visit of that day.
std::string same_day_question(const ChildKey& child, const std::string& date);
// Its answer, 替换; and what a "no" keeps.
inline constexpr std::string_view kReplaceAnswer = "替换";
std::string same_day_kept(const std::string& date);

// A mended visit moved onto a day that has another visit: refused.
std::string same_day_refusal(const ChildKey& child, const std::string& date);

// The entry form's range warnings, then this question, before saving.
inline constexpr std::string_view kSaveAnywayQuestion = "仍然保存吗？";
inline constexpr std::string_view kSaveAnywayAnswer = "仍然保存";

// The questions before a delete, naming what goes, and their answers.
std::string delete_visit_question(const ChildKey& child, const std::string& date);
inline constexpr std::string_view kDeleteVisitAnswer = "删除";
std::string delete_child_question(const ChildKey& child, int visits);
inline constexpr std::string_view kDeleteChildAnswer = "全部删除";

// After a past measurement is kept: ready for the booklet's next line.
std::string past_visit_saved(const std::string& date);

}  // namespace tovrenal::records
