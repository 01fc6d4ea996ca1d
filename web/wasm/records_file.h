#pragma once
// What the page needs of the desktop program's records layer to write and
// read its records files: the tables' SQL, a saved visit's row exactly as
// the desktop program saves it (the grid's texts included), and the checks
// the desktop merge makes of each row of a file from elsewhere. The page
// runs SQLite itself; nothing here touches a file.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/age.h"
#include "core/numeric_types.h"
#include "roster/child_fields.h"

namespace tovrenal::web {

// A measure as the page keeps it: the number as the grid writes it (no
// blank before it), "" for 0, the empty box it stands for. The same number
// gives the same text, whatever digits it was typed with.
std::string kept_measure_text(Single value);

// Why a record read by roster::parse_child cannot be kept as a visit on
// `today`, in the program's words: its field that cannot be read, or a
// measurement date outside birth to today (the desktop's entry form's check
// and message); "" when it can. The second reads `csv` (one record, in the
// manual page's column order) first.
std::string visit_refusal(const roster::ParsedChild& child, const CivilDate& today);
std::string visit_refusal(std::string_view csv, const CivilDate& today);

// The SQL that makes an empty records file of the version the desktop
// program writes (the same statements it runs).
std::string records_schema_sql();

// The rows one saved visit is kept as: `csv` holds one record in the manual
// page's column order (as the page's run reads it), graded under `set_key`
// on its measurement date. {"name","sex","birthYear","birthMonth",
// "birthDay","date","measures":[5 exact numbers as texts],"ageYears",
// "ageMonths","shown","reference"}, or {"error":"..."} when the record
// cannot be kept (visit_refusal).
std::string saved_visit_json(std::string_view csv, std::string_view set_key, const CivilDate& today);

// A child's cells from a file, as the desktop merge reads them: an absent
// name or sex is one that was not valid text; an absent or NaN birth
// field was not a number.
struct ChildCells {
    std::optional<std::string> name, sex;
    double birth_year, birth_month, birth_day;
};

// "" when the desktop merge keeps the child, else its reason for leaving it out.
std::string child_refusal(const ChildCells& child, const CivilDate& today);

// The visit of a kept child as the page keeps it, {"date":"YYYY-MM-DD",
// "measures":[5 texts, "" for 0]}, or {"reason":"..."} when the desktop
// merge leaves it out. A NaN measure was not a number.
std::string checked_visit_json(const ChildCells& child, const std::optional<std::string>& date,
                               const std::array<double, 5>& measures, const CivilDate& today);

}  // namespace tovrenal::web
