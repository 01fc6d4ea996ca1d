#pragma once
// The children's records: every saved assessment (a visit) of every child,
// kept in one SQLite file. A child is known by name, sex and birth date; a
// visit by its child and its date. Every write is one transaction, durable
// when it reports success (write-ahead log, synchronous=FULL); a file that
// is not a records file of ours is never written, overwritten or deleted.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assessment/assessment.h"
#include "assessment/growth_over_time.h"
#include "assessment/standing.h"
#include "records/atomic_file.h"
#include "records/status.h"

struct sqlite3;

namespace tovrenal::records {

class Statement;

// The schema this program writes. Version 1 held the child and the five
// measures of each visit; version 2 adds what the window showed (age, the
// grid's texts) and when the visit was saved; version 3 which reference set
// graded those texts ("1995" for every visit saved before); version 4 the
// child's optional details (gestation at birth, the parents' heights),
// empty for every child saved before. A version-1 file is brought up on
// opening, the shown texts reckoned again from the measures; every visit
// is kept.
inline constexpr int kSchemaVersion = 4;

struct ChildKey {
    std::string name;
    std::string sex;
    double birth_year = 0;
    double birth_month = 0;
    double birth_day = 0;
    friend bool operator==(const ChildKey&, const ChildKey&) = default;
};

// One grid row as the window showed it: five band texts, the measured
// value, the grade word (texts as on screen, sign blank included).
struct RowTexts {
    std::array<std::string, 5> bands;
    std::string value;
    std::string grade;
    friend bool operator==(const RowTexts&, const RowTexts&) = default;
};

struct Visit {
    std::int64_t id = 0;
    std::string date;  // the day of the run, as iso_date writes it
    Single weight_kg = 0, height_cm = 0, sitting_height_cm = 0, head_cm = 0, chest_cm = 0;
    std::string age_years, age_months;  // as the grid showed them; empty when not reckoned
    std::array<RowTexts, 6> rows;       // in the grid's order
    std::string reference = "1995";     // the reference set's key that graded `rows`
};

struct ChildSummary {
    std::int64_t id = 0;
    ChildKey key;
    int visits = 0;
    std::string last_visit;  // YYYY-MM-DD
    ChildDetails details;    // all empty unless entered
};

enum class SaveResult {
    saved,
    same_day_exists,  // that child has a visit on that date; save again with replace
    failed,
};

// A child's birth date as the history, the export and the report show it:
// "2023-03-10" (the year as typed, month and day with two digits).
std::string birth_date_text(const ChildKey& child);
// The ChildKey and the visit of the run just made on `state` on `date`.
ChildKey child_of(const ChildRecord& record);
Visit visit_of(const ProgramState& state, const CivilDate& date, ReferenceSet set = ReferenceSet::builtin_1995);
// The record a saved visit was made from, ready for evaluate_run on its date
// (false when the date is not a YYYY-MM-DD day).
bool restore(const ChildKey& child, const Visit& visit, ChildRecord& record, CivilDate& date);

class RecordsStore {
public:
    enum class Mode {
        create,         // create the file (mode 0600) if it does not exist yet
        existing_only,  // a missing file is an empty store, and stays missing
    };

    // Opens the records at `path`. On failure returns null and says why in
    // `status`; the file is left exactly as it was.
    static std::unique_ptr<RecordsStore> open(const std::string& path, Mode mode, Status& status);
    ~RecordsStore();
    RecordsStore(const RecordsStore&) = delete;
    RecordsStore& operator=(const RecordsStore&) = delete;

    // Saves one visit of a child, adding the child if new. A visit of that
    // child on that date is replaced only with `replace`.
    SaveResult save(const ChildKey& child, const Visit& visit, bool replace, Status& status);

    // Replaces a saved visit (its date, measures and what the window showed)
    // in one transaction. A new date on which the same child already has
    // another visit is refused with same_day_exists, nothing changed.
    SaveResult replace_visit(std::int64_t visit_id, const Visit& visit, Status& status);

