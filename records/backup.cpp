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

Status backup_to_file(RecordsStore& store, const std::string& path, const std::function<void(double share)>& copied) {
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
            // Under one read transaction: a consistent copy, and in
            // write-ahead mode no writer waits for it. In one step, or in
            // steps that say how far the copy is, the transaction held
            // around them all.
            sqlite3* source = store.database();
            const bool in_steps = static_cast<bool>(copied) && sqlite3_get_autocommit(source) != 0 &&
                                  sqlite3_exec(source, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr,
                                               nullptr) == SQLITE_OK;
            sqlite3_backup* backup = sqlite3_backup_init(copy.db, "main", source, "main");
            if (backup == nullptr) {
                code = sqlite3_errcode(copy.db);
            } else {
                constexpr int kPagesPerStep = 2048;  // 8 MiB of 4 KiB pages
                do {
                    code = sqlite3_backup_step(backup, in_steps ? kPagesPerStep : -1);
                    if (in_steps && code == SQLITE_OK) {
                        const int pages = sqlite3_backup_pagecount(backup);
                        copied(pages > 0 ? 1.0 - double(sqlite3_backup_remaining(backup)) / pages : 1.0);
                    }
                } while (in_steps && code == SQLITE_OK);
                const int finished = sqlite3_backup_finish(backup);
                code = code == SQLITE_DONE ? finished : code;
            }
            if (in_steps) sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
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

// The reading of the file ends here on the progress bar; the steps after it
// share the rest by how long each takes (MergePace).
constexpr int kReadDone = 250;
constexpr int kDone = 1000;
constexpr std::size_t kVisitsBetweenReports = 1024;

bool same_measures(const Visit& a, const Visit& b) {
    return a.weight_kg == b.weight_kg && a.height_cm == b.height_cm && a.sitting_height_cm == b.sitting_height_cm &&
           a.head_cm == b.head_cm && a.chest_cm == b.chest_cm;
}

// While a merge writes, the records' connection keeps far more pages in
// memory than a save needs: a million visits put through a small cache
// would write out and read back the same pages again and again. And the log
// is folded into the file after the commit, as a step the progress bar
// shows, not inside the commit. The store's own settings are set back when
// the merge ends, however it ends.
class MergeSettings {
public:
    explicit MergeSettings(sqlite3* db) : db_(db) {
        cache_pages_ = pragma("cache_size");
        checkpoint_pages_ = pragma("wal_autocheckpoint");
        sqlite3_exec(db_, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);  // 64 MiB
        sqlite3_wal_autocheckpoint(db_, 0);
    }
    ~MergeSettings() {
        if (cache_pages_)
            sqlite3_exec(db_, ("PRAGMA cache_size = " + std::to_string(*cache_pages_)).c_str(), nullptr, nullptr, nullptr);
        if (checkpoint_pages_) sqlite3_wal_autocheckpoint(db_, static_cast<int>(*checkpoint_pages_));
    }
    MergeSettings(const MergeSettings&) = delete;
    MergeSettings& operator=(const MergeSettings&) = delete;

private:
    std::optional<std::int64_t> pragma(const std::string& name) {
        Statement read(db_, ("PRAGMA " + name).c_str());
        if (read.step() != SQLITE_ROW) return std::nullopt;
        return read.integer(0);
    }

    sqlite3* db_;
    std::optional<std::int64_t> cache_pages_, checkpoint_pages_;
};

// Where each step of a merge after the reading ends on the progress bar,
// each step's share of what is left about its part of the time: the
// relative costs are those measured on a merge of the largest file (one
// unit about a microsecond), so the bar moves at one pace whatever the
// file and the records hold.
struct MergePace {
    int asked = 0, copied = 0, written = 0, committed = 0;
    MergePace(std::size_t visits_of_known, std::size_t visits_of_new, std::int64_t pages_here) {
        const double ask = 3.0 * double(visits_of_known);
        const double copy = 25.0 * double(pages_here);  // the copy, then its check
        const double write = 2.5 * double(visits_of_known) + 6.0 * double(visits_of_new);
        const double commit = 0.5 * double(visits_of_new);
        const double fold = 1.5 * double(visits_of_new);
        const double total = std::max(1.0, ask + copy + write + commit + fold);
        double sum = 0;
        const auto next = [&](double cost) {
            sum += cost;
            return kReadDone + static_cast<int>(sum / total * (kDone - kReadDone));
        };
        asked = next(ask), copied = next(copy), written = next(write), committed = next(commit);
    }
    // The place on the bar `done` of `of` along a step from `from` to `to`.
    static int along(int from, int to, std::size_t done, std::size_t of) {
        return from + static_cast<int>(double(to - from) * double(done) / double(std::max<std::size_t>(1, of)));
    }
};

// A read transaction begun when a lookup needs one and ended before the
// parent is asked anything, or when it goes.
class ReadTransaction {
public:
    explicit ReadTransaction(sqlite3* db) : db_(db) {}
    ~ReadTransaction() { end(); }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    int begin() {
        if (open_) return SQLITE_OK;
        const int code = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        open_ = code == SQLITE_OK;
        return code;
    }
    void end() {
        if (open_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        open_ = false;
    }

private:
    sqlite3* db_;
    bool open_ = false;
};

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
    // conflict's "theirs" holds the file's date and measures. The lookups
    // between two questions share one read transaction: each on its own
    // would take and give back the file's locks.
    std::unordered_map<std::size_t, bool> take_theirs;  // by the visit's place in from.visits
    std::optional<MergePace> pace;
    {
        ReadTransaction reading(store.database());
        if (const int code = reading.begin(); code != SQLITE_OK) {
            status = store.failure(code, "读取");
            return false;
        }
        // Which children this computer knows, and so how much each step
        // after has to do.
        std::vector<std::optional<std::int64_t>> known(from.children.size());
        for (std::size_t c = 0; c < from.children.size(); ++c) {
            known[c] = store.find_child(from.children[c], status);
            if (!status) return false;
        }
        std::size_t visits_of_known = 0;
        for (const SourceVisit& s : from.visits) visits_of_known += known[s.child].has_value();
        std::int64_t pages_here = 0;
        if (Statement count(store.database(), "PRAGMA page_count"); count.step() == SQLITE_ROW) pages_here = count.integer(0);
        pace.emplace(visits_of_known, from.visits.size() - visits_of_known, pages_here);
        std::optional<bool> for_all;
        for (std::size_t i = 0; i < from.visits.size(); ++i) {
            if (i % kVisitsBetweenReports == 0) {
                if (control.cancelled()) {
                    status = cancelled();
                    return false;
                }
                control.report(MergePace::along(kReadDone, pace->asked, i, from.visits.size()));
            }
            const SourceVisit& s = from.visits[i];
            const ChildKey& child = from.children[s.child];
            if (!known[s.child]) continue;
            if (const int code = reading.begin(); code != SQLITE_OK) {
                status = store.failure(code, "读取");
                return false;
            }
            const Visit theirs = measured_visit(s);
            int code = SQLITE_OK;
            auto mine = store.measures_on(*known[s.child], theirs.date, code);
            if (code == SQLITE_OK && mine && !same_measures(*mine, theirs))
                mine = store.visit_on(*known[s.child], theirs.date, code);  // whole, to be shown with the question
            if (code != SQLITE_OK) {
                status = store.failure(code, "读取");
                return false;
            }
            if (!mine || same_measures(*mine, theirs)) continue;
            bool taken = false;
            if (for_all) {
                taken = *for_all;
            } else {
                reading.end();  // no lock held while the parent thinks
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
    // The copy takes about the first half of its share, its check the rest.
    status = backup_to_file(store, report.backup, [&](double share) {
        control.report(pace->asked + static_cast<int>(share * (pace->copied - pace->asked) / 2));
    });
    if (!status) return false;
    control.report(pace->copied);

    // Then the whole merge in one transaction: a kill, a failure or a
    // cancel leaves the records as they were, or they are fully merged.
    sqlite3* db = store.database();
    const MergeSettings settings(db);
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
    // A child added by this merge has no visit here but those it puts, one
    // a day: its visits need no looking up.
    std::vector<bool> added_here(from.children.size());
    for (std::size_t c = 0; c < from.children.size(); ++c) {
        if (control.cancelled()) return rollback(cancelled());
        bool added = false;
        if (const int code = store.add_child(from.children[c], ids[c], added); code != SQLITE_OK)
            return rollback(store.failure(code, "合并"));
        added_here[c] = added;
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
            control.report(MergePace::along(pace->copied, pace->written, i, from.visits.size()));
        const SourceVisit& s = from.visits[i];
        const std::int64_t id = ids[s.child];
        Visit theirs = measured_visit(s);
        int code = SQLITE_OK;
        const auto mine = added_here[s.child] ? std::nullopt : store.measures_on(id, theirs.date, code);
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
    control.report(pace->written);
    if (control.cancelled()) return rollback(cancelled());
    if (const int code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); code != SQLITE_OK)
        return rollback(store.failure(code, "合并"));
    control.report(pace->committed);
    // Merged and durable: a checkpoint that cannot finish now is finished
    // by a later one, and changes nothing that was merged.
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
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
