// The command-line tool's whole road over arbitrary bytes: the CSV reader,
// the checks and the run, in both output formats. No crash, no sanitizer
// report, and every record either assessed or reported: a second, plain
// count of the records must match what the batch counted, the JSON output
// must hold exactly one line per record, and every report one line; the
// reader's views of a line must be the fields it reads as strings. A
// first line that names no columns stops the run with nothing written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "tests/who_reference.h"

namespace {

using namespace tovrenal;

roster::CsvReader reader_over(const std::uint8_t* data, std::size_t size, std::size_t step) {
    std::size_t at = 0;
    return roster::CsvReader([data, size, step, at](char* buffer, std::size_t room) mutable {
        const std::size_t n = std::min({room, step, size - at});
        std::memcpy(buffer, data + at, n);
        at += n;
        return n;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small refills on odd inputs, so records straddle them.
    const std::size_t step = size > 0 ? 1 + data[0] % 64 : 1;

    roster::CsvReader counter = reader_over(data, size, step);
    roster::CsvRecord record;
    std::vector<roster::CsvRecord> read;
    while (counter.next(record)) read.push_back(record);
    const auto records = static_cast<long>(read.size());
    const long children = std::max(0L, records - 1);  // less the header

    // The tool's own way, the header as strings and every later line as
    // views where it lies, gives the very same records.
    roster::CsvReader viewer = reader_over(data, size, step);
    std::size_t seen = 0;
    if (viewer.next(record)) {
        if (read.empty() || record.fields != read[0].fields || record.line != read[0].line) __builtin_trap();
        ++seen;
        for (roster::RecordView view; viewer.next_view(record, view); ++seen) {
            if (seen >= read.size() || view.line != read[seen].line || view.unterminated != read[seen].unterminated ||
                !std::equal(view.fields.begin(), view.fields.end(), read[seen].fields.begin(), read[seen].fields.end()))
                __builtin_trap();
        }
    }
    if (seen != read.size()) __builtin_trap();

    for (const cli::Format format : {cli::Format::csv, cli::Format::json}) {
        roster::CsvReader reader = reader_over(data, size, step);
        std::string out;
        long reports = 0;
        bool multi_line_report = false;
        const cli::BatchCounts counts = cli::assess_all(
            reader, {.format = format, .reference = (size & 2) != 0 ? who_set() : ReferenceSet::builtin_1995, .raw_text = (size & 1) != 0}, CivilDate{10, 3, 2024}, [&](std::string_view s) { out += s; },
            [&](std::string_view s) {
                ++reports;
                if (s.find('\n') != std::string_view::npos) multi_line_report = true;
            });
        if (multi_line_report) __builtin_trap();
        if (!counts.header_error.empty()) {
            // A first line that is no header: nothing assessed, nothing written.
            if (counts.assessed + counts.bad != 0 || !out.empty() || counts.header_error.find('\n') != std::string::npos)
                __builtin_trap();
            continue;
        }
        if (counts.assessed + counts.bad != children || counts.bad != reports) __builtin_trap();
        if (format == cli::Format::json && std::count(out.begin(), out.end(), '\n') != children) __builtin_trap();
    }
    return 0;
}