    // Every child with the number and last date of its visits, by name.
    std::vector<ChildSummary> children(Status& status);
    // The child's id, if it has records.
    std::optional<std::int64_t> find_child(const ChildKey& child, Status& status);
    // A child's visits, oldest first.
    std::vector<Visit> visits(std::int64_t child_id, Status& status);
    // A child's details; all empty for an unknown child. A stored value that
    // is no longer plausible (a file edited by hand) reads as unknown.
    ChildDetails details(std::int64_t child_id, Status& status);
    // Keeps a child's details in one statement, replacing what was there;
    // empty fields clear. Details that details_refused (details_rules.h)
    // refuses are refused (Fault::refused), nothing written; an unknown
    // child is a failure too.
    bool save_details(std::int64_t child_id, const ChildDetails& details, Status& status);

    // Deletes one visit; a child with its visits, in one transaction.
    bool delete_visit(std::int64_t visit_id, Status& status);
    bool delete_child(std::int64_t child_id, Status& status);

    [[nodiscard]] const std::string& path() const { return path_; }

    // For the records' own modules (backup, merge), which run their own
    // transactions: the open database, a failure worded for this file, and
    // the steps of a save. Each returns an SQLite result code (SQLITE_OK).
    [[nodiscard]] sqlite3* database() const { return db_; }
    [[nodiscard]] Status failure(int code, const char* doing) const;
    int add_child(const ChildKey& child, std::int64_t& id, bool& added);
    int put_visit(std::int64_t child_id, const Visit& visit);  // added, or replacing that date's
    std::optional<Visit> visit_on(std::int64_t child_id, const std::string& date, int& code);
    // The same visit's id, date and measures only, what the window showed
    // left empty: what a merge compares, a million times over.
    std::optional<Visit> measures_on(std::int64_t child_id, const std::string& date, int& code);
    // For tests: the largest the file may grow, in pages, as a full disk would stop it.
    void limit_pages_for_test(int pages);

private:
    // The statements a save or a merge runs for every row, prepared once
    // for the store's life (records_store.cpp).
    struct Prepared;
    class Lent;
    Lent lend(Statement Prepared::*which);

    RecordsStore(sqlite3* db, std::string path);
    [[nodiscard]] Status fail(int code, const char* doing) const;
    // The child's id: SQLITE_ROW with `id` set, SQLITE_DONE when unknown, else a failure code.
    int child_id(const ChildKey& child, std::int64_t& id);
    bool migrate(Status& status);
    // Makes a new, empty records file at `path` in one step.
    static bool create_whole(const std::string& path, Status& status);

    sqlite3* db_;
    std::string path_;
    std::unique_ptr<Prepared> prepared_;
};

// The visits as CSV a spreadsheet opens correctly: UTF-8 with a byte-order
// mark, one header row, dates YYYY-MM-DD, one row per visit; a name that a
// spreadsheet would run as a formula is written as text.
struct ChildVisits {
    ChildKey child;
    std::vector<Visit> visits;
    ChildDetails details;  // all empty unless entered
};
// Each visit's grades, z-scores and percentiles are those of `set` (and of
// `method` under a set of printed values), at the corrected age where the
// child's gestation calls for it (none before term).
//
// When any child exported has details, four columns close every row:
// 出生孕周 ("31+6"), 父亲身高(cm), 母亲身高(cm) and 评价年龄, the age that
// graded the visit: "实际", "矫正 1岁10月" or "未到足月" (nothing graded).
// The age columns stay the age as it was. Last, so that every column before
// them stands where it always has; without any details the file is what it
// always was, byte for byte.
std::string visits_csv(const std::vector<ChildVisits>& children, ReferenceSet set = ReferenceSet::builtin_1995,
                       GradingMethod method = GradingMethod::sd);

}  // namespace tovrenal::records
