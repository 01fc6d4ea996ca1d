#pragma once
// What a merge of a records file from elsewhere says, in one place for the
// desktop program and the page: why a file is not read, the rows left out,
// the summary of what was merged. Plain text, no SQLite and no Qt: the
// page's build includes it too, so the two cannot word a merge apart.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/backup.h"

namespace tovrenal::records {

// Why a file is not read at all.
enum class FileRefusal {
    not_a_file,        // empty, or no regular file
    cannot_open,       // `detail` may say the system's reason
    too_large,         // `found` and `limit` in bytes
    damaged,           // the file's own check failed
    newer,             // `found` is the file's version
    not_ours,          // no version of ours
    runs_code,         // a view, trigger or virtual table
    missing_tables,
    too_many_children,  // `found` and `limit` in children
    too_many_visits,    // likewise in visits
    too_slow,           // `limit` in seconds
    too_long_content,
    unreadable,         // not a records file, or damaged past reading
    out_of_memory,
};
struct Refusal {
    FileRefusal why = FileRefusal::unreadable;
    std::int64_t found = 0;
    std::int64_t limit = 0;
    std::string detail;
};

// The one sentence that says why `file` (as the user named it) was not
// read, ending in "当前档案没有被改动。".
std::string refusal_sentence(std::string_view file, const Refusal& refusal);

// A merge stopped by the user.
std::string merge_cancelled_sentence();

// The rows of the file left out, one line for each reason below a heading
// that counts them all; empty when none were.
std::string refused_rows_text(const std::vector<RefusedRows>& refused);

// The merge summary's lines on details that differed (here and in the
// file, or between the file's own rows for one child); empty when none did.
std::string details_differed_line(const MergeReport& report);

// What a merge did, a line for each part of it: the counts, the days that
// differed and how they were settled, the details kept as here, the rows
// left out, and the copy taken first (when one was).
std::string merge_summary(const MergeReport& report);

// When nothing in the file could be kept: said so, with the rows left out.
std::string nothing_to_merge_text(const std::vector<RefusedRows>& refused);

// The answers to a visit on a day both records have with other measures.
inline constexpr std::string_view kKeepMine = "保留本机的";
inline constexpr std::string_view kTakeTheirs = "采用文件中的";

// Asked once for all `visits` that differ from this device's of the same
// day (the page asks so; the desktop asks visit by visit).
std::string differing_visits_question(int visits);

}  // namespace tovrenal::records
