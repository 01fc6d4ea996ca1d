#include "records/merge_source.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>

#include "core/system_error_text.h"
#include "records/merge_words.h"
#include "records/source_reading.h"
#include "records/sqlite_statement.h"

namespace tovrenal::records {
namespace {

// The longest row a records file of ours holds is a visit with its 42 shown
// texts, a few hundred bytes; no text, blob or row read may be longer.
constexpr int kLongestRow = 16 * 1024;
// How many virtual machine steps pass between looks at the clock and at
// the cancel flag.
constexpr int kStepsBetweenLooks = 10'000;
// How many rows pass between progress reports.
constexpr std::int64_t kRowsBetweenReports = 4096;
// The check of the file's pages takes this part of the reading's share of
// the progress bar (1 / kCheckShare); the rows the rest.
constexpr int kCheckShare = 4;

std::string uri_of(const std::string& path) {
    // A file: URI, so the file can be opened immutable: nothing is written
    // beside it, not even a log. The characters a URI gives a meaning are
    // escaped, and an absolute path follows an empty authority, so that a
    // path beginning with "//" is not read as a host's name.
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// What the progress handler watches: the cancel flag and the clock.
struct Watch {
    const MergeControl* control = nullptr;
    std::chrono::steady_clock::time_point deadline;
    bool cancelled = false;
    bool timed_out = false;
};

int look(void* context) {
    auto* watch = static_cast<Watch*>(context);
    if (watch->control->cancelled()) watch->cancelled = true;
    if (std::chrono::steady_clock::now() > watch->deadline) watch->timed_out = true;
    return watch->cancelled || watch->timed_out ? 1 : 0;
}

// Opened so that nothing in the file runs and no read grows without bound.
void defend(sqlite3* db, Watch& watch) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kLongestRow);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 8 * 1024);  // our own queries and a schema of ours
    sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, 16);
    sqlite3_limit(db, SQLITE_LIMIT_COMPOUND_SELECT, 2);
    sqlite3_limit(db, SQLITE_LIMIT_VDBE_OP, 5000);
    sqlite3_limit(db, SQLITE_LIMIT_FUNCTION_ARG, 8);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 64);
    sqlite3_limit(db, SQLITE_LIMIT_VARIABLE_NUMBER, 8);
    sqlite3_limit(db, SQLITE_LIMIT_TRIGGER_DEPTH, 1);
    sqlite3_progress_handler(db, kStepsBetweenLooks, look, &watch);
    // Temporary tables in memory and a small page cache: our reads sort
    // nothing, so no temporary file can grow.
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY; PRAGMA cache_size = -8192; PRAGMA cell_size_check = ON",
                 nullptr, nullptr, nullptr);
}

std::optional<std::string> text_cell(const Statement& row, int i) {
    if (row.type(i) != SQLITE_TEXT) return std::nullopt;
    return row.text(i);
}

std::optional<double> number_cell(const Statement& row, int i) {
    const int type = row.type(i);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) return std::nullopt;
    return row.real(i);
}

std::optional<std::int64_t> id_cell(const Statement& row, int i) {
    if (row.type(i) != SQLITE_INTEGER) return std::nullopt;
    return row.integer(i);
}

// The columns read of each table; a table of ours has them all, none computed.
constexpr std::array<const char*, 6> kChildColumns{"id", "name", "sex", "birth_year", "birth_month", "birth_day"};
// A file of version 4 on also holds each child's details.
constexpr std::array<const char*, 3> kDetailColumns{"gestation_days", "father_cm", "mother_cm"};
constexpr std::array<const char*, 7> kVisitColumns{"child_id", "visit_date", "weight_kg", "height_cm",
                                                   "sitting_height_cm", "head_cm", "chest_cm"};

class Reader {
public:
    Reader(const std::string& path, const MergeLimits& limits, const MergeControl& control, Status& status)
        : path_(path), limits_(limits), control_(control), status_(status) {
        watch_.control = &control;
        watch_.deadline = std::chrono::steady_clock::now() + limits.read_time;
    }

