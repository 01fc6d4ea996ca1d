#include "records/merge_source.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "core/system_error_text.h"
#include "records/details_rules.h"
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

using TypedKey = std::tuple<std::string, std::string, int, int, int>;  // name, sex, birth year, month, day

TypedKey typed_key(const ChildKey& c) {
    return {c.name, c.sex, static_cast<int>(c.birth_year), static_cast<int>(c.birth_month),
            static_cast<int>(c.birth_day)};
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

void refuse(MergeSource& source, const std::string& reason) {
    for (RefusedRows& r : source.refused)
        if (r.reason == reason) {
            ++r.rows;
            return;
        }
    source.refused.push_back({reason, 1});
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
        if (::stat(path_.c_str(), &info) != 0) return refused("无法打开（" + system_error_text(errno) + "）。");
        if (!S_ISREG(info.st_mode) || info.st_size == 0) return refused("不是档案文件。");
        if (info.st_size > limits_.file_bytes)
            return refused("有 " + std::to_string(info.st_size >> 20) + " MB，超过档案文件可能的大小（" +
                           std::to_string(limits_.file_bytes >> 20) + " MB），没有读取。");
        if (sqlite3_open_v2(uri_of(path_).c_str(), &db_.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
            SQLITE_OK)
            return refused("无法打开。");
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
            if (check.text(0) != "ok") return refused("已损坏。");
        }
        // The check reads every page of the file in one step, some time
        // on a large file: it has a share of the bar of its own.
        const int checked = progress_to / kCheckShare;
        control_.report(checked);
        if (version > kSchemaVersion) {
            status_.fault = Fault::newer_schema;
            status_.message = "文件 " + path_ + " 由更新版本的程序写成（版本 " + std::to_string(version) +
                              "），本程序不能读取它。当前档案没有被改动。";
            return false;
        }
        if (version < 1) return refused("不是本程序的档案文件。");
        if (!plain_tables()) return false;
        std::int64_t children = 0, visits = 0;
        if (!count("SELECT count(*) FROM children", children) || !count("SELECT count(*) FROM visits", visits))
            return false;
        if (children > limits_.children)
            return refused("有 " + std::to_string(children) + " 名儿童，超过一份档案可能有的 " +
                           std::to_string(limits_.children) + " 名，没有读取。");
        if (visits > limits_.visits)
            return refused("有 " + std::to_string(visits) + " 次测量，超过一份档案可能有的 " +
                           std::to_string(limits_.visits) + " 次，没有读取。");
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
        std::unordered_map<std::int64_t, std::int64_t> index_of;  // the file's child id: ours, or -1 when left out
        std::map<TypedKey, std::uint32_t> known;
        {
            Statement list(db_.db, with_details ? "SELECT id, name, sex, birth_year, birth_month, birth_day, "
                                                  "gestation_days, father_cm, mother_cm FROM children"
                                                : "SELECT id, name, sex, birth_year, birth_month, birth_day FROM children");
            std::vector<std::string> detail_reasons;
            std::vector<bool> differed_told;  // by child: its rows already counted as differing
            while (list.step() == SQLITE_ROW) {
                if (!progressed()) return failed(SQLITE_INTERRUPT);
                std::string reason;
                const auto child = checked_child({text_cell(list, 1), text_cell(list, 2), number_cell(list, 3),
                                                  number_cell(list, 4), number_cell(list, 5)},
                                                 today, reason);
                const std::int64_t id = list.type(0) == SQLITE_INTEGER ? list.integer(0) : -1;
                if (!child) {
                    refuse(source, reason);
                    if (id >= 0) index_of[id] = -1;
                    continue;
                }
                const auto [at, added] = known.try_emplace(typed_key(*child), std::uint32_t(source.children.size()));
                if (added) {
                    source.children.push_back(*child);
                    source.details.emplace_back();
                    differed_told.push_back(false);
                }
                if (with_details) {
                    const auto cell = [&](int i) { return DetailCell{list.type(i) == SQLITE_NULL, number_cell(list, i)}; };
                    detail_reasons.clear();
                    const ChildDetails details = checked_details({cell(6), cell(7), cell(8)}, detail_reasons);
                    for (const std::string& why : detail_reasons) refuse(source, why);
                    // A later row of the same child fills what the rows before it left
                    // empty, as a merge fills what is empty here; a value it gives
                    // otherwise is said once for the child.
                    const std::uint32_t c = at->second;
                    if (fill_empty_details(source.details[c], details) && !differed_told[c]) {
                        differed_told[c] = true;
                        ++source.details_differed;
                    }
                }
                if (id >= 0) index_of[id] = at->second;
            }
            if (list.code() != SQLITE_DONE) return failed(list.code());
        }
        // Room for every visit the file says it holds (within the limit
        // checked above), made once rather than grown a million times.
        source.visits.reserve(static_cast<std::size_t>(visits));
        std::unordered_set<std::uint64_t> days;  // child and day already read
        days.reserve(static_cast<std::size_t>(visits));
        Statement list(db_.db, R"(SELECT child_id, visit_date, weight_kg, height_cm, sitting_height_cm, head_cm, chest_cm
                                  FROM visits)");
        while (list.step() == SQLITE_ROW) {
            if (!progressed()) return failed(SQLITE_INTERRUPT);
            const auto found = list.type(0) == SQLITE_INTEGER ? index_of.find(list.integer(0)) : index_of.end();
            if (found == index_of.end()) {
                refuse(source, "测量所属的儿童不在文件中");
                continue;
            }
            if (found->second < 0) {
                refuse(source, "测量所属儿童的资料有误");
                continue;
            }
            const auto child = static_cast<std::uint32_t>(found->second);
            SourceVisitCells cells{text_cell(list, 1), {}};
            for (std::size_t i = 0; i < cells.measures.size(); ++i) cells.measures[i] = number_cell(list, int(i) + 2);
            std::string reason;
            const auto visit = checked_visit(source.children[child], child, cells, today, reason);
            if (!visit) {
                refuse(source, reason);
                continue;
            }
            const std::uint64_t day = std::uint64_t{child} << 32 |
                                      std::uint32_t(visit->date.year * 10000 + visit->date.month * 100 + visit->date.day);
            if (!days.insert(day).second) {
                refuse(source, "同一儿童同一天的测量重复（只取第一次）");
                continue;
            }
            source.visits.push_back(*visit);
        }
        if (list.code() != SQLITE_DONE) return failed(list.code());
        control_.report(progress_to);
        return true;
    }

private:
    bool refused(const std::string& why) {
        status_.fault = Fault::not_records;
        status_.message = "文件 " + path_ + " " + why + "当前档案没有被改动。";
        return false;
    }

    // Why a read stopped with `code`.
    bool failed(int code) {
        if (watch_.cancelled || control_.cancelled()) {
            status_.fault = Fault::cancelled;
            status_.message = "合并已取消。当前档案没有被改动。";
            return false;
        }
        if (watch_.timed_out)
            return refused("读取超过 " + std::to_string(limits_.read_time.count()) + " 秒还没有读完，已停止。");
        switch (code & 0xFF) {
            case SQLITE_TOOBIG: return refused("含有过长的内容，不是本程序写出的档案。");
            case SQLITE_NOMEM:
                status_.fault = Fault::io;
                status_.message = "内存不足，无法读取文件 " + path_ + "。当前档案没有被改动。";
                return false;
            default: return refused("不是本程序的档案文件，或已损坏。");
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
                return refused("含有视图、触发器或虚拟表，不是本程序写出的档案，没有读取。");
            children = children || (type == "table" && name == "children");
            visits = visits || (type == "table" && name == "visits");
        }
        if (list.code() != SQLITE_DONE) return failed(list.code());
        if (!children || !visits || !has_columns("children", kChildColumns) || !has_columns("visits", kVisitColumns))
            return refused("不是本程序的档案文件（缺少所需的表格或列）。");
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
