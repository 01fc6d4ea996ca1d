#pragma once
// A whole class's visits saved at once: every child found by name, sex and
// birth date (or added), every visit saved in one transaction, so a kill,
// a full disk or another copy of the program leaves the records as they
// were or with the whole class in them.

#include <vector>

#include "records/records_store.h"

namespace tovrenal::records {

struct ChildVisit {
    ChildKey child;
    Visit visit;
    // Saved with the visit: each field given replaces the one kept (the
    // latest word on the child), an empty field leaves the kept one.
    ChildDetails details;
};

struct ManySaved {
    int children_added = 0;
    int details_saved = 0;  // children whose details changed
    int visits_added = 0;
    int visits_replaced = 0;
    int visits_kept = 0;  // a visit already saved that day, kept as it was
};

// How many of `visits` fall on a day on which their child already has a
// saved visit (the question "replace or keep?" is asked once for them all).
int same_day_visits(RecordsStore& store, const std::vector<ChildVisit>& visits, Status& status);

// Saves every visit, and the details given with it, in one transaction. A visit on a day its child already
// has one replaces it with `replace_same_day`, and leaves it otherwise. On
// failure nothing is saved and `status` says why.
bool save_visits(RecordsStore& store, const std::vector<ChildVisit>& visits, bool replace_same_day, ManySaved& saved,
                 Status& status);

}  // namespace tovrenal::records