    bool read(const CivilDate& today, int progress_to, MergeSource& source) {
        struct stat info {};
        if (::stat(path_.c_str(), &info) != 0) return refused(FileRefusal::cannot_open, 0, 0, system_error_text(errno));
        if (!S_ISREG(info.st_mode) || info.st_size == 0) return refused(FileRefusal::not_a_file);
        if (info.st_size > limits_.file_bytes)
            return refused(FileRefusal::too_large, info.st_size, limits_.file_bytes);
        if (sqlite3_open_v2(uri_of(path_).c_str(), &db_.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
            SQLITE_OK)
            return refused(FileRefusal::cannot_open);
        defend(db_.db, watch_);
        int version = -1;
        {
            Statement read(db_.db, "PRAGMA user_version");
            if (read.step() != SQLITE_ROW) return failed(read.code());
            version = static_cast<int>(read.integer(0));
        }
        {
            Statement check(db_.db, "PRAGMA quick_check");
            if (const int code = check.step(); code != SQLITE_ROW) return failed(code);
            if (check.text(0) != "ok") return refused(FileRefusal::damaged);
        }
        // The check reads every page of the file in one step, some time
        // on a large file: it has a share of the bar of its own.
        const int checked = progress_to / kCheckShare;
        control_.report(checked);
        if (version > kSchemaVersion) {
            refused(FileRefusal::newer, version);
            status_.fault = Fault::newer_schema;
            return false;
        }
        if (version < 1) return refused(FileRefusal::not_ours);
        if (!plain_tables()) return false;
        std::int64_t children = 0, visits = 0;
        if (!count("SELECT count(*) FROM children", children) || !count("SELECT count(*) FROM visits", visits))
            return false;
        if (children > limits_.children)
            return refused(FileRefusal::too_many_children, children, limits_.children);
        if (visits > limits_.visits)
            return refused(FileRefusal::too_many_visits, visits, limits_.visits);
        const std::int64_t rows = std::max<std::int64_t>(1, children + visits);
        std::int64_t done = 0;
        const auto progressed = [&] {
            ++done;
            if (done % kRowsBetweenReports != 0) return true;
            control_.report(checked + static_cast<int>(done * (progress_to - checked) / rows));
            return !control_.cancelled();
        };

        // Versions 1 to 3 share these columns; version 4 adds the details.
        // Read in the tables' own order: nothing is sorted, so nothing
        // spills to a temporary file.
        const bool with_details = version >= 4 && has_columns("children", kDetailColumns);
        SourceReading reading(today);
        {
            Statement list(db_.db, with_details ? "SELECT id, name, sex, birth_year, birth_month, birth_day, "
                                                  "gestation_days, father_cm, mother_cm FROM children"
                                                : "SELECT id, name, sex, birth_year, birth_month, birth_day FROM children");
            const auto detail = [&](int i) { return DetailCell{list.type(i) == SQLITE_NULL, number_cell(list, i)}; };
            while (list.step() == SQLITE_ROW) {
                if (!progressed()) return failed(SQLITE_INTERRUPT);
                std::optional<SourceDetailCells> details;
                if (with_details) details = SourceDetailCells{detail(6), detail(7), detail(8)};
                reading.add_child(id_cell(list, 0),
                                  {text_cell(list, 1), text_cell(list, 2), number_cell(list, 3), number_cell(list, 4),
                                   number_cell(list, 5)},
                                  details);
            }
            if (list.code() != SQLITE_DONE) return failed(list.code());
        }
        reading.reserve_visits(static_cast<std::size_t>(visits));
        Statement list(db_.db, R"(SELECT child_id, visit_date, weight_kg, height_cm, sitting_height_cm, head_cm, chest_cm
                                  FROM visits)");
        while (list.step() == SQLITE_ROW) {
            if (!progressed()) return failed(SQLITE_INTERRUPT);
            SourceVisitCells cells{text_cell(list, 1), {}};
            for (std::size_t i = 0; i < cells.measures.size(); ++i) cells.measures[i] = number_cell(list, int(i) + 2);
            reading.add_visit(id_cell(list, 0), cells);
        }
        if (list.code() != SQLITE_DONE) return failed(list.code());
        source = reading.take();
        control_.report(progress_to);
        return true;
    }

private:
    bool refused(FileRefusal why, std::int64_t found = 0, std::int64_t limit = 0, std::string detail = {}) {
        status_.fault = Fault::not_records;
        status_.message = refusal_sentence(path_, Refusal{why, found, limit, std::move(detail)});
        return false;
    }

    // Why a read stopped with `code`.
    bool failed(int code) {
        if (watch_.cancelled || control_.cancelled()) {
            status_.fault = Fault::cancelled;
            status_.message = merge_cancelled_sentence();
            return false;
        }
        if (watch_.timed_out)
            return refused(FileRefusal::too_slow, 0, limits_.read_time.count());
        switch (code & 0xFF) {
            case SQLITE_TOOBIG: return refused(FileRefusal::too_long_content);
            case SQLITE_NOMEM:
                refused(FileRefusal::out_of_memory);
                status_.fault = Fault::io;
                return false;
            default: return refused(FileRefusal::unreadable);
        }
    }

    // Only tables of ours are read: a view, a trigger or a virtual table
    // would run what the file says, and a computed column likewise.
    bool plain_tables() {
        bool children = false, visits = false;
        Statement list(db_.db, "SELECT type, name, sql FROM sqlite_schema");
        while (list.step() == SQLITE_ROW) {
            const std::string type = list.text(0), name = list.text(1), sql = list.text(2);
            const bool is_virtual = sql.size() >= 14 && sqlite3_strnicmp(sql.c_str(), "CREATE VIRTUAL", 14) == 0;
            if (type == "view" || type == "trigger" || is_virtual)
                return refused(FileRefusal::runs_code);
            children = children || (type == "table" && name == "children");
            visits = visits || (type == "table" && name == "visits");
        }
        if (list.code() != SQLITE_DONE) return failed(list.code());
        if (!children || !visits || !has_columns("children", kChildColumns) || !has_columns("visits", kVisitColumns))
            return refused(FileRefusal::missing_tables);
        return true;
    }

    template <std::size_t N>
    bool has_columns(const std::string& table, const std::array<const char*, N>& wanted) {
        std::array<bool, N> found{};
        Statement list(db_.db, "SELECT name, hidden FROM pragma_table_xinfo(?1)");
        list.bind(1, table);
        while (list.step() == SQLITE_ROW)
            for (std::size_t i = 0; i < N; ++i)
                if (list.text(0) == wanted[i]) found[i] = list.integer(1) == 0;
        if (list.code() != SQLITE_DONE) return false;
        for (const bool f : found)
            if (!f) return false;
        return true;
    }

    bool count(const char* sql, std::int64_t& rows) {
        Statement read(db_.db, sql);
        if (read.step() != SQLITE_ROW) return failed(read.code());
        rows = read.integer(0);
        return true;
    }

    const std::string& path_;
    const MergeLimits& limits_;
    const MergeControl& control_;
    Status& status_;
    Watch watch_;
    Database db_;
};

}  // namespace

bool read_merge_source(const std::string& path, const CivilDate& today, const MergeLimits& limits,
                       const MergeControl& control, int progress_to, MergeSource& source, Status& status) {
    status = {};
    source = {};
    return Reader(path, limits, control, status).read(today, progress_to, source);
}

}  // namespace tovrenal::records
