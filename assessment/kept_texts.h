#pragma once
// When the grid texts a saved visit kept (its grades, values and the age the
// grid showed) may be shown for a set, and when the visit is graded again
// from its measures on its day. One rule for the history, the export, the
// report and the chart:
//
// - kept by another set: graded again;
// - under a set of printed values: always again, since the other method may
//   have graded it;
// - kept at another age than the age as lived on its day: again, at the age
//   as lived. A visit saved while a baby born early was graded at its
//   corrected age kept that age's texts; once no correction applies (the
//   child's details cleared or changed), they stand for nothing. Texts kept
//   without an age (the grid could show none) are kept as they are;
// - under a set that grades by the day, before the second birthday as lived:
//   again, since a correction of a few weeks within the same completed
//   months leaves the kept age as it is.
//
// A visit the caller grades at a corrected age now is the caller's to grade
// again: this rule is for a visit read at the age as lived.

#include <optional>
#include <string_view>

#include "core/age.h"
#include "core/child_record.h"
#include "reference/reference_sets.h"

namespace tovrenal {

struct KeptTexts {
    std::string_view set_key;  // the set that graded them
    std::optional<int> age_years, age_months;  // as the grid showed them; empty when not readable
};

// `child` holds the birth date as entered; `on` is the visit's day.
bool kept_texts_stand(const ReferenceSetInfo& set, const KeptTexts& kept, const ChildRecord& child,
                      const CivilDate& on);

// A whole number of years or months as the grid writes it (" 3", "11"):
// blanks around it passed over; empty for anything else.
std::optional<int> kept_age_number(std::string_view text);

}  // namespace tovrenal
