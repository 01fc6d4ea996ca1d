// Speed of the assessment core. Run: cmake --build build-bench && build-bench/bench/core_bench
#include <benchmark/benchmark.h>

#include <memory>

#include "assessment/assessment.h"
#include "core/grading.h"
#include "core/number_text.h"

namespace tovrenal {
namespace {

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
    auto tables = std::make_unique<ReferenceTables>();
    for (auto _ : state) {
        fill_all_tables(*tables);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillAllTables);

void BM_EvaluateRun(benchmark::State& state) {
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

}  // namespace
}  // namespace tovrenal

BENCHMARK_MAIN();
