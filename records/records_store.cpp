/*
 * Keeps a child-growth records file in SQLite. open checks the file, creates a missing one whole
 * beside its final name, and brings its schema up to kSchemaVersion; after that, the save,
 * replace, read and delete methods work on the one connection db_. Statements that run often are
 * prepared once into prepared_ and handed out through lend, whose Lent resets them when a use
 * ends. Each reading, saving or deleting method clears the Status it is given and, on a SQLite
 * error, fills it through fail, which maps the result code to a Fault and a message naming path_.
 * visits_csv stands apart from the store: it turns children and visits already read into CSV text.
 */
#include "records/records_store.h"

#include "assessment/gestation_text.h"
#include "assessment/printed_standing.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "core/csv_text.h"
#include "core/iso_date.h"
#include "core/number_text.h"
#include "core/rounded_figure.h"
#include "records/details_rules.h"
#include "records/history_table.h"
#include "records/records_schema.h"
#include "records/visit_texts.h"
#include "records/sqlite_statement.h"
#include "records/visit_entry.h"
#include "reference/lms.h"

namespace tovrenal::records {
namespace {

std::string described(const std::string& path) { return "档案文件 " + path; }

// The columns every read of a visit selects, in this order.
#define TOVRENAL_VISIT_COLUMNS \
    "id, visit_date, weight_kg, height_cm, sitting_height_cm, head_cm, chest_cm, age_years, age_months, shown, reference"

// Reads a row laid out as TOVRENAL_VISIT_COLUMNS. The indexes 0 to 10 follow that list, so
// reordering it or adding a column there means changing them here too. Stored doubles are narrowed
// back with to_single, and the shown text is unpacked into the rows the window displayed.
Visit visit_from(const Statement& row) {
    Visit v;
    v.id = row.integer(0);
    v.date = row.text(1);
    v.weight_kg = to_single(row.real(2)), v.height_cm = to_single(row.real(3));
    v.sitting_height_cm = to_single(row.real(4)), v.head_cm = to_single(row.real(5));
    v.chest_cm = to_single(row.real(6));
    v.age_years = row.text(7);
    v.age_months = row.text(8);
    v.rows = unpack_shown(row.text(9));
    v.reference = row.text(10);
    return v;
}

// The details in columns `first`.. of a row (gestation_days, father_cm,
// mother_cm); a value that is not plausible reads as unknown.
ChildDetails details_from(const Statement& row, int first) {
    ChildDetails d;
    // A gestation stored as anything but an integer, NULL included, stays unknown.
    if (row.type(first) == SQLITE_INTEGER) {
        const std::int64_t days = row.integer(first);
        // Whole days split into weeks and days: 275 days give 39 weeks and 2 days. The range check
        // stops negative values, and values of 700 days or more, before plausible_gestation sees
        // them.
        const Gestation g{static_cast<int>(days / 7), static_cast<int>(days % 7)};
        if (days >= 0 && days < 7 * 100 && plausible_gestation(g)) d.gestation = g;
    }
    // Each parent column is paired with the member it fills. A height stored as an integer or a
    // real is accepted if plausible; any other type, such as NULL or text, leaves the member
    // unknown.
    for (const auto& [column, field] : {std::pair{first + 1, &ChildDetails::father_cm}, {first + 2, &ChildDetails::mother_cm}}) {
        if (row.type(column) != SQLITE_INTEGER && row.type(column) != SQLITE_FLOAT) continue;
        if (const double cm = row.real(column); plausible_parent_height(cm)) d.*field = cm;
    }
    return d;
}

}  // namespace

// Prepared once, the first time a save or a merge needs them, and kept: a
// merge of a million visits runs each a million times, and preparing one
// costs more than running it.
struct RecordsStore::Prepared {
    // add_child ignores a duplicate key, so only a real insertion counts as a change. put_visit is
    // an upsert on the child's day that overwrites the measures, ages and shown text and stamps
    // saved_at anew. visit_on reads all visit columns; measures_on reads only the id, the date and
    // the five measures.
    Statement child_id, add_child, put_visit, visit_on, measures_on;
    explicit Prepared(sqlite3* db)
        : child_id(db, R"(SELECT id FROM children WHERE name = ?1 AND sex = ?2 AND birth_year = ?3
                          AND birth_month = ?4 AND birth_day = ?5)",
                   SQLITE_PREPARE_PERSISTENT),
          add_child(db, R"(INSERT INTO children (name, sex, birth_year, birth_month, birth_day)
                           VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT DO NOTHING)",
                    SQLITE_PREPARE_PERSISTENT),
          put_visit(db, R"(INSERT INTO visits (child_id, visit_date, weight_kg, height_cm, sitting_height_cm,
                                               head_cm, chest_cm, age_years, age_months, shown, saved_at, reference)
                           VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'), ?11)
                           ON CONFLICT (child_id, visit_date) DO UPDATE SET
                             weight_kg = excluded.weight_kg, height_cm = excluded.height_cm,
                             sitting_height_cm = excluded.sitting_height_cm, head_cm = excluded.head_cm,
                             chest_cm = excluded.chest_cm, age_years = excluded.age_years,
                             age_months = excluded.age_months, shown = excluded.shown,
                             saved_at = excluded.saved_at, reference = excluded.reference)",
                    SQLITE_PREPARE_PERSISTENT),
          visit_on(db, "SELECT " TOVRENAL_VISIT_COLUMNS " FROM visits WHERE child_id = ?1 AND visit_date = ?2",
                   SQLITE_PREPARE_PERSISTENT),
          measures_on(db, R"(SELECT id, visit_date, weight_kg, height_cm, sitting_height_cm, head_cm, chest_cm
                             FROM visits WHERE child_id = ?1 AND visit_date = ?2)",
                      SQLITE_PREPARE_PERSISTENT) {}
};

