#pragma once
// A class as an Excel workbook: a sheet of the children with the class
// window's columns (numbers as numbers, grades tinted, the names of those
// who need attention marked), a sheet with the summary as numbers and its
// definitions, and a sheet of the rows that could not be read.

#include <optional>
#include <string>

#include "roster/class_roll.h"
#include "roster/class_summary.h"

namespace tovrenal::roster {

// The workbook's bytes; empty with `error` when it cannot be made.
std::optional<std::string> class_workbook(const ClassRoll& roll, const ClassSummary& summary, std::string& error);

}  // namespace tovrenal::roster
