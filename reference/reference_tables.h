#pragma once
// The twelve reference tables of one program run, and the tables that
// serve each sex. All start at 0; fill_all_tables writes them once at
// start-up, after which they are only read.

#include "core/result_grid.h"
#include "reference/age_reference_table.h"
#include "reference/height_reference_table.h"

namespace tovrenal {

struct ReferenceTables {
    AgeReferenceTable bweight_table;
    AgeReferenceTable bheight_table;
    AgeReferenceTable bseat_table;
    AgeReferenceTable bhead_table;
    AgeReferenceTable bchest_table;
    AgeReferenceTable gweight_table;
    AgeReferenceTable gheight_table;
    AgeReferenceTable gseat_table;
    AgeReferenceTable ghead_table;
    AgeReferenceTable gchest_table;
    HeightReferenceTable boyhw_table{HeightReferenceTable::kBoysLastKey};
    HeightReferenceTable girlhw_table{HeightReferenceTable::kGirlsLastKey};

    friend bool operator==(const ReferenceTables&, const ReferenceTables&) = default;
};

// Calls the twelve fill_table procedures in the load order: bchest, bhead,
// bheight, bseat, bweight, boyhw, gchest, ghead, gheight, gseat, gweight,
// girlhw. Each writes only its own table, so the order changes nothing.
void fill_all_tables(ReferenceTables& tables);

// The six tables one sex is shown and graded against.
struct SexTables {
    const AgeReferenceTable& weight;
    const AgeReferenceTable& height;
    const AgeReferenceTable& seat;
    const AgeReferenceTable& head;
    const AgeReferenceTable& chest;
    const HeightReferenceTable& weight_for_height;
};

SexTables boys_tables(const ReferenceTables& tables);
SexTables girls_tables(const ReferenceTables& tables);

// The age table a grid row reads. Precondition: `measure` is not
// weight-for-height, which reads the sex's HeightReferenceTable.
const AgeReferenceTable& age_table_for(const SexTables& tables, Measure measure);

}  // namespace tovrenal
