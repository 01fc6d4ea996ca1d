#include "cli/xlsx_output.h"

#include <charconv>

#include "roster/grade_tints.h"

namespace tovrenal::cli {
namespace {

bool ends_with(std::string_view s, std::string_view end) { return s.size() >= end.size() && s.substr(s.size() - end.size()) == end; }

bool is_text_column(std::string_view name) {
    for (const std::string_view text : {"name", "sex", "birth_date", "measurement_date", "status", "message", "reference", "z_kind"})
        if (name == text) return true;
    return ends_with(name, "_grade") || ends_with(name, "_note");
}

}  // namespace

bool XlsxOutput::take(std::string_view csv_lines) {
    roster::CsvReader reader(roster::bytes_of(csv_lines));
    roster::CsvRecord record;
    std::vector<roster::WorkbookCell> cells;
    while (reader.next(record)) {
        cells.assign(record.fields.size(), {});
        if (!started_) {
            started_ = true;
            for (const std::string& name : record.fields) {
                text_column_.push_back(is_text_column(name));
                grade_column_.push_back(ends_with(name, "_grade"));
            }
            std::vector<double> widths(record.fields.size(), 9.0);
            if (widths.size() > 1) widths[1] = 12.0;
            if (!book_.add_sheet("tovrenal", widths, 1)) return false;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                cells[i].text = record.fields[i];
                cells[i].bold = true;
            }
            if (!book_.add_row(cells)) return false;
            continue;
        }
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::string& field = record.fields[i];
            roster::WorkbookCell& cell = cells[i];
            double number = 0;
            const bool text = i >= text_column_.size() || text_column_[i];
            if (!text && !field.empty() &&
                std::from_chars(field.data(), field.data() + field.size(), number).ptr == field.data() + field.size()) {
                cell.number = number;
            } else {
                cell.text = field;
            }
            if (i < grade_column_.size() && grade_column_[i]) cell.fill = roster::grade_tint(field);
        }
        if (!book_.add_row(cells)) return false;
    }
    return true;
}

}  // namespace tovrenal::cli
