#include "roster/sheet_records.h"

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
    for (const SheetCell& cell : sheet_.rows.front().cells) {
        if (cell.kind != SheetCell::Kind::text) continue;
        const auto column = column_named(cell.text);
        if (column == Column::birth_date) birth_column_ = cell.column;
        if (column == Column::measurement_date) measured_column_ = cell.column;
    }
}

bool SheetRecords::next(CsvRecord& record) {
    if (next_row_ >= sheet_.rows.size()) return false;
    const SheetRow& row = sheet_.rows[next_row_++];
    record.line = row.number;
    record.unterminated = false;
    const std::size_t width = row.cells.empty() ? 0 : row.cells.back().column + 1;
    record.fields.resize(width);
    for (std::string& field : record.fields) field.clear();
    for (const SheetCell& cell : row.cells) {
        if (cell.column >= width) continue;  // out of order: a damaged sheet; the later cell is dropped
        std::string& field = record.fields[cell.column];
        if (cell.kind != SheetCell::Kind::number) {
            field = cell.text;
        } else if (cell.column == birth_column_ || cell.column == measured_column_) {
            const auto day = date_of_serial(cell.number, sheet_.date1904);
            field = day ? iso_date(*day) : shortest(cell.number);
        } else {
            field = shortest(cell.number);
        }
    }
    return true;
}

}  // namespace tovrenal::roster
