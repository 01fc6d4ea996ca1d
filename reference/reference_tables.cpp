/*
 * Fills the twelve tables of one run at start-up, groups each sex's six tables for display and
 * grading, and maps a grid row to the age table it reads.
 */
#include "reference/reference_tables.h"

#include "reference/table_modules.h"

namespace tovrenal {

void fill_all_tables(ReferenceTables& t) {
    bchest::fill_table(t.bchest_table);
    bhead::fill_table(t.bhead_table);
    bheight::fill_table(t.bheight_table);
    bseat::fill_table(t.bseat_table);
    bweight::fill_table(t.bweight_table);
    boyhw::fill_table(t.boyhw_table);
    gchest::fill_table(t.gchest_table);
    ghead::fill_table(t.ghead_table);
    gheight::fill_table(t.gheight_table);
    gseat::fill_table(t.gseat_table);
    gweight::fill_table(t.gweight_table);
    girlhw::fill_table(t.girlhw_table);
}

SexTables boys_tables(const ReferenceTables& t) {
    // Braces fill SexTables by position, so this order must follow its members: weight, height,
    // seat, head, chest, then weight-for-height; swapping either list would silently hand one
    // measure another's table.
    return {t.bweight_table, t.bheight_table, t.bseat_table, t.bhead_table, t.bchest_table, t.boyhw_table};
}

SexTables girls_tables(const ReferenceTables& t) {
    return {t.gweight_table, t.gheight_table, t.gseat_table, t.ghead_table, t.gchest_table, t.girlhw_table};
}

const AgeReferenceTable& age_table_for(const SexTables& tables, Measure measure) {
    switch (measure) {
        case Measure::height: return tables.height;
        case Measure::weight: return tables.weight;
        case Measure::sitting_height: return tables.seat;
        case Measure::chest: return tables.chest;
        case Measure::head: return tables.head;
        // Weight-for-height has no age table here and leaves the switch for the fallback below.
        case Measure::weight_for_height: break;
    }
    return tables.weight;  // unreachable by the precondition
}

}  // namespace tovrenal
