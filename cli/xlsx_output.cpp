/*
 * Turns the tool's rows into one workbook sheet: the column names once in bold, then one row per
 * child. take renders each number field through put_number, as the other writers do, and keeps it
 * as a spreadsheet number only if that text parses back completely.
 */
#include "cli/xlsx_output.h"

#include <charconv>

#include "core/number_text.h"
#include "roster/grade_tints.h"

namespace tovrenal::cli {

void XlsxOutput::begin(const std::vector<OutputColumn>& columns) {
    columns_ = columns;
    // Every column is 9 wide except column 1, the name, at 12.
    std::vector<double> widths(columns.size(), 9.0);
    if (widths.size() > 1) widths[1] = 12.0;  // the name
    cells_.assign(columns.size(), {});
    for (std::size_t i = 0; i < columns.size(); ++i) {
        cells_[i].text = columns[i].name;
        cells_[i].bold = true;
    }
    failed_ = !book_.add_sheet("tovrenal", widths, 1) || !book_.add_row(cells_);
}

void XlsxOutput::take(const OutputRow& row) {
    if (failed_) return;
    // Cleared for each row, so no cell of the previous row survives in a column this row leaves
    // empty.
    cells_.assign(columns_.size(), {});
    for (std::size_t i = 0; i < columns_.size() && i < row.fields.size(); ++i) {
        const Field& field = row.fields[i];
        roster::WorkbookCell& cell = cells_[i];
        if (columns_[i].kind != FieldKind::number) {
            cell.text = field.text;
            if (columns_[i].kind == FieldKind::grade) cell.fill = roster::grade_tint(field.text);
            continue;
        }
        // The number the CSV line shows, read back as a spreadsheet reads
        // it; what is no number there ("∞") is a text here too.
        char text[kNumberTextRoom];
        char* const end = put_number(text, columns_[i].form, field, percentiles_);
        double number = 0;
        // A blank field gives no text and becomes an empty text cell, and "∞" does not parse, so
        // it stays text.
        if (end != text && std::from_chars(text, end, number).ptr == end) {
            cell.number = number;
        } else {
            cell.text.assign(text, static_cast<std::size_t>(end - text));
        }
    }
    failed_ = !book_.add_row(cells_);
}

}  // namespace tovrenal::cli
