#pragma once
// A workbook's first sheet read as a roster's records, the same records a
// CSV roster gives: its first row with anything in it is the header; every
// cell is the text a spreadsheet shows for it (a formula with no saved
// result shows nothing known: the record lists its field as unsaved, and
// the field is empty). A number in a date column is
// a date (1900 or 1904 system, as the workbook says) and becomes
// YYYY-MM-DD; any other number is written as the shortest decimal that
// reads back as it (12.3, not 12.300000000000001).

#include <cstddef>
#include <string>

#include "roster/csv_reader.h"
#include "roster/sheet.h"

namespace tovrenal::roster {

class SheetRecords final : public RecordSource {
public:
    explicit SheetRecords(Sheet sheet);
    bool next(CsvRecord& record) override;
    [[nodiscard]] std::string place(long line, std::optional<std::size_t> field) const override;

    // The cell a field of a record came from ("C5").
    [[nodiscard]] static std::string cell_name(long row, std::size_t column) {
        return column_letters(column) + std::to_string(row);
    }

private:
    Sheet sheet_;
    std::size_t next_row_ = 0;
    std::size_t header_width_ = 0;
    std::size_t birth_column_ = static_cast<std::size_t>(-1);
    std::size_t measured_column_ = static_cast<std::size_t>(-1);
};

}  // namespace tovrenal::roster