// A kept statement for one use, reset when the use ends: its row let go, so
// no read stays open between uses.
class RecordsStore::Lent {
public:
    // Holds a reference into prepared_, so it is good only while that Prepared lives. add_child
    // ends its Lent's scope before calling child_id, which lends again.
    explicit Lent(Statement& statement) : statement_(statement) {}
    ~Lent() { statement_.reset(); }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;
    Statement* operator->() const { return &statement_; }
    Statement& operator*() const { return statement_; }

private:
    Statement& statement_;
};

RecordsStore::Lent RecordsStore::lend(Statement Prepared::*which) {
    // A statement that could not be prepared (the schema locked a moment by
    // another copy of the program) is tried again on the next use.
    if (!prepared_ || !((*prepared_).*which).prepared()) prepared_ = std::make_unique<Prepared>(db_);
    return Lent((*prepared_).*which);
}

// The store owns db from here on and closes it in the destructor. The probe stores below pass
// nullptr only to word a failure with path_ through fail; closing a null handle does nothing in
// SQLite.
RecordsStore::RecordsStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

RecordsStore::~RecordsStore() {
    prepared_.reset();  // finalised before the connection closes
    sqlite3_close_v2(db_);
}

Status RecordsStore::failure(int code, const char* doing) const { return fail(code, doing); }

Status RecordsStore::fail(int code, const char* doing) const {
    Status s;
    // Extended result codes keep the primary code in the low byte: SQLITE_IOERR_READ, which is
    // 266, masks to 10, SQLITE_IOERR, and reads as a disk error.
    const int primary = code & 0xFF;
    const std::string what = described(path_);
    switch (primary) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            s.fault = Fault::not_records;
            s.message = what + " 不是有效的档案（文件已损坏或不是本程序的档案）。文件保持原样，没有被改动。";
            break;
        case SQLITE_READONLY:
            s.fault = Fault::read_only;
            s.message = what + " 是只读的，无法保存。";
            break;
        case SQLITE_FULL:
            s.fault = Fault::disk_full;
            s.message = "磁盘已满，无法写入" + what + "。";
            break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            s.fault = Fault::busy;
            s.message = what + " 正被另一个程序使用，请稍后再试。";
            break;
        case SQLITE_CANTOPEN:
            s.fault = Fault::cannot_create;
            s.message = "无法打开或创建" + what + "（文件夹不存在或不可写）。";
            break;
        case SQLITE_IOERR:
            s.fault = Fault::io;
            s.message = "读写" + what + "时磁盘出错。";
            break;
        case SQLITE_NOMEM:
            s.fault = Fault::io;
            s.message = "内存不足，无法读写" + what + "。";
            break;
        case SQLITE_PERM:
        case SQLITE_AUTH:
            s.fault = Fault::read_only;
            s.message = "没有权限读写" + what + "。";
            break;
        default:
            // The library's own words are English: the code says which it was.
            s.fault = Fault::io;
            // This message shows the full code as it was passed, not the masked one.
            s.message = "读写" + what + "时出错（错误代码 " + std::to_string(code) + "）。";
    }
    // Each message ends with the caller's `doing` text in brackets, so the same fault reads
    // differently for an open, a save or a delete.
    s.message += std::string("（") + doing + "）";
    return s;
}

