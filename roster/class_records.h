#pragma once
// A class and the children's records: the visits a class saves (each child
// graded as the window grades it), and which children's grades fell two or
// more grades since their last saved visit before the class was measured.

#include <vector>

#include "records/many_visits.h"
#include "roster/class_roll.h"

namespace tovrenal::roster {

// The visit of every graded child (children of seven or more are not
// saved), as the results window would save it under the roll's set, with
// the child's details from the roster.
std::vector<records::ChildVisit> class_visits(const ClassRoll& roll);

// Sets each child's `fell` from its saved visits, graded under the roll's
// set: the measures (taken both times) whose grade lies two or more grades
// below that of the last visit dated before the class's day. That visit is
// graded at the corrected age where the child's gestation calls for it,
// as the class's own grades are. False with
// `status` when the records cannot be read; no child is then marked.
bool mark_falls(ClassRoll& roll, records::RecordsStore& store, records::Status& status);

}  // namespace tovrenal::roster
