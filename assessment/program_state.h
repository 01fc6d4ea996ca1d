#pragma once
// Everything that lives for the whole run of the program: the child being
// assessed, the height key of the latest run, the reference tables and the
// result grid. One instance is created at start-up and handed to whoever
// needs it; there are no globals.

#include "core/child_record.h"
#include "core/result_grid.h"
#include "reference/reference_tables.h"

namespace tovrenal {

// What the latest run managed to derive; rows whose inputs are unknown
// have no reference.
struct RunFacts {
    bool age_reckoned = false;  // reckon_age gave this run's age
    bool key_computed = false;  // hwcomput gave this run's height key
};

struct ProgramState {
    ChildRecord record;
    Integer height_key = 0;  // written only by hwcomput; kept between runs
    ReferenceTables tables;  // written once by fill_all_tables, then read
    ResultGrid grid;
    RunFacts facts;          // of the latest run
};

}  // namespace tovrenal
