#pragma once
// What the page asks of the core, each answer a JSON text: the reference
// sets and the entry rules (for the form), one run of a child with its
// grid, standing, charts and the note on a fall since a saved visit. The
// page builds no figure itself: every text it shows comes from here.

#include <cstddef>
#include <string>
#include <string_view>

#include "assessment/growth_over_time.h"
#include "core/age.h"

namespace tovrenal::web {

// {"sets":[{key,name,printed,builtIn}...], "rules":[{box,lower,upper,relativeToYear,message}...]}
std::string catalogue_json();

// The warning the entry form gives for one box's text (rule 0..7 in the
// form's order), or "" when it has none.
std::string range_warning_text(int rule, std::string_view text, int current_year);

// A date box's text as the day it names, YYYY-MM-DD, in any form a roster
// cell may take it (2021-3-5, 2021/3/5, 2021.3.5, 2021年3月5日, full-width
// too); "" when it names no day of the calendar.
std::string typed_date_text(std::string_view text);

// One run. `csv` holds records in the manual page's column order (name, sex,
// birth_date, measurement_date, weight_kg, height_cm, sitting_height_cm,
// head_cm, chest_cm), no header: the child on screen first, then the
// child's saved visits, oldest first. `set_key` names a set of the registry
// ("" or an unknown key: the default), `method` is "percentiles" or
// anything else for SD values. The one chart drawn is `chart_key`'s
// ("height", "weight", "sitting_height", "chest", "head",
// "weight_for_height"; anything else: height), its age axis narrowed to
// what the child has lived unless `whole_age_range`; the fall note looks at
// every measure. A record that cannot be a visit on `today` (a field that
// cannot be read, a measurement date before the birth or after `today`) is
// an {"error"} saying why, in the words the program says it with. The
// answer's "measures" are the child's five measures (weight, height,
// sitting height, head, chest) as a saved visit keeps them: the numbers
// read, whatever digits were typed.
// With the child's `details`, a baby born early is graded
// at its corrected age as the results window grades it ("ageNote" says
// both ages), its visits placed at theirs, and the parents' target height
// is marked on the height chart ("target" in words).
std::string run_json(std::string_view csv, std::string_view set_key, std::string_view method, std::string_view chart_key,
                     bool whole_age_range, const CivilDate& today, const ChildDetails& details = {});

// Where the chart's curve names stand at its right edge so that none
// touches another, as the desktop's chart spreads them: `values` holds low,
// high and gap, then each name's wanted middle and height (all in the
// drawing's units). A JSON array of the middles, in the names' order; "[]"
// when the values are not that (a count that does not pair up, a value
// that is not finite, more names than a chart has).
std::string spread_labels_json(const double* values, std::size_t count);

}  // namespace tovrenal::web
