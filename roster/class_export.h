#pragma once
// A class written out as CSV a spreadsheet opens correctly: UTF-8 with a
// byte-order mark, the class window's columns, names that look like
// formulas guarded. (As a workbook: roster/class_workbook.h.)

#include <optional>
#include <string>

#include "roster/class_roll.h"

namespace tovrenal::roster {

std::string class_csv(const ClassRoll& roll);

}  // namespace tovrenal::roster
