#pragma once
// The assessment run: turns the child record the entry form has just written
// into the result grid. Boys and girls go through one routine that differs
// only in the tables it reads; boy_display/girl_display and
// boy_comput/girl_comput are its entry points by sex.
//
// A run rewrites the header and measured-value cells every time. For a
// child under seven whose sex is "男" or "女" it rewrites the band and grade
// cells; for a child of seven or more it blanks them (the over-age notice
// stands instead). Where a row has no reference (the age or the height key
// lies outside the tables or on a row the tables leave unfilled, or the age
// could not be reckoned) its band cells and grade cell are written blank, so
// nothing of an earlier child and no row of zeros stands as a reference.

#include <optional>

#include "core/age.h"
#include "assessment/program_state.h"
#include "reference/reference_tables.h"

namespace tovrenal {

enum class RunOutcome {
    graded,            // bands and grades written for a "男" or "女"
    over_age,          // seven or more: bands and grades blank, the caller shows the notice
    sex_unrecognised,  // header and values shown, bands and grades untouched
};

// The record's value a grid row shows and grades.
Single measured_value(const ChildRecord& record, Measure measure);

// The five band values a row is shown and graded against in the latest
// run; empty when the row has no reference in it.
std::optional<BandValues> reference_band(const ProgramState& state, const SexTables& tables, Measure measure,
                                         const RunFacts& facts);

// Every band and grade cell written blank.
void blank_bands_and_grades(ResultGrid& grid);

// The first half of a run: hwcomput and get_infomation, and the outcome;
// for a child of seven or more the band and grade cells are blanked. The
// bands and grades are left to the reference set that grades the run.
RunOutcome evaluate_header(ProgramState& state, const CivilDate& today);
// The same facts and outcome with no cell written: the height key, the
// record's age and state.facts, for a run that makes its texts itself.
RunOutcome reckon_header(ProgramState& state, const CivilDate& today);

// One whole run: hwcomput, get_infomation, then display and grading.
RunOutcome evaluate_run(ProgramState& state, const CivilDate& today);

// The height key of record.height_cm into state.height_key. False on
// overflow, when the key keeps its previous value.
bool hwcomput(ProgramState& state);

// Name, sex, the reckoned age and the six measured values into the header
// and measured-value cells. An age that cannot be reckoned shows blank.
AgeOutcome get_infomation(ProgramState& state, const CivilDate& today);

// The 30 band cells, then the six grade cells, from one sex's tables.
void display_bands(ProgramState& state, const SexTables& tables, const RunFacts& facts);
void grade_rows(ProgramState& state, const SexTables& tables, const RunFacts& facts);

void boy_display(ProgramState& state, const RunFacts& facts);
void girl_display(ProgramState& state, const RunFacts& facts);
void boy_comput(ProgramState& state, const RunFacts& facts);
void girl_comput(ProgramState& state, const RunFacts& facts);

}  // namespace tovrenal
