#include "records/backup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>

#include "core/iso_date.h"
#include "core/system_error_text.h"
#include "records/atomic_file.h"
#include "records/details_rules.h"
#include "records/merge_words.h"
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

// How far the progress bar is when the file is read and when the questions
// are asked; the writing takes the rest.
constexpr int kReadDone = 400;
constexpr int kAskedDone = 500;
constexpr int kDone = 1000;
constexpr std::size_t kVisitsBetweenReports = 1024;

bool same_measures(const Visit& a, const Visit& b) {
    return a.weight_kg == b.weight_kg && a.height_cm == b.height_cm && a.sitting_height_cm == b.sitting_height_cm &&
           a.head_cm == b.head_cm && a.chest_cm == b.chest_cm;
}

Status cancelled() {
    Status s;
    s.fault = Fault::cancelled;
    s.message = merge_cancelled_sentence();
    return s;
}

// merge_records without the guard against running out of memory.
bool merge_unguarded(RecordsStore& store, const std::string& source,
                     const std::function<Choice(const MergeConflict&)>& choose, const CivilDate& today,
                     MergeReport& report, Status& status, const MergeControl& control, const MergeLimits& limits) {
    MergeSource from;
    if (!read_merge_source(source, today, limits, control, kReadDone, from, status)) return false;
    report.refused = from.refused;
    report.details_differed_in_file = from.details_differed;
    // A file with nothing usable changes nothing, and needs no copy first.
    if (from.children.empty()) return true;

    // The questions first, with no lock held while the parent thinks. A
    // conflict's "theirs" holds the file's date and measures.
    std::unordered_map<std::size_t, bool> take_theirs;  // by the visit's place in from.visits
    {
        std::vector<std::optional<std::int64_t>> known(from.children.size());
        std::vector<bool> looked(from.children.size());
        std::optional<bool> for_all;
        for (std::size_t i = 0; i < from.visits.size(); ++i) {
            if (i % kVisitsBetweenReports == 0) {
                if (control.cancelled()) {
                    status = cancelled();
                    return false;
                }
                control.report(kReadDone + int(i * (kAskedDone - kReadDone) / from.visits.size()));
            }
            const SourceVisit& s = from.visits[i];
            const ChildKey& child = from.children[s.child];
            if (!looked[s.child]) {
                known[s.child] = store.find_child(child, status);
                looked[s.child] = true;
                if (!status) return false;
            }
            if (!known[s.child]) continue;
            const Visit theirs = measured_visit(s);
            int code = SQLITE_OK;
            const auto mine = store.visit_on(*known[s.child], theirs.date, code);
            if (code != SQLITE_OK) {
                status = store.failure(code, "读取");
                return false;
            }
            if (!mine || same_measures(*mine, theirs)) continue;
            bool taken = false;
            if (for_all) {
                taken = *for_all;
            } else {
                switch (choose({child, *mine, theirs})) {
                    case Choice::keep_mine: taken = false; break;
                    case Choice::take_theirs: taken = true; break;
                    case Choice::keep_mine_for_all: taken = false, for_all = false; break;
                    case Choice::take_theirs_for_all: taken = true, for_all = true; break;
                }
            }
            take_theirs[i] = taken;
        }
    }
    if (control.cancelled()) {
        status = cancelled();
        return false;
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

    // Then the whole merge in one transaction: a kill, a failure or a
    // cancel leaves the records as they were, or they are fully merged.
    sqlite3* db = store.database();
    if (const int code = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); code != SQLITE_OK) {
        status = store.failure(code, "合并");
        return false;
    }
    const auto rollback = [&](const Status& why) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        status = why;
        const std::string backup = report.backup;
        report = {};
        report.backup = backup;
        return false;
    };
    std::vector<std::int64_t> ids(from.children.size());
    for (std::size_t c = 0; c < from.children.size(); ++c) {
        if (control.cancelled()) return rollback(cancelled());
        bool added = false;
        if (const int code = store.add_child(from.children[c], ids[c], added); code != SQLITE_OK)
            return rollback(store.failure(code, "合并"));
        if (added) ++report.children_added;
        // The file's details, checked as it was read, fill what is empty here.
        const ChildDetails& theirs = from.details[c];
        if (theirs.empty()) continue;
        Status read;
        const ChildDetails mine = added ? ChildDetails{} : store.details(ids[c], read);
        if (!read) return rollback(read);
        ChildDetails merged = mine;
        if (fill_empty_details(merged, theirs)) ++report.details_differed;
        if (merged == mine) continue;
        if (Status saved; !store.save_details(ids[c], merged, saved)) return rollback(saved);
        ++report.details_filled;
    }
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    for (std::size_t i = 0; i < from.visits.size(); ++i) {
        if (control.cancelled()) return rollback(cancelled());
        if (i % kVisitsBetweenReports == 0)
            control.report(kAskedDone + int(i * (kDone - kAskedDone) / from.visits.size()));
        const SourceVisit& s = from.visits[i];
        const std::int64_t id = ids[s.child];
        Visit theirs = measured_visit(s);
        int code = SQLITE_OK;
        const auto mine = store.visit_on(id, theirs.date, code);
        if (code != SQLITE_OK) return rollback(store.failure(code, "合并"));
        if (mine && same_measures(*mine, theirs)) {
            ++report.visits_same;
            continue;
        }
        if (mine) {
            // Asked above; a visit saved since by another copy of the program is kept.
            const auto it = take_theirs.find(i);
            if (it == take_theirs.end() || !it->second) {
                ++report.conflicts_kept;
                continue;
            }
            ++report.conflicts_replaced;
        } else {
            ++report.visits_added;
        }
        // Graded again from its measures, as a run on its date.
        CivilDate on;
        restore(from.children[s.child], theirs, state->record, on);
        evaluate_run(*state, on);
        theirs = visit_of(*state, on);
        if (const int put = store.put_visit(id, theirs); put != SQLITE_OK) return rollback(store.failure(put, "合并"));
    }
    if (control.cancelled()) return rollback(cancelled());
    if (const int code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); code != SQLITE_OK)
        return rollback(store.failure(code, "合并"));
    control.report(kDone);
    return true;
}

}  // namespace

bool merge_records(RecordsStore& store, const std::string& source,
                   const std::function<Choice(const MergeConflict&)>& choose, const CivilDate& today,
                   MergeReport& report, Status& status, const MergeControl& control, const MergeLimits& limits) {
    status = {};
    report = {};
    try {
        return merge_unguarded(store, source, choose, today, report, status, control, limits);
    } catch (const std::bad_alloc&) {
        // Whatever the file held, running out of memory is a message, never an abort.
        if (sqlite3_get_autocommit(store.database()) == 0)
            sqlite3_exec(store.database(), "ROLLBACK", nullptr, nullptr, nullptr);
        const std::string backup = report.backup;
        report = {};
        report.backup = backup;
        status.fault = Fault::io;
        status.message = "内存不足，无法合并文件 " + source + "。当前档案没有被改动。";
        return false;
    }
}

}  // namespace tovrenal::records
