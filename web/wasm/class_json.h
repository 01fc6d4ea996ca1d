#pragma once
// What the page's class check asks of the core, each answer a text: a
// roster (CSV text or .xlsx workbook, told by its first bytes) read and
// graded as the desktop's class window reads and grades it, and the class's
// CSV file as the desktop's export writes it. The page shows what comes
// back and makes no figure or word of its own.

#include <string>
#include <string_view>

#include "core/age.h"

namespace tovrenal::web {

// The class as JSON:
// {"error"?: the file as a whole could not be read, why;
//  "workbook", "set" (its name), "status" (one line: set, children, how
//  many need attention), "attention" (that count),
//  "headers" (the columns as the window heads them), "titles" (as a file
//  heads them),
//  "children": [{"line","attention","cells":[text...],"tints":["#rrggbb" or ""...]}],
//     those who need attention first, each part in the roster's order,
//  "badHeaders", "bad": [{"place","name","error"}],
//  "summary": {"headers", "rows": [[group, measured, rate...]], "definitions": [line...]}}
// `set_key` names a set of the registry ("" or unknown: the default),
// `method` is "percentiles" or anything else for SD values; an empty
// measurement date is `today`.
std::string class_json(std::string_view bytes, std::string_view set_key, std::string_view method,
                       const CivilDate& today);

// The class's CSV file, byte for byte what the desktop's class export
// writes for the same roster, set and method; "" when the roster could not
// be read as a whole.
std::string class_csv_file(std::string_view bytes, std::string_view set_key, std::string_view method,
                           const CivilDate& today);

}  // namespace tovrenal::web
