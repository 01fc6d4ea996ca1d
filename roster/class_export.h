#pragma once
// A class written out: as CSV a spreadsheet opens correctly (UTF-8 with a
// byte-order mark, names that look like formulas guarded), and as an Excel
// workbook with a sheet of the children (grades tinted), a sheet with the
// summary and its definitions, and a sheet of the rows that could not be
// read.

#include <optional>
#include <string>

#include "roster/class_roll.h"
#include "roster/class_summary.h"

namespace tovrenal::roster {

std::string class_csv(const ClassRoll& roll);

// The workbook's bytes; empty with `error` when it cannot be made.
std::optional<std::string> class_workbook(const ClassRoll& roll, const ClassSummary& summary, std::string& error);

}  // namespace tovrenal::roster
