#pragma once
// Many children at once: each input record is checked, assessed by the same
// run as the results window, and written as one output line, in CSV or as a
// JSON object per line. A bad record is reported and marked; the run goes
// on with the next one.

#include <string>
#include <string_view>

#include "assessment/assessment.h"
#include "cli/csv_reader.h"

namespace tovrenal::cli {

enum class Format { csv, json };

// The input's columns, in order, after a header row.
inline constexpr std::string_view kInputColumns =
    "name,sex,birth_date,measurement_date,weight_kg,height_cm,sitting_height_cm,head_cm,chest_cm";

// A record read into what a run needs, or why it cannot be.
struct ParsedChild {
    ChildRecord record;
    CivilDate measured_on;
    std::string birth_date;     // as given, YYYY-MM-DD
    std::string measured_date;  // as given, or today's
    std::string error;          // empty when the record is good
};

// Checks one record's fields: the sex "男" or "女", dates as real
// YYYY-MM-DD days (an empty measurement date is `today`), every measure a
// decimal number (empty counts 0, as an empty box does), the name valid
// UTF-8. Extra columns are ignored.
ParsedChild parse_child(const CsvRecord& record, const CivilDate& today);

// Runs a whole input: the header, then every record. Writes the output
// (with its own header for CSV) through `write`, a message per bad record
// through `report` ("line N: what is wrong"), and returns how many records
// were bad.
struct BatchCounts {
    long assessed = 0;
    long bad = 0;
};
BatchCounts assess_all(CsvReader& reader, Format format, const CivilDate& today,
                       const std::function<void(std::string_view)>& write,
                       const std::function<void(std::string_view)>& report);

// One child through the run, written as the window shows it: band, value and
// grade texts without their leading sign blank, empty where the window is
// blank. `state` holds the filled tables and is reused from child to child.
void assess_child(ProgramState& state, const ParsedChild& child, long line, Format format, std::string& out);

// The CSV header line of the output.
std::string output_header();

}  // namespace tovrenal::cli
