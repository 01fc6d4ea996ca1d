// The children's records on this machine's disk: one save with its flush,
// the list of 1,000 children, the history of a child with 1,000 visits.
// Children vary as real ones do; every save goes to disk (synchronous=FULL).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>

#include "records/records_store.h"

namespace {

using namespace tovrenal;
namespace fs = std::filesystem;

struct Folder {
    fs::path path = fs::temp_directory_path() / ("tovrenal-bench-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
    [[nodiscard]] std::string file(const char* name) const { return (path / name).string(); }
};

// A visit of a run on a varied child: boy or girl, any age under seven.
struct Runs {
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    std::mt19937 random{11};
    Runs() { fill_all_tables(state->tables); }
    std::pair<records::ChildKey, records::Visit> next(int child, int day_of_year) {
        std::uniform_int_distribution<int> months(0, 83);
        std::normal_distribution<float> spread(0.0F, 1.0F);
        ChildRecord& r = state->record;
        const int age = months(random);
        r.child_name = "孩子" + std::to_string(child);
        r.child_sex = child % 2 == 0 ? kBoy : kGirl;
        r.birth_year = static_cast<float>(2017 + child % 7), r.birth_month = static_cast<float>(1 + child % 12);
        r.birth_day = static_cast<float>(1 + child % 28);
        const float years = static_cast<float>(age) / 12.0F;
        r.height_cm = 50.0F + 50.0F * std::sqrt(years) + 3.0F * spread(random);
        r.weight_kg = 3.3F + 2.6F * years + spread(random);
        r.sitting_height_cm = r.height_cm * 0.56F, r.head_cm = 46, r.chest_cm = 48;
        const CivilDate on{1 + day_of_year % 28, 1 + (day_of_year / 28) % 12, 2024 + day_of_year / 336};
        evaluate_run(*state, on);
        return {records::child_of(r), records::visit_of(*state, on)};
    }
};

std::unique_ptr<records::RecordsStore> open(const std::string& path) {
    records::Status status;
    return records::RecordsStore::open(path, records::RecordsStore::Mode::create, status);
}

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
        if (store->save(child, visit, true, status) != records::SaveResult::saved) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveOneVisitToDisk)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_ListAThousandChildren(benchmark::State& state) {
    Folder folder;
    auto store = open(folder.file("records.sqlite"));
    Runs runs;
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
    for (int day = 0; day < 1000; ++day) {
        const auto [child, visit] = runs.next(7, day);
        store->save(child, visit, true, status);
    }
    const auto id = *store->find_child(runs.next(7, 0).first, status);
    for (auto _ : state) benchmark::DoNotOptimize(store->visits(id, status));
}
BENCHMARK(BM_HistoryOfAChildWithAThousandVisits)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
