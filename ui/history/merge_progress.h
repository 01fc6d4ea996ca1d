#pragma once
// 恢复/合并档案 run off the window's thread: a progress box with 取消 while
// another records file is read, checked and merged; the questions about
// visits that differ are asked on the window's thread, the merge waiting
// for each answer, in front of the progress box: a question asked before
// the box would show brings it up at once, so that it can never come up
// later over the question and take its clicks. A cancel or a failure
// leaves the records as they were.

#include <QString>
#include <functional>
#include <string>

#include "records/backup.h"

class QWidget;

namespace tovrenal::ui {

// The progress box's object name, for the tests that find it.
inline constexpr const char* kMergeProgressName = "merge_progress";

// Merges `source` into `store` as records::merge_records does, on a thread
// of its own; `choose` is called on this thread with the progress box,
// shown, as the window its question belongs to. Returns when the merge has
// ended, the box closed. Without a question the box shows only when the
// merge takes a while.
using MergeQuestion = std::function<records::Choice(QWidget* over, const records::MergeConflict&)>;
bool merge_with_progress(QWidget* owner, const QString& title, records::RecordsStore& store, const std::string& source,
                         const MergeQuestion& choose,
                         const CivilDate& today, records::MergeReport& report, records::Status& status);

}  // namespace tovrenal::ui
