#pragma once
// The tool's rows as a workbook: one sheet, the columns' names in bold over
// a row a child, numbers as numbers, texts as texts (never formulas), grade
// cells tinted by grade.

#include <vector>

#include "cli/output_row.h"
#include "cli/percentile_text.h"
#include "roster/xlsx_writer.h"

namespace tovrenal::cli {

class XlsxOutput : public RowSink {
public:
    explicit XlsxOutput(roster::WorkbookWriter& book) : book_(book) {}
    void begin(const std::vector<OutputColumn>& columns) override;
    void take(const OutputRow& row) override;
    // Whether the workbook failed to take a row (`book.error()` says why);
    // rows after that are dropped.
    [[nodiscard]] bool failed() const { return failed_; }

private:
    roster::WorkbookWriter& book_;
    std::vector<OutputColumn> columns_;
    std::vector<roster::WorkbookCell> cells_;  // reused from row to row
    PercentileText percentiles_;
    bool failed_ = false;
};

}  // namespace tovrenal::cli
