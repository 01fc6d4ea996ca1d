// Reading rosters: a workbook of ten thousand made-up children (written by
// openpyxl, as a spreadsheet program writes one) read and every child
// graded; the same for a class of a thousand as CSV.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "roster/class_roll.h"
#include "roster/xlsx_reader.h"
#include "tests/who_reference.h"

namespace {

using namespace tovrenal;

// The roster is written by the Python script only if no file of that count and ending exists yet,
// so later runs reuse it. A failing script gives an empty string.
std::string sample_roster(int count, const char* ending) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tovrenal-bench-class-" + std::to_string(count) + ending)).string();
    if (!std::filesystem::exists(path)) {
        const std::string command = "/usr/bin/python3 '" TOVRENAL_SOURCE_DIR "/scripts/sample_class.py' " +
                                    std::to_string(count) + " '" + path + "' 5 2024-03-10";
        if (std::system(command.c_str()) != 0) return {};
    }
    // Read whole, in binary, so the workbook bytes reach the reader unchanged.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void BM_ReadWorkbookOfTenThousand(benchmark::State& state) {
    const std::string bytes = sample_roster(10000, ".xlsx");
    // An empty result means the script could not write the workbook.
    if (bytes.empty()) {
        state.SkipWithError("no roster: scripts/sample_class.py needs python3-openpyxl");
        return;
    }
    // Arg(0) times reading the first sheet only. Arg(1) reads the class and grades it against
    // builtin_1995 on 10 March 2024, the date given to the script.
    const bool grade = state.range(0) == 1;
    for (auto _ : state) {
        if (grade) {
            const roster::ClassRoll roll = roster::read_class(bytes, CivilDate{10, 3, 2024}, ReferenceSet::builtin_1995,
                                                              &roster::read_first_sheet);
            // Fewer than 9,990 of the 10,000 children read counts as failure.
            if (roll.children.size() < 9990) state.SkipWithError("the class did not read");
            benchmark::DoNotOptimize(roll);
        } else {
            const roster::SheetReading reading = roster::read_first_sheet(bytes);
            if (!reading.sheet) state.SkipWithError("the workbook did not read");
            benchmark::DoNotOptimize(reading);
        }
    }
    state.SetLabel(grade ? "read and graded" : "sheet read");
}
BENCHMARK(BM_ReadWorkbookOfTenThousand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReadCsvClassOfAThousand(benchmark::State& state) {
    const std::string bytes = sample_roster(1000, ".csv");
    for (auto _ : state) {
        // The thousand-child CSV is graded with the set who_set gives.
        const roster::ClassRoll roll = roster::read_class(bytes, CivilDate{10, 3, 2024}, who_set());
        benchmark::DoNotOptimize(roll);
    }
}
BENCHMARK(BM_ReadCsvClassOfAThousand)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
