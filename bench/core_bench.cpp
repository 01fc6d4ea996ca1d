// Speed of the assessment core. Run: cmake --build build-bench && build-bench/bench/core_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "assessment/standing.h"

#include <memory>

#include "assessment/assessment.h"
#include "core/grading.h"
#include "core/number_text.h"
#include "tests/who_reference.h"

namespace tovrenal {
namespace {

// A fixed day (day, month, year, in the order of the record's birth fields), so every iteration
// reckons the same age and timings can be compared across runs.
constexpr CivilDate kToday{10, 3, 2024};

void BM_ReckonAge(benchmark::State& state) {
    ChildRecord record;
    record.birth_day = 20, record.birth_month = 5, record.birth_year = 2021;
    for (auto _ : state) {
        benchmark::DoNotOptimize(reckon_age(record, kToday));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReckonAge);

void BM_GradeMeasure(benchmark::State& state) {
    BandValues bands{8.1F, 9.1F, 10.2F, 11.3F, 12.4F};
    float value = 11.4F;
    for (auto _ : state) {
        // Passing value and bands through DoNotOptimize on every pass stops the compiler from
        // treating them as constants and folding grade_measure out of the loop; 11.4 lies between
        // the +1 (11.3) and +2 (12.4) s.d. values.
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(bands);
        benchmark::DoNotOptimize(grade_measure(value, bands));
    }
}
BENCHMARK(BM_GradeMeasure);

void BM_NumberText(benchmark::State& state) {
    float value = 131.4F;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(number_text(value));
    }
}
BENCHMARK(BM_NumberText);

void BM_FillAllTables(benchmark::State& state) {
    // The tables are filled again on every iteration, so only the filling is timed, not the
    // allocation.
    auto tables = std::make_unique<ReferenceTables>();
    for (auto _ : state) {
        fill_all_tables(*tables);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillAllTables);

void BM_EvaluateRun(benchmark::State& state) {
    // One child measured the same way on every iteration; BM_RunWithStanding and BM_RunFigures
    // cycle through varied children instead.
    auto program = std::make_unique<ProgramState>();
    fill_all_tables(program->tables);
    ChildRecord& r = program->record;
    r.child_name = "小明";
    r.child_sex = kBoy;
    r.birth_day = 20, r.birth_month = 5, r.birth_year = 2021;
    r.weight_kg = 14.2F, r.height_cm = 92.5F, r.sitting_height_cm = 54.0F, r.head_cm = 48.0F, r.chest_cm = 50.0F;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluate_run(*program, kToday));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EvaluateRun);

// 1,024 varied children: both sexes, ages from birth to six and a half,
// measures around and away from the median.
std::vector<ChildRecord> varied_children() {
    std::vector<ChildRecord> children(1024);
    std::uint32_t seed = 12345;
    // A linear congruential step that wraps modulo 2^32 through unsigned overflow; the low 8 bits
    // are dropped before taking the remainder, giving 0..n-1. The fixed seed yields the same 1,024
    // children on every run.
    const auto next = [&seed](int n) {
        seed = seed * 1664525U + 1013904223U;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    for (ChildRecord& c : children) {
        const int months = next(78);
        c.child_name = "孩子";
        c.child_sex = next(2) == 0 ? kBoy : kGirl;
        // The birth year is the year before kToday's, less months/12, so months 30 gives 2021;
        // days stop at 28, so every month has the day.
        c.birth_year = static_cast<Single>(kToday.year - 1 - months / 12);
        c.birth_month = static_cast<Single>(1 + next(12));
        c.birth_day = static_cast<Single>(1 + next(28));
        // grow runs from 0 to 77/78. For example, months 39 gives 0.5 and a height of 84 cm before
        // noise of -5.0..+4.9 cm; weight gets noise of -3.0..+2.9 kg.
        const float grow = static_cast<float>(months) / 78.0F;
        c.height_cm = 50.0F + 68.0F * grow + static_cast<float>(next(100)) / 10.0F - 5.0F;
        c.weight_kg = 3.3F + 17.0F * grow + static_cast<float>(next(60)) / 10.0F - 3.0F;
        // Sitting height is kept at a fixed 0.58 of height, so that ratio never varies.
        c.sitting_height_cm = c.height_cm * 0.58F;
        c.head_cm = 34.0F + 16.0F * grow;
        c.chest_cm = 33.0F + 20.0F * grow;
    }
    return children;
}

// The set a benchmark's argument names: 0 the built-in tables, 1 WHO, 2
// WS/T 423—2022 by SD values, 3 the same by percentiles.
ReferenceSet set_of(std::int64_t arg) {
    if (arg == 0) return ReferenceSet::builtin_1995;
    // Arguments 2 and 3 give the same set; method_of tells them apart.
    return arg == 1 ? who_set() : *reference_set_named("wst423");
}
GradingMethod method_of(std::int64_t arg) { return arg == 3 ? GradingMethod::percentiles : GradingMethod::sd; }

// A whole run with z-scores and percentiles, grid written, on varied
// children, under each reference set.
void BM_RunWithStanding(benchmark::State& state) {
    auto program = std::make_unique<ProgramState>();
    fill_all_tables(program->tables);
    const ReferenceSet set = set_of(state.range(0));
    const GradingMethod method = method_of(state.range(0));
    const std::vector<ChildRecord> children = varied_children();
    std::size_t i = 0;
    Standing standing;
    for (auto _ : state) {
        // Masking with 1023 wraps i onto the 1,024 children, since 1,024 is a power of two.
        program->record = children[i++ & 1023];
        benchmark::DoNotOptimize(evaluate_run_with(*program, kToday, set, standing, method));
        // Keeping standing observed means its writes count as work and cannot be dropped.
        benchmark::DoNotOptimize(standing);
    }
}
// Each Arg runs the benchmark once under the set and method that set_of and method_of map it to.
BENCHMARK(BM_RunWithStanding)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

// The same run as figures only, no text made: what the command-line tool
// pays before it writes a line.
void BM_RunFigures(benchmark::State& state) {
    auto program = std::make_unique<ProgramState>();
    fill_all_tables(program->tables);
    // The set is looked up once, outside the timed loop.
    const ReferenceSetInfo& set = reference_set_info(set_of(state.range(0)));
    const GradingMethod method = method_of(state.range(0));
    const std::vector<ChildRecord> children = varied_children();
    std::size_t i = 0;
    RunFigures figures;
    Standing standing;
    for (auto _ : state) {
        program->record = children[i++ & 1023];
        benchmark::DoNotOptimize(assess_figures(*program, kToday, set, figures, standing, method));
        benchmark::DoNotOptimize(figures);
        benchmark::DoNotOptimize(standing);
    }
}
BENCHMARK(BM_RunFigures)->Arg(0)->Arg(1)->Arg(2)->Arg(3);

}  // namespace
}  // namespace tovrenal

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
