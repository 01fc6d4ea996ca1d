#pragma once
// The tool's rows as JSON Lines: an object a child, its grid rows and BMI
// as objects of their own; numbers as JSON numbers, null where a number
// cannot be given or a text is blank. A record that could not be read is
// its line, name, status and message only.

#include <string>
#include <vector>

#include "cli/output_row.h"
#include "cli/percentile_text.h"

namespace tovrenal::cli {

class JsonOutput {
public:
    explicit JsonOutput(const std::vector<OutputColumn>& columns);
    // One row as a line, with its line break.
    void row(const OutputRow& row, std::string& out) const;

private:
    std::vector<NumberForm> forms_;  // a column's
    PercentileText percentiles_;
};

}  // namespace tovrenal::cli
