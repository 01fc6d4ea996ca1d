#pragma once
// A measurement from the past, typed in from a child's health booklet, or a
// saved visit mended: its date and five measures as typed, checked, and
// graded as a run on that date would grade them. The form that shows it
// draws the boxes; these rules need no window.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assessment/assessment.h"
#include "assessment/growth_over_time.h"
#include "records/records_store.h"

namespace tovrenal::records {

struct VisitEntryTexts {
    std::string date;  // YYYY-MM-DD
    // Weight, height, sitting height, head and chest, in the entry form's
    // order (its boxes Text5 .. Text9).
    std::array<std::string, 5> measures;
};

// Why a measurement date is not kept, as a kind a list can count by.
enum class DateFault { none, missing, not_a_day, before_birth, after_today };

struct VisitEntryCheck {
    std::optional<CivilDate> date;  // the day, when it is a real day from birth to today
    DateFault date_fault = DateFault::none;
    std::string date_problem;       // why not, in a short sentence; empty when it is
    // The entry form's range warnings ("体重输入可能有错！") of the measures
    // outside their plausible range; they ask, they do not refuse.
    std::vector<std::string_view> warnings;
    [[nodiscard]] bool usable() const { return date.has_value(); }
};

// Checks what was typed for `child` on `today`. Full-width digits count as
// their ASCII forms; an empty measure counts 0, as an empty box does.
VisitEntryCheck check_visit_entry(const ChildKey& child, const VisitEntryTexts& texts, const CivilDate& today);

// The visit a run of `child` with these measures on `on` gives: the same
// evaluate_run the results window uses, on `state` (its tables filled),
// with the outcome. The visit's id is 0.
std::pair<Visit, RunOutcome> graded_visit(ProgramState& state, const ChildKey& child, const VisitEntryTexts& texts,
                                          const CivilDate& on);

// A saved visit as `set` grades it: graded again from its measures on its
// date (the same run the window makes) with the z-score and percentile of
// every row in `standing`; the saved texts are kept when they stand for
// `set`'s grading at the age as lived (assessment/kept_texts.h), and are
// otherwise those of the run. `state` is scratch space with its tables
// filled. False when the visit's date is no day.
//
// With a `gestation` at birth that calls for correction on the visit's date,
// the visit is graded at its corrected age and its texts are always those of
// that run (texts saved before the details were entered were of the age as
// it was). Without one, a visit saved while it was corrected is graded again
// at the age as lived. Measured before term, nothing is graded: the rows and `standing`
// are emptied, the age left as saved. `age`, when given, says how the age
// stood (chronological, corrected, before term).
bool graded_under(const ChildKey& child, Visit& visit, ReferenceSet set, ProgramState& state, Standing& standing,
                  GradingMethod method = GradingMethod::sd, const std::optional<Gestation>& gestation = {},
                  AgeOnDay* age = nullptr);

// The texts a saved visit is shown with for mending.
VisitEntryTexts entry_texts_of(const Visit& visit);

}  // namespace tovrenal::records