std::unique_ptr<RecordsStore> RecordsStore::open(const std::string& path, Mode mode, Status& status) {
    status = {};
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    // Here nullptr comes back with status left cleared, which is what tells this case apart from a
    // failure.
    if (!exists && mode == Mode::existing_only) return nullptr;  // nothing saved yet: an empty store
    RecordsStore probe(nullptr, path);
    if (exists && info.st_size == 0) {
        // SQLite would take an empty file for a new database and write into
        // it: a file of ours is never empty.
        status = probe.fail(SQLITE_NOTADB, "打开");
        return nullptr;
    }
    // A missing file is made whole first and then opened like any existing one. If another copy
    // created it in the meantime, that copy's file is opened.
    if (!exists && !create_whole(path, status)) return nullptr;
    sqlite3* db = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // The store is built before the code is checked because sqlite3_open_v2 can hand back a handle
    // even when it fails, and the destructor must close it.
    auto store = std::unique_ptr<RecordsStore>(new RecordsStore(db, path));
    if (code != SQLITE_OK) {
        status = store->fail(code, "打开");
        return nullptr;
    }
    // With extended codes off, fail's switch sees primary codes directly.
    sqlite3_extended_result_codes(db, 0);
    sqlite3_busy_timeout(db, 5000);  // a second copy of the program waits its turn
    // migrate runs the header and page checks as well as any upgrade, so a damaged or foreign file
    // is refused here.
    if (!store->migrate(status)) return nullptr;
    return store;
}

bool RecordsStore::create_whole(const std::string& path, Status& status) {
    // The new file is made whole under a name of its own, then linked into
    // place: another copy of the program that looks at the same moment finds
    // either no file or a complete, empty records file, never a half-made
    // one. If that other copy links first, its file is used.
    RecordsStore probe(nullptr, path);
    const TemporaryFile file = create_temporary_beside(path);  // mode 0600: readable by the user alone
    if (file.fd < 0) {
        status = probe.fail(SQLITE_CANTOPEN, "创建");
        return false;
    }
    ::close(file.fd);
    const std::string& temporary = file.name;
    const auto discard = [&] {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((temporary + suffix).c_str());
    };
    {
        sqlite3* db = nullptr;
        const int code = sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // Wrapping the handle makes the destructor close it at the block's end. That must happen
        // before the link, so the file is complete on disk under both names.
        RecordsStore fresh(db, path);
        if (code != SQLITE_OK) {
            status = fresh.fail(code, "创建");
            discard();
            return false;
        }
        sqlite3_extended_result_codes(db, 0);
        if (!fresh.migrate(status)) {
            discard();
            return false;
        }
    }  // closed: the log is folded into the file and removed
    // A hard link is used rather than a rename: link fails with EEXIST when path already exists,
    // so a file already there is never replaced.
    int linked = ::link(temporary.c_str(), path.c_str());
    if (linked != 0 && (errno == EPERM || errno == EOPNOTSUPP))  // a file system without hard links
        linked = ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    // EEXIST means another copy linked first. That counts as success, and this copy's temporary
    // file is discarded below.
    if (linked != 0 && errno != EEXIST) {
        const int error = errno;
        discard();
        // Only a full disk and a read-only file system get their own message; any other errno
        // reads as the file not being creatable.
        status = probe.fail(error == ENOSPC ? SQLITE_FULL : error == EROFS ? SQLITE_READONLY : SQLITE_CANTOPEN, "创建");
        return false;
    }
    // After a link the data stays reachable under path, so the temporary name and any leftover log
    // files are removed. After renameat2 the temporary name is already gone, and its unlink just
    // fails with the result ignored.
    discard();
    return true;
}

