#pragma once
// The tool's output as a workbook: the CSV lines the batch writes (texts as
// read, no formula guard: a workbook's texts are never formulas) turned
// into rows of one sheet, numbers as numbers, dates and words as texts, and
// grade cells tinted by grade.

#include <string_view>
#include <vector>

#include "roster/csv_reader.h"
#include "roster/xlsx_writer.h"

namespace tovrenal::cli {

class XlsxOutput {
public:
    explicit XlsxOutput(roster::WorkbookWriter& book) : book_(book) {}
    // Whole CSV lines, the header first. False when the workbook cannot take
    // them (`book.error()` says why).
    bool take(std::string_view csv_lines);

private:
    roster::WorkbookWriter& book_;
    std::vector<bool> text_column_;  // by the header's names
    std::vector<bool> grade_column_;
    bool started_ = false;
};

}  // namespace tovrenal::cli
