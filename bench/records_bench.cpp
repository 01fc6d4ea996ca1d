// The children's records on this machine's disk: one save with its flush,
// the list of 1,000 children, the history of a child with 1,000 visits, and
// merging the largest file the program accepts (1,000,000 visits).
// Children vary as real ones do; every save goes to disk (synchronous=FULL).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include "records/backup.h"
#include "records/records_store.h"
#include "records/visit_texts.h"

namespace {

using namespace tovrenal;
namespace fs = std::filesystem;

// A scratch directory named after the process id, made on construction and removed with all its
// contents on destruction, so every Folder made in one process names the same directory.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("tovrenal-bench-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
    // The full path of a file inside the folder, as the string the store and SQLite calls take.
    [[nodiscard]] std::string file(const char* name) const { return (path / name).string(); }
};

// A visit of a run on a varied child: boy or girl, any age under seven.
struct Runs {
    // One program state is shared by every call to next, and its tables are filled once in the
    // constructor, before any run is graded.
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    // The fixed seed makes every run of the benchmark draw the same children.
    std::mt19937 random{11};
    Runs() { fill_all_tables(state->tables); }
    // Name, sex and birth date depend on the child number alone, while age and measures are drawn
    // fresh on each call. Child 7 is a girl born 8/8/2017. The shared record is overwritten, so
    // the returned pair must be taken before the next call.
    std::pair<records::ChildKey, records::Visit> next(int child, int day_of_year) {
        // Age in months from 0 to 83, so every age under seven.
        std::uniform_int_distribution<int> months(0, 83);
        std::normal_distribution<float> spread(0.0F, 1.0F);
        ChildRecord& r = state->record;
        const int age = months(random);
        r.child_name = "孩子" + std::to_string(child);
        r.child_sex = child % 2 == 0 ? kBoy : kGirl;
        r.birth_year = static_cast<float>(2017 + child % 7), r.birth_month = static_cast<float>(1 + child % 12);
        r.birth_day = static_cast<float>(1 + child % 28);
        const float years = static_cast<float>(age) / 12.0F;
        // Example: 48 months gives 4 years, and 50 + 50 × 2 = 150 cm before the noise is added.
        r.height_cm = 50.0F + 50.0F * std::sqrt(years) + 3.0F * spread(random);
        r.weight_kg = 3.3F + 2.6F * years + spread(random);
        r.sitting_height_cm = r.height_cm * 0.56F, r.head_cm = 46, r.chest_cm = 48;
        // A made-up calendar of twelve 28-day months, 336 days a year, so each day number gives
        // its own date. Day 999 is 20/12/2026.
        const CivilDate on{1 + day_of_year % 28, 1 + (day_of_year / 28) % 12, 2024 + day_of_year / 336};
        // Grading must follow the filled record, since the visit below is built from the graded
        // state.
        evaluate_run(*state, on);
        return {records::child_of(r), records::visit_of(*state, on)};
    }
};

// The status is dropped, so a failed create shows only in what the returned store does.
std::unique_ptr<records::RecordsStore> open(const std::string& path) {
    records::Status status;
    return records::RecordsStore::open(path, records::RecordsStore::Mode::create, status);
}