bool RecordsStore::migrate(Status& status) {
    // Reading the header and checking the pages first: a file that is not
    // ours, or is damaged, is found before anything is written to it.
    int version = -1;
    {
        Statement read(db_, "PRAGMA user_version");
        if (read.step() != SQLITE_ROW) {
            status = fail(read.code(), "读取");
            return false;
        }
        version = static_cast<int>(read.integer(0));
    }
    {
        Statement check(db_, "PRAGMA quick_check");
        // A sound file gives "ok" as the first row of quick_check. Any other first row is reported
        // as corruption, while a step that failed keeps its own code.
        if (check.step() != SQLITE_ROW || check.text(0) != "ok") {
            status = fail(check.code() == SQLITE_ROW ? SQLITE_CORRUPT : check.code(), "检查");
            return false;
        }
    }
    if (version > kSchemaVersion) {
        status.fault = Fault::newer_schema;
        status.message = described(path_) + " 由更新版本的程序写成（版本 " + std::to_string(version) +
                         "），本程序不能使用它。文件保持原样，没有被改动。";
        return false;
    }
    if (version == 0) {
        // A database with tables but no version is not ours.
        Statement tables(db_, "SELECT count(*) FROM sqlite_schema");
        // Version 0 with an empty schema is a database just created, such as create_whole's
        // temporary file. Any schema entry at all means a database that is not ours.
        if (tables.step() != SQLITE_ROW || tables.integer(0) != 0) {
            status = fail(SQLITE_NOTADB, "检查");
            return false;
        }
    }
    // The write-ahead log makes a commit one append and one flush; with
    // synchronous=FULL that flush happens before the commit reports done.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"}) {
        Statement set(db_, pragma);
        const int code = set.step();
        if (code != SQLITE_ROW && code != SQLITE_DONE) {
            status = fail(code, "设置");
            return false;
        }
    }
    if (version == kSchemaVersion) return true;

    // Every step up in one transaction: a kill midway leaves the old version.
    if (const int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); code != SQLITE_OK) {
        status = fail(code, "升级");
        return false;
    }
    int code = SQLITE_OK;
    // Each step runs only when the file is below it: version 0 runs all four texts, version 2 only
    // kUpgradeToV3 and kUpgradeToV4. A failed step skips the rest.
    if (version == 0) code = sqlite3_exec(db_, kSchemaV1, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK && version < 2) code = sqlite3_exec(db_, kUpgradeToV2, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK && version < 3) code = sqlite3_exec(db_, kUpgradeToV3, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK && version < 4) code = sqlite3_exec(db_, kUpgradeToV4, nullptr, nullptr, nullptr);
    // Only version-1 files need this. Their visits got the age and shown columns from kUpgradeToV2
    // with empty defaults, so what the window showed is worked out again from the stored measures.
    if (code == SQLITE_OK && version == 1) {
        // Reckon again what the window showed for each version-1 visit.
        auto state = std::make_unique<ProgramState>();
        fill_all_tables(state->tables);
        std::vector<std::pair<std::int64_t, Visit>> updates;
        {
            Statement all(db_, R"(SELECT v.id, c.name, c.sex, c.birth_year, c.birth_month, c.birth_day, v.visit_date,
                                         v.weight_kg, v.height_cm, v.sitting_height_cm, v.head_cm, v.chest_cm
                                  FROM visits v JOIN children c ON c.id = v.child_id)");
            while (all.step() == SQLITE_ROW) {
                const ChildKey child{all.text(1), all.text(2), all.real(3), all.real(4), all.real(5)};
                Visit v;
                v.date = all.text(6);
                v.weight_kg = to_single(all.real(7)), v.height_cm = to_single(all.real(8));
                v.sitting_height_cm = to_single(all.real(9)), v.head_cm = to_single(all.real(10));
                v.chest_cm = to_single(all.real(11));
                CivilDate on;
                // A visit that restore cannot rebuild is skipped and keeps the empty defaults.
                if (!restore(child, v, state->record, on)) continue;
                evaluate_run(*state, on);
                Visit shown = visit_of(*state, on);
                updates.emplace_back(all.integer(0), shown);
            }
            // A read that ended in error carries its code forward, so no updates run and the
            // transaction is rolled back.
            if (all.code() != SQLITE_DONE) code = all.code();
        }
        // Writes start only after the read statement above has been finalised at the end of its
        // block, so visits is not changed while it is being stepped.
        for (const auto& [id, v] : updates) {
            if (code != SQLITE_OK) break;
            Statement set(db_, "UPDATE visits SET age_years = ?1, age_months = ?2, shown = ?3 WHERE id = ?4");
            set.bind(1, v.age_years).bind(2, v.age_months).bind(3, pack_shown(v.rows)).bind(4, id);
            if (set.step() != SQLITE_DONE) code = set.code();
        }
    }
    if (code == SQLITE_OK) code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        status = fail(code, "升级");
        return false;
    }
    return true;
}

