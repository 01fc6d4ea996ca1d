/*
 * Feeds a read sheet's rows out as records. The constructor measures the header row and finds the
 * birth-date and measurement-date columns by their header names. Each call to next turns one row
 * into a record as wide as the header, with the row's spreadsheet number as its line. Numbers
 * become text, and in those two columns they become a date when they name a day.
 */
#include "roster/sheet_records.h"

#include <algorithm>
#include <charconv>

#include "core/iso_date.h"
#include "roster/roster_columns.h"

namespace tovrenal::roster {
namespace {

std::string shortest(double v) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc{} ? std::string(text, end) : std::string();
}

}  // namespace

SheetRecords::SheetRecords(Sheet sheet) : sheet_(std::move(sheet)) {
    if (sheet_.rows.empty()) return;
    // The header's last cell sets the width, gaps included: header cells in A, B and D make it 4.
    if (!sheet_.rows.front().cells.empty()) header_width_ = sheet_.rows.front().cells.back().column + 1;
    for (const SheetCell& cell : sheet_.rows.front().cells) {
        if (cell.kind != SheetCell::Kind::text) continue;
        const auto column = column_named(cell.text);
        // The -1 defaults match no real column, so a header lacking either name leaves every
        // number in that column as a plain number.
        if (column == Column::birth_date) birth_column_ = cell.column;
        if (column == Column::measurement_date) measured_column_ = cell.column;
    }
}

std::string SheetRecords::place(long line, std::optional<std::size_t> field) const {
    std::string where = RecordSource::place(line, field);
    if (field) where += "（" + cell_name(line, *field) + "）";
    return where;
}

bool SheetRecords::next(CsvRecord& record) {
    if (next_row_ >= sheet_.rows.size()) return false;
    // Reading starts at the first stored row, so the header itself comes out as the first record.
    const SheetRow& row = sheet_.rows[next_row_++];
    record.line = row.number;
    record.unterminated = false;
    record.unsaved_formulas.clear();
    // A sheet leaves empty cells out, at the end of a row too: the row is as
    // wide as the header, whatever it holds.
    const std::size_t width = std::max(header_width_, row.cells.empty() ? 0 : row.cells.back().column + 1);
    // The record may be reused between calls, so every field is cleared and no text survives from
    // the previous row.
    record.fields.resize(width);
    for (std::string& field : record.fields) field.clear();
    for (const SheetCell& cell : row.cells) {
        if (cell.column >= width) continue;  // out of order: a damaged sheet; the later cell is dropped
        std::string& field = record.fields[cell.column];
        if (cell.kind == SheetCell::Kind::unsaved_formula) {
            record.unsaved_formulas.push_back(cell.column);
        } else if (cell.kind != SheetCell::Kind::number) {
            field = cell.text;
        } else if (cell.column == birth_column_ || cell.column == measured_column_) {
            const auto day = date_of_serial(cell.number, sheet_.date1904);
            // A number that names no day is written as it stands: serial 60 in the 1900 system
            // gives "60".
            field = day ? iso_date(*day) : shortest(cell.number);
        } else {
            field = shortest(cell.number);
        }
    }
    return true;
}

}  // namespace tovrenal::roster
