#pragma once
// Many children at once: each input record is checked, assessed by the same
// run as the results window, and made into one typed row (cli/output_row.h),
// written as a CSV line or a JSON object per line, or handed to a sink such
// as the workbook's. A bad record is reported and marked; the run goes on
// with the next one.

#include <string>
#include <string_view>

#include "assessment/assessment.h"
#include "assessment/standing.h"
#include "cli/output_row.h"
#include "roster/child_fields.h"
#include "roster/csv_reader.h"
#include "roster/roster_columns.h"

namespace tovrenal::cli {

using roster::Column;
using roster::ColumnMap;
using roster::CsvReader;
using roster::CsvRecord;
using roster::ParsedChild;

enum class Format { csv, json };

struct BatchOptions {
    Format format = Format::csv;
    ReferenceSet reference = ReferenceSet::builtin_1995;
    // Texts written exactly as read. By default a name a spreadsheet would
    // run as a formula gets a guarding apostrophe in CSV output, and such an
    // apostrophe is dropped when a roster is read (see core/csv_text.h).
    bool raw_text = false;
    // How a set of printed values grades the grade columns (both levels are
    // written beside them in any case).
    GradingMethod method = GradingMethod::sd;
};

// A message fit for one line of standard error: line breaks, tabs and other
// control characters written as escapes ("\n").
std::string one_line(std::string_view message);

// Runs a whole input: the header, then every record. Writes the output
// (with its own header for CSV) through `write`, a message per bad record
// through `report` ("line N: what is wrong", one line), and returns how many
// records were bad. An input with no line at all, or a first line that is
// no usable header, stops the run before anything is written, with
// `header_error` saying why.
struct BatchCounts {
    long assessed = 0;
    long bad = 0;
    std::string header_error;
};
BatchCounts assess_all(roster::RecordSource& reader, const BatchOptions& options, const CivilDate& today,
                       const std::function<void(std::string_view)>& write,
                       const std::function<void(std::string_view)>& report);

// The same run handing each child's row (cli/output_row.h) to `sink`, in
// any format's place: the columns once the header is read, then a row a
// record, a bad one's too. `options.format` is not used.
BatchCounts assess_rows(roster::RecordSource& reader, const BatchOptions& options, const CivilDate& today,
                        RowSink& sink, const std::function<void(std::string_view)>& report);

// The CSV header line of the output under `set`: a set of printed values
// (WS/T 423—2022) appends, for each grid row and BMI, the growth level by
// SD values and by percentiles, the span of printed percentiles and the
// nutritional status, then the child's nutritional status; every other
// column keeps its place.
std::string output_header(ReferenceSet set = ReferenceSet::builtin_1995);

}  // namespace tovrenal::cli