// Inserts the child if new, then looks up the id either way. added is true only when the insert
// changed one row; an existing child changes none.
int RecordsStore::add_child(const ChildKey& child, std::int64_t& id, bool& added) {
    {
        const Lent add = lend(&Prepared::add_child);
        add->bind(1, child.name).bind(2, child.sex).bind(3, child.birth_year).bind(4, child.birth_month).bind(5, child.birth_day);
        if (add->step() != SQLITE_DONE) return add->code();
        added = sqlite3_changes(db_) == 1;
    }
    const int code = child_id(child, id);
    // No row right after the insert means the child is not in the table at all, which is reported
    // as corruption.
    return code == SQLITE_ROW ? SQLITE_OK : code == SQLITE_DONE ? SQLITE_CORRUPT : code;
}

// Overwrites any visit of that child on the same date; save checks with visit_on first when
// overwriting is not wanted.
int RecordsStore::put_visit(std::int64_t child_id, const Visit& visit) {
    const Lent put = lend(&Prepared::put_visit);
    put->bind(1, child_id).bind(2, visit.date).bind(3, double(visit.weight_kg)).bind(4, double(visit.height_cm));
    put->bind(5, double(visit.sitting_height_cm)).bind(6, double(visit.head_cm)).bind(7, double(visit.chest_cm));
    put->bind(8, visit.age_years).bind(9, visit.age_months).bind(10, pack_shown(visit.rows)).bind(11, visit.reference);
    return put->step() == SQLITE_DONE ? SQLITE_OK : put->code();
}

namespace {

// Steps a lookup of one child's day: true on its row; false when there is
// none (`code` SQLITE_OK) or the read failed (`code` says why).
bool found_on(Statement& find, std::int64_t child_id, const std::string& date, int& code) {
    find.bind(1, child_id).bind(2, date);
    code = find.step();
    const bool found = code == SQLITE_ROW;
    if (found || code == SQLITE_DONE) code = SQLITE_OK;
    return found;
}

}  // namespace

std::optional<Visit> RecordsStore::visit_on(std::int64_t child_id, const std::string& date, int& code) {
    const Lent find = lend(&Prepared::visit_on);
    if (!found_on(*find, child_id, date, code)) return std::nullopt;
    return visit_from(*find);
}

std::optional<Visit> RecordsStore::measures_on(std::int64_t child_id, const std::string& date, int& code) {
    const Lent find = lend(&Prepared::measures_on);
    if (!found_on(*find, child_id, date, code)) return std::nullopt;
    // Fields other than the id, the date and the measures stay at Visit's defaults.
    Visit v;
    v.id = find->integer(0);
    v.date = find->text(1);
    v.weight_kg = to_single(find->real(2)), v.height_cm = to_single(find->real(3));
    v.sitting_height_cm = to_single(find->real(4)), v.head_cm = to_single(find->real(5));
    v.chest_cm = to_single(find->real(6));
    return v;
}

