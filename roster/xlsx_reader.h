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

#include <string_view>

#include "roster/sheet.h"

namespace tovrenal::roster {

// Reads the first sheet of the workbook in `bytes`.
SheetReading read_first_sheet(std::string_view bytes);

}  // namespace tovrenal::roster