// With 200 iterations, n runs from 0 to 199, so 200 different children are each saved once on day
// 0. Drawing and grading the run is kept out of the timed part.
void BM_SaveOneVisitToDisk(benchmark::State& state) {
    Folder folder;
    auto store = open(folder.file("records.sqlite"));
    Runs runs;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto [child, visit] = runs.next(n % 200, n / 200);
        ++n;
        state.ResumeTiming();
        records::Status status;
        // Any result other than saved marks the whole benchmark as failed.
        if (store->save(child, visit, true, status) != records::SaveResult::saved) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveOneVisitToDisk)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ListAThousandChildren(benchmark::State& state) {
    Folder folder;
    auto store = open(folder.file("records.sqlite"));
    Runs runs;
    // The setup saves 1,000 children with one visit each, outside the timed loop.
    for (int c = 0; c < 1000; ++c) {
        const auto [child, visit] = runs.next(c, c % 300);
        records::Status status;
        store->save(child, visit, true, status);
    }
    for (auto _ : state) {
        records::Status status;
        benchmark::DoNotOptimize(store->children(status));
    }
}
BENCHMARK(BM_ListAThousandChildren)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_HistoryOfAChildWithAThousandVisits(benchmark::State& state) {
    Folder folder;
    auto store = open(folder.file("records.sqlite"));
    Runs runs;
    records::Status status;
    // One child on 1,000 different dates gives 1,000 visits in its history.
    for (int day = 0; day < 1000; ++day) {
        const auto [child, visit] = runs.next(7, day);
        store->save(child, visit, true, status);
    }
    // Drawing child 7 again rebuilds the same name, sex and birth date, which is enough to find
    // the stored child's id.
    const auto id = *store->find_child(runs.next(7, 0).first, status);
    for (auto _ : state) benchmark::DoNotOptimize(store->visits(id, status));
}
BENCHMARK(BM_HistoryOfAChildWithAThousandVisits)->Unit(benchmark::kMillisecond)->Iterations(50);

// The largest records file a merge accepts: 100,000 children of ten visits
// each, every visit with the texts the window showed, written in one
// transaction straight through SQLite (saving a million visits one by one
// would take the benchmark hours). Made once, kept for the process.
constexpr int kLargestChildren = 100'000;
constexpr int kVisitsEach = 10;
// The date passed to every merge.
constexpr CivilDate kMergeDay{1, 12, 2026};

// The file is built by the lambda on the first call only. Later calls return that same path
// whatever folder they pass.
const std::string& largest_file(const Folder& folder) {
    static const std::string path = [&folder] {
        const std::string file = folder.file("largest.sqlite");
        auto store = open(file);
        Runs runs;
        // The shown texts are packed once from one graded run and bound to every visit.
        // SQLITE_STATIC holds because `shown` outlives every step below.
        const std::string shown = records::pack_shown(runs.next(0, 100).second.rows);
        sqlite3* db = store->database();
        // A single transaction around the million rows keeps each insert from being synced to disk
        // on its own.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* child = nullptr;
        sqlite3_stmt* visit = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO children (id, name, sex, birth_year, birth_month, birth_day) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                           -1, &child, nullptr);
        // Age, save time and reference are the same fixed text in every row.
        sqlite3_prepare_v2(db, R"(INSERT INTO visits (child_id, visit_date, weight_kg, height_cm, sitting_height_cm,
                                  head_cm, chest_cm, age_years, age_months, shown, saved_at, reference)
                                  VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ' 3', ' 2', ?8, '2026-01-01T00:00:00Z', '1995'))",
                           -1, &visit, nullptr);
        std::mt19937 random{5};
        std::normal_distribution<double> spread(0.0, 1.0);
        for (int c = 1; c <= kLargestChildren; ++c) {
            const std::string name = "孩子" + std::to_string(c);
            // Birth years run from 2019 to 2024.
            const int birth_year = 2019 + c % 6;
            sqlite3_bind_int(child, 1, c);
            sqlite3_bind_text(child, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(child, 3, c % 2 == 0 ? kBoy : kGirl, -1, SQLITE_STATIC);
            sqlite3_bind_double(child, 4, birth_year);
            sqlite3_bind_double(child, 5, 1 + c % 12);
            sqlite3_bind_double(child, 6, 1 + c % 28);
            sqlite3_step(child);
            // A reset lets the one prepared statement be bound and stepped again for the next
            // child.
            sqlite3_reset(child);
            for (int v = 0; v < kVisitsEach; ++v) {
                // A visit every two months from the first birthday after the birth year.
                const int month = 1 + (c % 12) + 2 * v;
                char date[16];
                std::snprintf(date, sizeof date, "%04d-%02d-%02d", birth_year + 1 + (month - 1) / 12, 1 + (month - 1) % 12,
                              1 + c % 28);
                // Years since birth run from 1 to 2.5 in steps of one sixth.
                const double years = 1 + (2.0 * v) / 12;
                // Multiplying by ten, rounding and dividing keeps one decimal.
                const double height = std::round((75 + 10 * years + 3 * spread(random)) * 10) / 10;
                const double weight = std::round((9 + 2.2 * years + spread(random)) * 10) / 10;
                sqlite3_bind_int(visit, 1, c);
                sqlite3_bind_text(visit, 2, date, -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(visit, 3, weight);
                sqlite3_bind_double(visit, 4, height);
                // Sitting height is 0.56 of height to one decimal: a height of 90.0 gives
                // round(504)/10 = 50.4.
                sqlite3_bind_double(visit, 5, std::round(height * 5.6) / 10);
                sqlite3_bind_double(visit, 6, 46.5);
                sqlite3_bind_double(visit, 7, 48.2);
                sqlite3_bind_text(visit, 8, shown.c_str(), -1, SQLITE_STATIC);
                sqlite3_step(visit);
                sqlite3_reset(visit);
            }
        }
        sqlite3_finalize(child);
        sqlite3_finalize(visit);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        return file;
    }();
    return path;
}

