/*
 * Builds the Chinese sentences that the past-measurement and mending forms show at each step.
 * Every question that names a child uses label_of, which joins the name, sex and birth_date_text.
 */
#include "records/visit_questions.h"

namespace tovrenal::records {

std::string label_of(const ChildKey& child) {
    return child.name + "（" + child.sex + "，" + birth_date_text(child) + " 生）";
}

// sex_unrecognised breaks out of the switch to the general no-reference sentence. Any value the
// switch does not name reaches it too.
std::string ungraded_refusal(RunOutcome outcome) {
    switch (outcome) {
    case RunOutcome::graded:
        return {};
    case RunOutcome::over_age:
        return "这一天孩子已满七岁，本软件只适用于七岁以下儿童，没有保存。";
    case RunOutcome::sex_unrecognised:
        break;
    }
    return "这一天没有参考值，没有保存。";
}

std::string same_day_question(const ChildKey& child, const std::string& date) {
    return label_of(child) + " 在 " + date + " 已有一次记录。要用这次填写的测量替换它吗？";
}

std::string same_day_kept(const std::string& date) { return "未保存：保留了 " + date + " 原有的记录。"; }

std::string same_day_refusal(const ChildKey& child, const std::string& date) {
    return label_of(child) + " 在 " + date + " 已有另一次记录，请另选一天，或先删除那一次。";
}

std::string delete_visit_question(const ChildKey& child, const std::string& date) {
    return "要删除 " + label_of(child) + " 在 " + date + " 的测量记录吗？删除后不能恢复。";
}

// The visit count is written as given, with no check on its value.
std::string delete_child_question(const ChildKey& child, int visits) {
    return "要删除 " + label_of(child) + " 和 TA 的全部 " + std::to_string(visits) + " 次测量记录吗？删除后不能恢复。";
}

std::string past_visit_saved(const std::string& date) { return "已保存 " + date + " 的测量。可以接着填写下一次。"; }

}  // namespace tovrenal::records