SaveResult RecordsStore::save(const ChildKey& child, const Visit& visit, bool replace, Status& status) {
    status = {};
    // BEGIN IMMEDIATE takes the write lock at once, so no other connection can add the same day
    // between the check and the write.
    if (const int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); code != SQLITE_OK) {
        status = fail(code, "保存");
        return SaveResult::failed;
    }
    const auto rollback = [&](int code) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        status = fail(code, "保存");
        return SaveResult::failed;
    };
    std::int64_t child_id = 0;
    bool added = false;
    if (const int code = add_child(child, child_id, added); code != SQLITE_OK) return rollback(code);
    {
        int code = SQLITE_OK;
        const bool exists = visit_on(child_id, visit.date, code).has_value();
        if (code != SQLITE_OK) return rollback(code);
        // Declining also rolls back a child inserted above, leaving the file as it was.
        if (exists && !replace) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return SaveResult::same_day_exists;
        }
    }
    if (const int code = put_visit(child_id, visit); code != SQLITE_OK) return rollback(code);
    if (const int code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); code != SQLITE_OK)
        return rollback(code);
    return SaveResult::saved;
}

SaveResult RecordsStore::replace_visit(std::int64_t visit_id, const Visit& visit, Status& status) {
    status = {};
    if (const int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); code != SQLITE_OK) {
        status = fail(code, "修改");
        return SaveResult::failed;
    }
    const auto rollback = [&](int code) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        status = fail(code, "修改");
        return SaveResult::failed;
    };
    {
        // Looks for another visit of the same child already on the new date, leaving out the visit
        // itself, so keeping the date is allowed. Moving visit 7 to a day that visit 9 of that
        // child already has returns same_day_exists with nothing written.
        Statement other(db_, R"(SELECT o.id FROM visits v JOIN visits o ON o.child_id = v.child_id
                                WHERE v.id = ?1 AND o.visit_date = ?2 AND o.id <> v.id)");
        other.bind(1, visit_id).bind(2, visit.date);
        const int code = other.step();
        if (code == SQLITE_ROW) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return SaveResult::same_day_exists;
        }
        if (code != SQLITE_DONE) return rollback(code);
    }
    {
        Statement put(db_, R"(UPDATE visits SET visit_date = ?2, weight_kg = ?3, height_cm = ?4, sitting_height_cm = ?5,
                                                head_cm = ?6, chest_cm = ?7, age_years = ?8, age_months = ?9, shown = ?10,
                                                saved_at = strftime('%Y-%m-%dT%H:%M:%SZ', 'now'), reference = ?11
                              WHERE id = ?1)");
        put.bind(1, visit_id).bind(2, visit.date).bind(3, double(visit.weight_kg)).bind(4, double(visit.height_cm));
        put.bind(5, double(visit.sitting_height_cm)).bind(6, double(visit.head_cm)).bind(7, double(visit.chest_cm));
        put.bind(8, visit.age_years).bind(9, visit.age_months).bind(10, pack_shown(visit.rows)).bind(11, visit.reference);
        if (put.step() != SQLITE_DONE) return rollback(put.code());
        // An id that names no visit passes the check above, because the join finds nothing, and
        // then updates no row; that case is caught here.
        if (sqlite3_changes(db_) != 1) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            status.fault = Fault::io;
            status.message = "要修改的这次记录已不在" + described(path_) + "中（可能已被删除）。";
            return SaveResult::failed;
        }
    }
    if (const int code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); code != SQLITE_OK) return rollback(code);
    return SaveResult::saved;
}

std::vector<ChildSummary> RecordsStore::children(Status& status) {
    status = {};
    std::vector<ChildSummary> out;
    // The LEFT JOIN keeps children with no visits, with a count of 0 and '' as the last date. Ties
    // on name and birth are ordered by id.
    Statement list(db_, R"(SELECT c.id, c.name, c.sex, c.birth_year, c.birth_month, c.birth_day,
                                  count(v.id), coalesce(max(v.visit_date), ''),
                                  c.gestation_days, c.father_cm, c.mother_cm
                           FROM children c LEFT JOIN visits v ON v.child_id = c.id
                           GROUP BY c.id ORDER BY c.name, c.birth_year, c.birth_month, c.birth_day, c.id)");
    while (list.step() == SQLITE_ROW)
        out.push_back({list.integer(0), {list.text(1), list.text(2), list.real(3), list.real(4), list.real(5)},
                       static_cast<int>(list.integer(6)), list.text(7), details_from(list, 8)});
    // On a read error, the rows read so far are still returned along with the failure status.
    if (list.code() != SQLITE_DONE) status = fail(list.code(), "读取");
    return out;
}

