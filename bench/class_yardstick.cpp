// The yardstick for tovrenal-assess: the core's evaluate_run alone over the
// very class the tool grades. The class is read first (not timed), every
// good child kept in memory; then whole passes of evaluate_run over all of
// them, in the file's order, are timed. Prints the median pass's
// nanoseconds per child. Used by scripts/cli-benchmark.sh, interleaved with
// the tool on the same core. With "standing" the run is evaluate_run_with
// under the built-in set instead: the grid and the z and percentile of every
// row, all the assessing the tool's line holds.
// The passes are timed in the process's CPU time, not on the wall clock: on
// a shared machine the wall clock counts the other programs' turns too.
// Usage: class_yardstick CLASS.csv [passes] [standing]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assessment/assessment.h"
#include "assessment/standing.h"
#include "reference/lms.h"
#include "roster/child_fields.h"

using namespace tovrenal;

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: class_yardstick CLASS.csv [passes]\n");
        return 2;
    }
    const int passes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const bool with_standing = argc > 3 && std::string_view(argv[3]) == "standing";
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    roster::CsvReader reader(roster::bytes_of(text));
    roster::CsvRecord record;
    std::string error;
    if (!reader.next(record)) return 1;
    const auto columns = roster::ColumnMap::from_header(record.fields, error);
    if (!columns) return 1;
    const CivilDate today{10, 3, 2024};
    std::vector<roster::ParsedChild> children;
    while (reader.next(record)) {
        roster::ParsedChild child = roster::parse_child(record, *columns, today);
        if (child.error.empty()) children.push_back(std::move(child));
    }
    if (children.empty()) return 1;

    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    Standing standing;
    std::vector<double> ns_per_child;
    for (int pass = 0; pass < passes; ++pass) {
        const std::clock_t start = std::clock();
        for (const roster::ParsedChild& child : children) {
            state->record = child.record;
            if (with_standing) {
                benchmark::DoNotOptimize(evaluate_run_with(*state, child.measured_on, ReferenceSet::builtin_1995, standing));
                for (const RowStanding& row : standing.rows)
                    if (row.z) benchmark::DoNotOptimize(percentile_of(*row.z));
            } else {
                benchmark::DoNotOptimize(evaluate_run(*state, child.measured_on));
            }
            benchmark::ClobberMemory();
        }
        const double took_ns = static_cast<double>(std::clock() - start) * 1e9 / CLOCKS_PER_SEC;
        ns_per_child.push_back(took_ns / static_cast<double>(children.size()));
    }
    std::nth_element(ns_per_child.begin(), ns_per_child.begin() + passes / 2, ns_per_child.end());
    std::printf("%.1f\n", ns_per_child[static_cast<std::size_t>(passes / 2)]);
    return 0;
}
