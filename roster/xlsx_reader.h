#pragma once
// The first sheet of an Excel workbook (.xlsx), read without Excel: the zip
// archive opened in memory, the workbook's parts found through their
// relationships, the sheet's cells with shared and inline strings, numbers,
// booleans and error values. Dates are numbers in a workbook ("serial"
// days); whether they count from 1900 or from 1904 is the workbook's own
// setting, read here, and date_of_serial turns them into days.
//
// Anything that is not such a workbook (a CSV file, an old .xls, a damaged
// or encrypted file, a zip of something else) is refused with one Chinese
// sentence saying so; nothing in the bytes can make the reader write a file
// or read beyond its bounded memory.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/age.h"

namespace tovrenal::roster {

struct SheetCell {
    enum class Kind { text, number, boolean, error };
    std::size_t column = 0;  // from 0 for column A
    Kind kind = Kind::text;
    std::string text;  // a text; "TRUE"/"FALSE"; the error ("#N/A"); a number as written
    double number = 0;
};

struct SheetRow {
    long number = 0;  // as the spreadsheet numbers it, from 1
    std::vector<SheetCell> cells;  // left to right; empty cells left out
};

struct Sheet {
    std::string name;
    bool date1904 = false;
    std::vector<SheetRow> rows;  // top to bottom; empty rows left out
};

struct SheetReading {
    std::optional<Sheet> sheet;
    std::string error;  // why there is none, in one sentence
};

// Whether the bytes start as a zip archive does (an .xlsx file is one).
bool looks_like_zip(std::string_view bytes);

// Reads the first sheet of the workbook in `bytes`.
SheetReading read_first_sheet(std::string_view bytes);

// The column's letters as a spreadsheet shows them: 0 "A", 25 "Z", 26 "AA".
std::string column_letters(std::size_t column);

// The day a serial date number stands for (its time of day dropped): from
// 1900-01-01 as 1, with the 1900 system's missing leap day 1900-02-29 as 60
// refused, or from 1904-01-01 as 0. Empty for a number that is no day from
// then to 9999-12-31.
std::optional<CivilDate> date_of_serial(double serial, bool date1904);

}  // namespace tovrenal::roster