// Returns the raw step code: SQLITE_ROW with id set, SQLITE_DONE when there is no such child, and
// any other code for an error.
int RecordsStore::child_id(const ChildKey& child, std::int64_t& id) {
    const Lent find = lend(&Prepared::child_id);
    find->bind(1, child.name).bind(2, child.sex).bind(3, child.birth_year).bind(4, child.birth_month).bind(5, child.birth_day);
    const int code = find->step();
    if (code == SQLITE_ROW) id = find->integer(0);
    return code;
}

std::optional<std::int64_t> RecordsStore::find_child(const ChildKey& child, Status& status) {
    status = {};
    std::int64_t id = 0;
    const int code = child_id(child, id);
    if (code == SQLITE_ROW) return id;
    if (code != SQLITE_DONE) status = fail(code, "读取");
    return std::nullopt;
}

std::vector<Visit> RecordsStore::visits(std::int64_t child_id, Status& status) {
    status = {};
    std::vector<Visit> out;
    Statement list(db_, "SELECT " TOVRENAL_VISIT_COLUMNS " FROM visits WHERE child_id = ?1 ORDER BY visit_date, id");
    list.bind(1, child_id);
    while (list.step() == SQLITE_ROW) out.push_back(visit_from(list));
    if (list.code() != SQLITE_DONE) status = fail(list.code(), "读取");
    return out;
}

ChildDetails RecordsStore::details(std::int64_t child_id, Status& status) {
    status = {};
    Statement read(db_, "SELECT gestation_days, father_cm, mother_cm FROM children WHERE id = ?1");
    read.bind(1, child_id);
    const int code = read.step();
    if (code == SQLITE_ROW) return details_from(read, 0);
    if (code != SQLITE_DONE) status = fail(code, "读取");
    // An id with no child gives empty details and a clear status, the same as a child whose
    // details are all unknown.
    return {};
}

bool RecordsStore::save_details(std::int64_t child_id, const ChildDetails& details, Status& status) {
    status = {};
    // Details are checked before anything is written. The refusal's own reason comes first,
    // followed by the sentence saying nothing was saved.
    if (const auto why = details_refused(details)) {
        status.fault = Fault::refused;
        status.message = *why + "儿童资料没有保存。";
        return false;
    }
    std::optional<std::int64_t> days;
    // Stored as one count of days, which details_from divides by 7 back into weeks and days.
    if (details.gestation) days = details.gestation->total_days();
    Statement put(db_, "UPDATE children SET gestation_days = ?2, father_cm = ?3, mother_cm = ?4 WHERE id = ?1");
    put.bind(1, child_id).bind(2, days).bind(3, details.father_cm).bind(4, details.mother_cm);
    if (put.step() != SQLITE_DONE) {
        status = fail(put.code(), "保存");
        return false;
    }
    // No row changed means the id names no child.
    if (sqlite3_changes(db_) != 1) {
        status.fault = Fault::io;
        status.message = "这名儿童已不在" + described(path_) + "中（可能已被删除）。";
        return false;
    }
    return true;
}

bool RecordsStore::delete_visit(std::int64_t visit_id, Status& status) {
    status = {};
    Statement remove(db_, "DELETE FROM visits WHERE id = ?1");
    remove.bind(1, visit_id);
    // An id that names no visit still reaches SQLITE_DONE, so deleting a visit that is already
    // gone reports success; delete_child behaves the same way.
    if (remove.step() != SQLITE_DONE) {
        status = fail(remove.code(), "删除");
        return false;
    }
    return true;
}

bool RecordsStore::delete_child(std::int64_t child_id, Status& status) {
    status = {};
    // The visits go with the child through the foreign key, in one statement
    // and so in one transaction.
    Statement remove(db_, "DELETE FROM children WHERE id = ?1");
    remove.bind(1, child_id);
    if (remove.step() != SQLITE_DONE) {
        status = fail(remove.code(), "删除");
        return false;
    }
    return true;
}

void RecordsStore::limit_pages_for_test(int pages) {
    sqlite3_exec(db_, ("PRAGMA max_page_count = " + std::to_string(pages)).c_str(), nullptr, nullptr, nullptr);
}

