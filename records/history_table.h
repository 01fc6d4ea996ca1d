#pragma once
// One child's history as a table: each saved visit graded under the set in
// force (child_growth.h), with the texts the history shows in each column,
// the tip that says why a cell reads as it does, and the typed values the
// history's CSV export writes. Made once here; the history window, the
// CSV export and the page each render it, and none of them words a cell,
// a note or the target height itself.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/child_growth.h"
#include "records/records_store.h"

namespace tovrenal::records {

// The history's columns, in the order the table holds them: date, the age
// that graded, the five measures (weight, height, sitting height, chest,
// head), the six grades, the six z-scores with percentiles, the growth
// (height, weight, head), the six changes in z, and 营养状况 last, which is
// shown right after the grades and only under a set of printed values.
inline constexpr std::size_t kHistoryMeasureColumn = 2;
inline constexpr std::size_t kHistoryGradeColumn = kHistoryMeasureColumn + 5;
inline constexpr std::size_t kHistoryStandingColumn = kHistoryGradeColumn + 6;
inline constexpr std::size_t kHistoryGrowthColumn = kHistoryStandingColumn + 6;
inline constexpr std::size_t kHistoryNutritionColumn = kHistoryGrowthColumn + 3 + 6;
inline constexpr std::size_t kHistoryColumns = kHistoryNutritionColumn + 1;
extern const std::array<std::string_view, kHistoryColumns> kHistoryHeads;

// The columns in the order the history shows them: 营养状况 right after the
// grades under a set of printed values, left out otherwise.
std::vector<std::size_t> history_shown_columns(bool printed);

// How the age that graded a visit stood.
enum class GradedAge {
    none,         // the date is no day: nothing graded
    actual,       // the age as it is
    corrected,    // the corrected age of a baby born early
    before_term,  // measured before term: nothing graded
};

struct HistoryCell {
    std::string text;
    std::string tip;  // why it reads so (a fall, the z behind a grade, the visit growth runs from); may be empty
};

struct HistoryRow {
    VisitOverTime seen;        // graded under the set, at the age that graded it
    std::string age_years;     // the age as it was on the day, as saved
    std::string age_months;
    GradedAge graded_age = GradedAge::none;
    std::array<bool, 6> fell{};  // in the grid's order: a fall marks the grade
    std::array<HistoryCell, kHistoryColumns> cells;
};

struct HistoryTable {
    std::vector<HistoryRow> rows;  // oldest first
    bool printed = false;          // 营养状况 shown
    std::optional<TargetHeight> target;
    std::string target_line;       // empty without a target
    std::vector<std::string> notes;  // the calm words under the table, one a line
};

// `child`'s visits oldest first, as RecordsStore::visits returns them.
// `scratch` is a state with its tables filled.
HistoryTable history_table(const ChildVisits& child, ReferenceSet set, GradingMethod method, ProgramState& scratch);

// The age that graded a visit as the CSV export's 评价年龄 writes it:
// "实际", "矫正 1岁10月", "未到足月", "" when nothing was graded.
std::string graded_age_text(const HistoryRow& row);

}  // namespace tovrenal::records
