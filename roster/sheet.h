#pragma once
// A spreadsheet's sheet as rows of cells, and the spreadsheet's own ways of
// naming columns and counting days. What reads a workbook fills these; what
// reads a roster from them needs none of the workbook's libraries.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/age.h"

namespace tovrenal::roster {

struct SheetCell {
    // An unsaved formula has no value to read: its text is empty.
    enum class Kind { text, number, boolean, error, unsaved_formula };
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

// Whether the bytes start as a zip archive does (an .xlsx file is one), or
// as an old binary .xls (or an encrypted workbook) does: a workbook either way.
bool looks_like_zip(std::string_view bytes);
bool looks_like_workbook(std::string_view bytes);

// The column's letters as a spreadsheet shows them: 0 "A", 25 "Z", 26 "AA".
std::string column_letters(std::size_t column);

// The day a serial date number stands for (its time of day dropped): from
// 1900-01-01 as 1, with the 1900 system's missing leap day 1900-02-29 as 60
// refused, or from 1904-01-01 as 0. Empty for a number that is no day from
// then to 9999-12-31.
std::optional<CivilDate> date_of_serial(double serial, bool date1904);

}  // namespace tovrenal::roster
