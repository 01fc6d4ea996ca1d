#pragma once
// One child's saved visits read over time, as the history, the chart and
// the report show them:
//
// - each visit graded under the set in force, at the corrected age while a
//   correction for a baby born early lasts, and not at all before term;
// - beside each, the growth since the nearest visit at least three months
//   earlier (velocity and the change in z), and which measures fell and by
//   which rule: two grades (or two levels) below the visit just before,
//   under every set as the program always marked it, and, under a set whose
//   z is computed, weight or height down by 1.34 z or more over that span;
// - the parents' target height, and whether the child's last measured
//   height lies far below its range.
//
// With no details entered, every visit is graded exactly as graded_under
// grades it alone: nothing here changes what such a child's history shows.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assessment/growth_over_time.h"
#include "records/records_store.h"

namespace tovrenal::records {

// Why a fall was marked.
enum class FallRule {
    two_grades,        // two grades (or levels) below the visit just before
    centile_crossing,  // z down by 1.34 or more since the visit >= 3 months before
};

// The rule in the program's words, for a note or a report's mark.
std::string_view fall_rule_text(FallRule rule);

struct Fall {
    Measure measure = Measure::weight;
    FallRule rule = FallRule::two_grades;
    std::string since;  // the date of the visit the fall is measured from
    friend bool operator==(const Fall&, const Fall&) = default;
};

struct VisitOverTime {
    Visit visit;        // its texts as the set in force grades it
    Standing standing;  // z and percentile of every row
    AgeOnDay age;       // how the age stood on the visit's day
    // False when the date is no day or the visit lies before term: nothing
    // graded, no growth, no fall.
    bool graded = false;
    std::optional<Growth> growth;
    std::string growth_since;  // the date `growth` runs from; empty without growth
    std::vector<Fall> falls;   // in the grid's order, two grades before crossing
};

struct ChildOverTime {
    std::vector<VisitOverTime> visits;  // oldest first
    std::optional<TargetHeight> target;
    // The last visit with a height z lies more than two centile spaces below
    // the lower end of the target range.
    bool far_below_target = false;
};

// `visits` as RecordsStore::visits returns them (oldest first). `scratch` is
// a state with its tables filled.
ChildOverTime child_over_time(const ChildKey& child, const ChildDetails& details, std::vector<Visit> visits,
                              ReferenceSet set, GradingMethod method, ProgramState& scratch);

}  // namespace tovrenal::records
