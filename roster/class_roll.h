#pragma once
// A kindergarten class at its health check: every child of a roster graded
// by the same run the results window makes, under the chosen reference set,
// and the rows that could not be read with the reason and the cell to mend.
// The class window shows it; nothing here draws.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assessment/assessment.h"
#include "assessment/growth_over_time.h"
#include "assessment/standing.h"
#include "roster/child_fields.h"
#include "roster/csv_reader.h"
#include "roster/sheet.h"

namespace tovrenal::roster {

// One grid row of one child, as the window shows it.
struct ClassCell {
    std::string value;           // the measured value, without the sign blank
    std::optional<Grade> grade;  // empty where the row has no reference
    RowStanding standing;        // z, percentile's source, note
    // Whether the measure was taken: an empty field counts 0, which the run
    // grades as the window does, but a 0 is no finding for the health check.
    bool measured = false;
};

struct ClassChild {
    long line = 0;  // the roster's line or sheet row
    ChildRecord record;
    CivilDate measured_on;
    std::string birth_date, measured_date;  // YYYY-MM-DD
    RunOutcome outcome = RunOutcome::sex_unrecognised;
    std::string age_years, age_months;  // as the grid shows them; empty when not reckoned
    long age_days = -1;                 // for the summary's age groups
    std::array<ClassCell, 6> cells;     // in the grid's order
    std::optional<Bmi> bmi;
    // Under a set graded as its standard grades: "营养状况：…"; else empty.
    std::string nutrition;
    RowStanding bmi_for_age;  // under a set that has it
    // A grade two or more grades below the child's last saved visit before
    // this day: the measures that fell, in the grid's order ("体重、身高").
    std::string fell;
    // From the roster's optional columns; all empty without them.
    ChildDetails details;
    // How the age that graded the child stood. A baby born early is graded
    // at its corrected age while the correction lasts (`age_years` and
    // `age_months` stay the age as it is; `age_days` is the age graded, for
    // the summary); measured before term, nothing is graded.
    bool age_corrected = false;
    bool before_term = false;
    std::string corrected_years, corrected_months;  // when corrected, as the grid shows them
};

struct BadRow {
    long line = 0;
    std::string place;  // "第 5 行（E5）"
    std::string name;   // as read, when it is text without a control character
    std::string error;
};

struct ClassRoll {
    ReferenceSet set = ReferenceSet::builtin_1995;
    GradingMethod method = GradingMethod::sd;  // under a set of printed values
    std::vector<ClassChild> children;
    std::vector<BadRow> bad;
    std::string error;  // the file as a whole could not be read: why
    bool workbook = false;
    bool details = false;  // the roster has a column of the children's details
};

// What reads a workbook's first sheet: roster/xlsx_reader.h's
// read_first_sheet, linked in or loaded with the workbook module.
using SheetReader = SheetReading (*)(std::string_view bytes);

// Reads a roster (a CSV text, or an .xlsx workbook's first sheet, told by
// its first bytes, through `read_sheet`) and grades every child measured on
// its day (`today` where the roster gives none). A workbook with no reader
// is refused with `no_reader` as the reason.
ClassRoll read_class(std::string_view bytes, const CivilDate& today, ReferenceSet set, SheetReader read_sheet = nullptr,
                     std::string_view no_reader = "读 Excel 工作簿的模块没有装好，请把名单另存为 CSV 文件再打开");

// Grades one child again (after a measure was mended, or under another
// set or method), at its corrected age where its gestation calls for it. `state` is scratch space with its tables filled.
void grade_child(ProgramState& state, ClassChild& child, ReferenceSet set,
                 GradingMethod method = GradingMethod::sd);
void grade_class(ClassRoll& roll, ReferenceSet set, GradingMethod method = GradingMethod::sd);

// Mends one of the five measures from what was typed: a number of 0 or more
// (full-width digits as the entry form reads them, empty as 0). False, with
// `error`, when it is none; the child is then unchanged.
bool set_measure(ClassChild& child, Column measure, std::string_view text, std::string& error);

// Any grade of a measure taken beyond -2 s.d. or +2 s.d. ("超-2s.d." or
// "超+2s.d."), or a fall of two grades since the last saved visit.
bool needs_attention(const ClassChild& child);

// A measure's value as a roster would write it (no sign blank, "0" as 0).
std::string measure_text(const ClassChild& child, Column measure);

}  // namespace tovrenal::roster
