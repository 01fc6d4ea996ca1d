#pragma once
// Copies of the records that outlive the computer: a consistent copy taken
// with SQLite's online backup (safe while another copy of the program
// writes), written beside its target under a name of its own, checked, and
// renamed into place; automatic daily and monthly copies in `backups/`
// beside the records; and merging another records file (a backup, another
// computer's file, of this or an older version) into the current one.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/merge_source.h"
#include "records/records_store.h"

namespace tovrenal::records {

// Writes a consistent copy of `store` to `path` (mode 0600), checked with
// integrity_check before it replaces anything. On failure `path` is as it
// was and nothing is left beside it. With `copied`, the copy is made in
// steps under one read transaction, and `copied` is told after each how
// much of the file is copied (0 .. 1).
Status backup_to_file(RecordsStore& store, const std::string& path,
                      const std::function<void(double share)>& copied = {});

// The automatic copies: records-YYYY-MM-DD.sqlite for each of the last 7
// days with a save, records-YYYY-MM.sqlite for each of the last 4 months.
inline constexpr int kDailyBackupsKept = 7;
inline constexpr int kMonthlyBackupsKept = 4;

// The folder the automatic copies go to: `backups` beside the records file.
std::string backups_folder(const std::string& records_path);

struct AutoBackup {
    bool made = false;                 // a copy was taken today (the first save of the day)
    std::vector<std::string> removed;  // old copies removed after the new one was checked
};
// After a save on `today`: takes the day's copy if there is none yet, and
// the month's if there is none yet; then removes the copies past the ones
// kept. A copy is removed only after the new one is complete and checked.
AutoBackup auto_backup(RecordsStore& store, const CivilDate& today, Status& status);

// What a merge did.
struct MergeReport {
    int children_added = 0;
    int visits_added = 0;
    int visits_same = 0;         // on a date both have, with the same measures
    int conflicts_kept = 0;      // this computer's visit kept
    int conflicts_replaced = 0;  // the file's visit taken
    int details_filled = 0;      // children whose empty details took the file's
    int details_differed = 0;    // children whose details here differ from the file's: kept as here
    int details_differed_in_file = 0;  // children the file gives twice with different details: the first kept
    std::string backup;          // the copy of the current records taken first; empty when none was needed
    std::vector<RefusedRows> refused;  // rows of the file left out, and why
};

// A visit on a date both files have, with other measures.
struct MergeConflict {
    ChildKey child;
    Visit mine;    // in the current records
    Visit theirs;  // in the chosen file: its date and measures
};
enum class Choice {
    keep_mine,
    take_theirs,
    keep_mine_for_all,    // this and every later conflict
    take_theirs_for_all,
};

// Reads the records file at `source` as untrusted input (see
// read_merge_source: never written, not even a log beside it; every row
// checked, the rows that fail counted in `report.refused` and left out) and
// merges it into `store` in one transaction: a child is known by name, sex
// and birth date; a visit on a date the current records lack is added,
// graded again from its measures as a run on its date; a visit on a date
// both have with other measures is settled by `choose`. A child's details
// (gestation at birth, the parents' heights) fill the fields empty here; a
// field set here is kept, and a child whose field differs is counted. The
// current records
// are copied to `backups/` first. A file that is not a records file, is
// damaged, newer than this program or past `limits`, holds no usable child,
// or a merge that fails, runs out of memory or is cancelled through
// `control` (Fault::cancelled) changes nothing. Safe to run on a thread of
// its own while nothing else uses `store`; `choose` is called on it.
bool merge_records(RecordsStore& store, const std::string& source,
                   const std::function<Choice(const MergeConflict&)>& choose, const CivilDate& today,
                   MergeReport& report, Status& status, const MergeControl& control = {},
                   const MergeLimits& limits = {});

}  // namespace tovrenal::records