// Merging that file into records on this disk: with Arg(0) into empty
// records (every child and visit added), with Arg(1) into records that hold
// the file already (every visit read and found the same). Besides the time,
// how the progress box moves: the longest wait between two reports and the
// largest step (in thousandths) of one report.
void BM_MergeLargestFile(benchmark::State& state) {
    // Static, so the source file made on the first argument is still there for the second.
    static Folder source_folder;
    const std::string& source = largest_file(source_folder);
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        const std::string target = folder.file("records.sqlite");
        // Arg(1) copies the source, so the target already holds every visit. Arg(0) creates an
        // empty store whose handle is dropped at once, closing it before the reopen below.
        if (state.range(0) == 1) {
            std::filesystem::copy_file(source, target);
        } else {
            open(target);  // made, empty
        }
        // Reopened with existing_only, the way a merge finds records already on disk.
        auto store = [&] {
            records::Status status;
            return records::RecordsStore::open(target, records::RecordsStore::Mode::existing_only, status);
        }();
        // Each progress report appends seconds since start and the permille given, under the lock.
        std::mutex guard;
        std::vector<std::pair<double, int>> reports;
        const auto start = std::chrono::steady_clock::now();
        records::MergeControl control;
        control.progress = [&](int permille) {
            const std::chrono::duration<double> at = std::chrono::steady_clock::now() - start;
            const std::lock_guard lock(guard);
            reports.emplace_back(at.count(), permille);
        };
        state.ResumeTiming();
        records::MergeReport report;
        records::Status status;
        const bool merged = records::merge_records(
            *store, source, [](const records::MergeConflict&) { return records::Choice::keep_mine; }, kMergeDay,
            report, status, control);
        state.PauseTiming();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!merged) state.SkipWithError(status.message.c_str());
        double longest_wait = 0;
        int largest_step = 0;
        std::pair<double, int> last{0.0, 0};
        // Gaps are measured from {0, 0}, so the first report's time and value count too. Example:
        // reports (0.4 s, 100) and (1.5 s, 300) give waits of 0.4 and 1.1 and steps of 100 and
        // 200.
        for (const auto& r : reports) {
            longest_wait = std::max(longest_wait, r.first - last.first);
            largest_step = std::max(largest_step, r.second - last.second);
            last = r;
        }
        // The wait from the last report to the end of the merge counts as well. In the example,
        // ending at 2.0 s adds 0.5, so the longest wait stays 1.1.
        longest_wait = std::max(longest_wait, took.count() - last.first);
        state.counters["added"] = report.visits_added;
        state.counters["same"] = report.visits_same;
        state.counters["longest_wait_s"] = longest_wait;
        state.counters["largest_step"] = largest_step;
        // Closing the store happens while timing is paused, so it is not counted.
        store.reset();
        state.ResumeTiming();
    }
}
// One real-time iteration per argument, reported in seconds.
BENCHMARK(BM_MergeLargestFile)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
