#include "records/backup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>

#include "core/iso_date.h"
#include "core/system_error_text.h"
#include "records/atomic_file.h"
#include "records/sqlite_statement.h"

namespace tovrenal::records {
namespace {

Status file_failure(const std::string& path, int error, const char* doing) {
    Status s;
    s.fault = fault_of_error(error);
    s.message = "无法写入备份 " + path + "：" + system_error_text(error) + "（" + doing + "）";
    return s;
}

Status copy_failure(const std::string& path, int code, const char* doing) {
    Status s;
    s.fault = (code & 0xFF) == SQLITE_FULL ? Fault::disk_full : (code & 0xFF) == SQLITE_READONLY ? Fault::read_only : Fault::io;
    s.message = "无法写入备份 " + path + "（" + doing + "，错误代码 " + std::to_string(code) + "）";
    return s;
}

struct Database {
    sqlite3* db = nullptr;
    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() { close(); }
    void close() {
        sqlite3_close_v2(db);
        db = nullptr;
    }
};

std::string uri_of(const std::string& path) {
    // A file: URI, so the file can be opened immutable: nothing is written
    // beside it, not even a log.
    std::string uri = "file:";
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

std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

// records-YYYY-MM-DD.sqlite (daily) or records-YYYY-MM.sqlite (monthly).
bool is_copy(const std::string& name, std::size_t date_length) {
    const std::string prefix = "records-", suffix = ".sqlite";
    if (name.size() != prefix.size() + date_length + suffix.size()) return false;
    if (name.rfind(prefix, 0) != 0 || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
    for (std::size_t i = 0; i < date_length; ++i) {
        const char c = name[prefix.size() + i];
        if (i == 4 || i == 7 ? c != '-' : (c < '0' || c > '9')) return false;
    }
    return true;
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

Status backup_to_file(RecordsStore& store, const std::string& path) {
    const std::string folder = folder_of(path);
    const TemporaryFile file = create_temporary_beside(path);  // mode 0600
    if (file.fd < 0) return file_failure(path, errno, "创建");
    ::close(file.fd);
    const std::string& temporary = file.name;
    const auto discard = [&] {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((temporary + suffix).c_str());
    };
    {
        Database copy;
        int code = sqlite3_open_v2(temporary.c_str(), &copy.db, SQLITE_OPEN_READWRITE, nullptr);
        if (code == SQLITE_OK) {
            // One step under one read transaction: a consistent copy, and in
            // write-ahead mode no writer waits for it.
            sqlite3_backup* backup = sqlite3_backup_init(copy.db, "main", store.database(), "main");
            if (backup == nullptr) {
                code = sqlite3_errcode(copy.db);
            } else {
                code = sqlite3_backup_step(backup, -1);
                const int finished = sqlite3_backup_finish(backup);
                code = code == SQLITE_DONE ? finished : code;
            }
        }
        if (code == SQLITE_OK) code = sqlite3_exec(copy.db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        if (code == SQLITE_OK) {
            // A copy stands alone (no log beside it) and is checked whole.
            Statement check(copy.db, "PRAGMA integrity_check");
            if (check.step() != SQLITE_ROW || check.text(0) != "ok") code = check.code() == SQLITE_ROW ? SQLITE_CORRUPT : check.code();
        }
        if (code != SQLITE_OK) {
            const Status failed = copy_failure(path, code, "复制");
            copy.close();
            discard();
            return failed;
        }
    }
    if (const int file = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC); file >= 0) {
        const bool synced = ::fsync(file) == 0;
        const int error = errno;
        ::close(file);
        if (!synced) {
            discard();
            return file_failure(path, error, "写入");
        }
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        discard();
        return file_failure(path, error, "改名");
    }
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

std::string backups_folder(const std::string& records_path) { return folder_of(records_path) + "/backups"; }

AutoBackup auto_backup(RecordsStore& store, const CivilDate& today, Status& status) {
    status = {};
    AutoBackup done;
    const std::string folder = backups_folder(store.path());
    const std::string day = iso_date(today);
    const std::string daily = folder + "/records-" + day + ".sqlite";
    const std::string monthly = folder + "/records-" + day.substr(0, 7) + ".sqlite";
    if (exists(daily) && exists(monthly)) return done;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        status = file_failure(folder, errno, "创建文件夹");
        return done;
    }
    for (const std::string& copy : {daily, monthly}) {
        if (exists(copy)) continue;
        status = backup_to_file(store, copy);
        if (!status) return done;
        done.made = true;
    }
    // Only now, with the new copies whole and checked, do the oldest go.
    std::vector<std::string> days, months;
    for (const std::string& name : files_in(folder)) {
        if (is_copy(name, 10)) days.push_back(name);
        if (is_copy(name, 7)) months.push_back(name);
    }
    for (auto* list : {&days, &months}) {
        std::sort(list->begin(), list->end());  // YYYY-MM(-DD) sorts as dates do
        const std::size_t keep = list == &days ? kDailyBackupsKept : kMonthlyBackupsKept;
        for (std::size_t i = 0; i + keep < list->size(); ++i) {
            const std::string old = folder + "/" + (*list)[i];
            if (::unlink(old.c_str()) == 0) done.removed.push_back(old);
        }
    }
    return done;
}

namespace {

struct SourceVisit {
    ChildKey child;
    Visit visit;  // measures and date only
};

// Reads every child and visit of the records file at `source`, opened
// immutable; false with `status` saying why when it is no records file of a
// version this program reads.
bool read_source(const std::string& source, std::vector<ChildKey>& children, std::vector<SourceVisit>& visits,
                 Status& status) {
    const auto not_records = [&](const std::string& why) {
        status.fault = Fault::not_records;
        status.message = "文件 " + source + " " + why + "当前档案没有被改动。";
        return false;
    };
    struct stat info {};
    if (::stat(source.c_str(), &info) != 0) return not_records("无法打开（" + system_error_text(errno) + "）。");
    if (!S_ISREG(info.st_mode) || info.st_size == 0) return not_records("不是档案文件。");
    Database db;
    if (sqlite3_open_v2(uri_of(source).c_str(), &db.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
        return not_records("无法打开。");
    int version = -1;
    {
        Statement read(db.db, "PRAGMA user_version");
        if (read.step() != SQLITE_ROW) return not_records("不是档案文件，或已损坏。");
        version = static_cast<int>(read.integer(0));
    }
    {
        Statement check(db.db, "PRAGMA quick_check");
        if (check.step() != SQLITE_ROW || check.text(0) != "ok") return not_records("已损坏。");
    }
    if (version > kSchemaVersion) {
        status.fault = Fault::newer_schema;
        status.message = "文件 " + source + " 由更新版本的程序写成（版本 " + std::to_string(version) +
                         "），本程序不能读取它。当前档案没有被改动。";
        return false;
    }
    if (version < 1) return not_records("不是本程序的档案文件。");
    // Versions 1 and 2 share these columns.
    {
        Statement list(db.db, "SELECT name, sex, birth_year, birth_month, birth_day FROM children ORDER BY id");
        while (list.step() == SQLITE_ROW)
            children.push_back({list.text(0), list.text(1), list.real(2), list.real(3), list.real(4)});
        if (list.code() != SQLITE_DONE) return not_records("不是本程序的档案文件，或已损坏。");
    }
    Statement list(db.db, R"(SELECT c.name, c.sex, c.birth_year, c.birth_month, c.birth_day, v.visit_date,
                                    v.weight_kg, v.height_cm, v.sitting_height_cm, v.head_cm, v.chest_cm
                             FROM visits v JOIN children c ON c.id = v.child_id ORDER BY c.id, v.visit_date)");
    while (list.step() == SQLITE_ROW) {
        SourceVisit s;
        s.child = {list.text(0), list.text(1), list.real(2), list.real(3), list.real(4)};
        s.visit.date = list.text(5);
        s.visit.weight_kg = to_single(list.real(6)), s.visit.height_cm = to_single(list.real(7));
        s.visit.sitting_height_cm = to_single(list.real(8)), s.visit.head_cm = to_single(list.real(9));
        s.visit.chest_cm = to_single(list.real(10));
        visits.push_back(std::move(s));
    }
    if (list.code() != SQLITE_DONE) return not_records("不是本程序的档案文件，或已损坏。");
    return true;
}

bool same_measures(const Visit& a, const Visit& b) {
    return a.weight_kg == b.weight_kg && a.height_cm == b.height_cm && a.sitting_height_cm == b.sitting_height_cm &&
           a.head_cm == b.head_cm && a.chest_cm == b.chest_cm;
}

std::string key_of(const ChildKey& c, const std::string& date) {
    return c.name + '\x1F' + c.sex + '\x1F' + std::to_string(c.birth_year) + '\x1F' + std::to_string(c.birth_month) +
           '\x1F' + std::to_string(c.birth_day) + '\x1F' + date;
}

}  // namespace

bool merge_records(RecordsStore& store, const std::string& source,
                   const std::function<Choice(const MergeConflict&)>& choose, const CivilDate& today,
                   MergeReport& report, Status& status) {
    status = {};
    report = {};
    std::vector<ChildKey> children;
    std::vector<SourceVisit> visits;
    if (!read_source(source, children, visits, status)) return false;

    // Each visit graded again from its measures, as a run on its date.
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    std::erase_if(visits, [&](SourceVisit& s) {
        ChildRecord record;
        CivilDate on;
        if (!restore(s.child, s.visit, record, on)) return true;  // no date: nothing to keep
        state->record = record;
        evaluate_run(*state, on);
        s.visit = visit_of(*state, on);
        return false;
    });

    // The questions first, with no lock held while the parent thinks.
    std::map<std::string, bool> take_theirs;
    {
        std::optional<bool> for_all;
        for (const SourceVisit& s : visits) {
            int code = SQLITE_OK;
            std::int64_t id = 0;
            Statement find(store.database(), R"(SELECT id FROM children WHERE name = ?1 AND sex = ?2 AND birth_year = ?3
                                                AND birth_month = ?4 AND birth_day = ?5)");
            find.bind(1, s.child.name).bind(2, s.child.sex).bind(3, s.child.birth_year);
            find.bind(4, s.child.birth_month).bind(5, s.child.birth_day);
            code = find.step();
            if (code == SQLITE_DONE) continue;
            if (code != SQLITE_ROW) {
                status = store.failure(code, "读取");
                return false;
            }
            id = find.integer(0);
            const auto mine = store.visit_on(id, s.visit.date, code);
            if (code != SQLITE_OK) {
                status = store.failure(code, "读取");
                return false;
            }
            if (!mine || same_measures(*mine, s.visit)) continue;
            bool theirs = false;
            if (for_all) {
                theirs = *for_all;
            } else {
                switch (choose({s.child, *mine, s.visit})) {
                    case Choice::keep_mine: theirs = false; break;
                    case Choice::take_theirs: theirs = true; break;
                    case Choice::keep_mine_for_all: theirs = false, for_all = false; break;
                    case Choice::take_theirs_for_all: theirs = true, for_all = true; break;
                }
            }
            take_theirs[key_of(s.child, s.visit.date)] = theirs;
        }
    }

    // A copy of the current records before anything changes.
    const std::string folder = backups_folder(store.path());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        status = file_failure(folder, errno, "创建文件夹");
        return false;
    }
    for (int n = 1;; ++n) {
        report.backup = folder + "/before-merge-" + iso_date(today) + "-" + std::to_string(n) + ".sqlite";
        if (!exists(report.backup)) break;
    }
    status = backup_to_file(store, report.backup);
    if (!status) return false;

    // Then the whole merge in one transaction: a kill leaves the records as
    // they were or fully merged.
    sqlite3* db = store.database();
    if (const int code = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); code != SQLITE_OK) {
        status = store.failure(code, "合并");
        return false;
    }
    const auto rollback = [&](int code) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        status = store.failure(code, "合并");
        const std::string backup = report.backup;
        report = {};
        report.backup = backup;
        return false;
    };
    std::map<std::string, std::int64_t> ids;
    const auto id_of = [&](const ChildKey& c, std::int64_t& id) {
        const std::string k = key_of(c, "");
        if (const auto it = ids.find(k); it != ids.end()) {
            id = it->second;
            return SQLITE_OK;
        }
        bool added = false;
        const int code = store.add_child(c, id, added);
        if (code == SQLITE_OK) {
            ids[k] = id;
            if (added) ++report.children_added;
        }
        return code;
    };
    for (const ChildKey& c : children) {
        std::int64_t id = 0;
        if (const int code = id_of(c, id); code != SQLITE_OK) return rollback(code);
    }
    for (const SourceVisit& s : visits) {
        std::int64_t id = 0;
        if (const int code = id_of(s.child, id); code != SQLITE_OK) return rollback(code);
        int code = SQLITE_OK;
        const auto mine = store.visit_on(id, s.visit.date, code);
        if (code != SQLITE_OK) return rollback(code);
        if (mine && same_measures(*mine, s.visit)) {
            ++report.visits_same;
            continue;
        }
        if (mine) {
            // Asked above; a visit saved since by another copy of the program is kept.
            const auto it = take_theirs.find(key_of(s.child, s.visit.date));
            if (it == take_theirs.end() || !it->second) {
                ++report.conflicts_kept;
                continue;
            }
            ++report.conflicts_replaced;
        } else {
            ++report.visits_added;
        }
        if (const int put = store.put_visit(id, s.visit); put != SQLITE_OK) return rollback(put);
    }
    if (const int code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); code != SQLITE_OK) return rollback(code);
    return true;
}

}  // namespace tovrenal::records
