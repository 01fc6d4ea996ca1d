#pragma once
// The child's saved visits as points on the growth charts, for the desktop
// results window and the page alike: each visit's grade, its value as the
// grid wrote it and where it stands on each measure's age or height axis.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "assessment/standing.h"
#include "chart/growth_chart.h"
#include "core/age.h"
#include "reference/reference_sets.h"

namespace tovrenal::chart {

// One saved visit, as the charts read it.
struct SavedVisit {
    ChildRecord record;  // the child and this visit's measures
    CivilDate on;        // the day measured
    std::string date;    // that day, YYYY-MM-DD
    // What the visit kept of its own run, when it kept anything: the key of
    // the set that graded it, each grid row's grade word and value text, and
    // the age as the grid showed it (empty when it could not be read back).
    struct Shown {
        std::string set_key;
        std::array<std::string, 6> grades;
        std::array<std::string, 6> values;
        std::optional<int> age_years, age_months;
    };
    std::optional<Shown> shown;
};

// The visits (oldest first) as points on each measure's chart, in the
// grid's row order. A visit kept without its texts, or whose texts do not
// stand for `set` at the age as lived (assessment/kept_texts.h: another set,
// a set of printed values, another age), is graded again from its measures
// on its date under `set` and `method`. Under the built-in tables the age
// axis runs by whole years and months, as the grid showed them; under a
// set of L, M, S by exact age in days; weight-for-height by the height. A
// visit that grades to nothing (no reference, a sex not recognised, past
// seven, an age that cannot be reckoned) is not on that chart.
std::array<std::vector<ChildPoint>, 6> visit_points(const std::vector<SavedVisit>& visits, const ReferenceSetInfo& set,
                                                    GradingMethod method);

}  // namespace tovrenal::chart