// Grades each child's visits with the given set and method through history_table and writes one
// CSV line per history row, each ending in CRLF. The header and the rows must add columns in the
// same order.
std::string visits_csv(const std::vector<ChildVisits>& children, ReferenceSet set, GradingMethod method) {
    std::string out = "\xEF\xBB\xBF";
    const auto field = [&](const std::string& s) { append_csv_text(out, s); };
    // Drops a single leading space from an age text, if it has one.
    const auto trim = [](std::string s) { return !s.empty() && s.front() == ' ' ? s.substr(1) : s; };
    const auto number = [&](double v) {
        char text[32];
        // Seven significant digits: a weight of 12.5 prints as 12.5, and 1234567.8 would print as
        // 1234568.
        std::snprintf(text, sizeof text, "%.7g", v);
        return std::string(text);
    };
    out += "姓名,性别,出生日期,测量日期,年龄（岁）,年龄（月）,体重(kg),身高(cm),坐高(cm),头围(cm),胸围(cm),"
           "身高评价,体重评价,坐高评价,胸围评价,头围评价,按身高之体重评价,参考标准";
    // Two columns for each graded row, z then percentile, in the same order as the grade columns.
    for (const char* row : {"身高", "体重", "坐高", "胸围", "头围", "按身高之体重"})
        out += std::string(",") + row + "z值," + row + "百分位";
    // A set graded as its standard grades adds where each value lies among
    // the printed percentiles and the child's nutritional status.
    const bool printed = reference_set_info(set).printed();
    if (printed) {
        for (const char* row : {"身高", "体重", "坐高", "胸围", "头围", "按身高之体重"})
            out += std::string(",") + row + "百分位区间";
        out += ",营养状况";
    }
    // The detail columns appear on all rows as soon as one child has details; children without any
    // get empty cells.
    const bool with_details =
        std::any_of(children.begin(), children.end(), [](const ChildVisits& c) { return !c.details.empty(); });
    if (with_details) out += ",出生孕周,父亲身高(cm),母亲身高(cm),评价年龄";
    out += "\r\n";
    // One ProgramState with all tables filled is reused for every child's history.
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    for (const ChildVisits& c : children) {
        const std::string birth = birth_date_text(c.child);
        std::string details;
        if (with_details) {
            // Built once per child, since it is the same on each of that child's rows.
            details += ',' + (c.details.gestation ? gestation_text(*c.details.gestation) : "");
            for (const auto& cm : {c.details.father_cm, c.details.mother_cm}) details += ',' + (cm ? number(*cm) : "");
        }
        // The history's own table: the grades, z and age that graded each visit.
        const HistoryTable table = history_table(c, set, method, *state);
        for (const HistoryRow& row : table.rows) {
            const Visit& v = row.seen.visit;
            const Standing& standing = row.seen.standing;
            // Name and sex go through append_csv_text; the dates, ages and numbers are appended as
            // they are.
            field(c.child.name);
            out += ',';
            field(c.child.sex);
            out += ',';
            out += birth;
            // The age columns keep the age as it was; 评价年龄 says which graded.
            out += ',' + v.date + ',' + trim(row.age_years) + ',' + trim(row.age_months);
            // Same order as the header: weight, height, sitting height, head, chest.
            for (const Single m : {v.weight_kg, v.height_cm, v.sitting_height_cm, v.head_cm, v.chest_cm})
                out += ',' + number(m);
            for (const RowTexts& r : v.rows) {
                out += ',';
                field(r.grade);
            }
            out += ',';
            field(std::string(reference_set_info(set).name));
            for (const RowStanding& r : standing.rows) {
                out += ',';
                out += figure_text(r.z_shown);
                // The comma is written even when no percentile follows, so the later columns stay
                // aligned.
                out += ',';
                // The percentile is given exactly when the z is.
                if (r.z && r.z_shown) out += rounded_text(percentile_of(*r.z), 1);
            }
            if (printed) {
                for (const RowStanding& r : standing.rows) {
                    out += ',';
                    field(std::string(printed_percentile_span(r.percentiles_reached)));
                }
                out += ',';
                field(nutrition_words(standing));
            }
            if (with_details) out += details + ',' + graded_age_text(row);
            out += "\r\n";
        }
    }
    return out;
}

}  // namespace tovrenal::records
