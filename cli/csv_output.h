#pragma once
// The tool's rows as CSV lines: a header of the columns' names, then a line
// a row, texts quoted where needed and, unless written raw, guarded as
// core/csv_text.h guards a text a spreadsheet would run as a formula.

#include <cstddef>
#include <string>
#include <vector>

#include "cli/band_fields.h"
#include "cli/grade_fields.h"
#include "cli/output_row.h"
#include "cli/percentile_text.h"

namespace tovrenal::cli {

class CsvOutput {
public:
    CsvOutput(const std::vector<OutputColumn>& columns, bool raw_text);

    // The header line, with its line break.
    void header(std::string& out) const;
    // One row as a line, with its line break.
    void row(const OutputRow& row, std::string& out);

private:
    std::vector<OutputColumn> columns_;
    std::vector<std::size_t> text_columns_;  // for the line's room
    bool raw_;
    GradeFields grades_;
    BandFields bands_;
    PercentileText percentiles_;
    std::vector<char> on_heap_;  // only for a line longer than any real child's
};

}  // namespace tovrenal::cli
