/*
 * Turns the entry form's record into the result grid. evaluate_header stores the height key and
 * the reckoned age as state.facts and writes the header and measured-value cells. display_bands
 * and grade_rows then fill the band and grade cells from one sex's tables. Both pass through
 * reference_band, so a row shown blank is never graded. The facts must come from the same run
 * before either step reads them: evaluate_run keeps that order, and reckon_header sets them
 * without writing any cell.
 */
#include "assessment/assessment.h"

#include <optional>

#include "core/number_text.h"
#include "reference/height_key.h"

namespace tovrenal {

// Both the weight row and the weight-for-height row show and grade the weight; only the band each
// is graded against differs.
Single measured_value(const ChildRecord& r, Measure measure) {
    switch (measure) {
        case Measure::height: return r.height_cm;
        case Measure::weight: return r.weight_kg;
        case Measure::sitting_height: return r.sitting_height_cm;
        case Measure::chest: return r.chest_cm;
        case Measure::head: return r.head_cm;
        case Measure::weight_for_height: return r.weight_kg;
    }
    return 0;
}

std::optional<BandValues> reference_band(const ProgramState& state, const SexTables& tables, Measure measure,
                                         const RunFacts& facts) {
    if (measure == Measure::weight_for_height) {
        // hwcomput leaves an earlier key in place when it fails, so without this check a previous
        // child's key could choose the band.
        if (!facts.key_computed) return std::nullopt;
        return tables.weight_for_height.reference(state.height_key);
    }
    if (!facts.age_reckoned) return std::nullopt;
    return age_table_for(tables, measure).reference(state.record.age_years, state.record.age_months);
}

namespace {

// The order in which the rows are graded (the grid shows height first).
constexpr Measure kGradingOrder[] = {Measure::weight, Measure::height, Measure::sitting_height,
                                     Measure::chest,  Measure::head,   Measure::weight_for_height};

}  // namespace

// Each row's five band cells are consecutive from first_band, and assigning {} resets the whole
// cell, colour as well as caption.
void blank_bands_and_grades(ResultGrid& grid) {
    for (const GridRow& row : kGridRows) {
        for (int column = 0; column < 5; ++column) grid.cell(row.first_band + column) = {};
        grid.cell(row.grade) = {};
    }
}

bool hwcomput(ProgramState& state) {
    const auto key = height_key_for(state.record.height_cm);
    if (!key) return false;
    state.height_key = *key;
    return true;
}

// Name, sex and every measured-value cell are written whatever the age outcome; only the two age
// cells depend on it.
AgeOutcome get_infomation(ProgramState& state, const CivilDate& today) {
    ResultGrid& grid = state.grid;
    const ChildRecord& r = state.record;
    grid.cell(kNameCell).caption = r.child_name;
    grid.cell(kSexCell).caption = r.child_sex;

    // reckon_age writes age_years and age_months into state.record, which r refers to, so the ages
    // read below are this run's.
    const AgeOutcome age = reckon_age(state.record, today);
    const bool reckoned = age == AgeOutcome::reckoned;
    grid.cell(kYearsCell).caption = reckoned ? number_text(r.age_years) : std::string{};
    grid.cell(kMonthsCell).caption = reckoned ? number_text(r.age_months) : std::string{};

    for (const GridRow& row : kGridRows)
        grid.cell(row.measured_value).caption = number_text(measured_value(r, row.measure));
    return age;
}

void display_bands(ProgramState& state, const SexTables& tables, const RunFacts& facts) {
    for (const GridRow& row : kGridRows) {
        const auto band = reference_band(state, tables, row.measure, facts);
        for (int column = 0; column < 5; ++column)
            state.grid.cell(row.first_band + column).caption = band ? number_text((*band)[column]) : std::string{};
    }
}

void grade_rows(ProgramState& state, const SexTables& tables, const RunFacts& facts) {
    for (const Measure measure : kGradingOrder) {
        GridCell& cell = state.grid.cell(row_of(measure).grade);
        const auto band = reference_band(state, tables, measure, facts);
        // The whole cell is reset, colour included, so an earlier child's grade cannot stay beside
        // this one.
        if (!band) {
            cell = {};
            continue;
        }
        const Grade grade = grade_measure(measured_value(state.record, measure), *band);
        cell.colour = grade.colour;
        cell.caption = std::string(grade.word);
    }
}

void boy_display(ProgramState& state, const RunFacts& facts) { display_bands(state, boys_tables(state.tables), facts); }
void girl_display(ProgramState& state, const RunFacts& facts) { display_bands(state, girls_tables(state.tables), facts); }
void boy_comput(ProgramState& state, const RunFacts& facts) { grade_rows(state, boys_tables(state.tables), facts); }
void girl_comput(ProgramState& state, const RunFacts& facts) { grade_rows(state, girls_tables(state.tables), facts); }

namespace {

RunOutcome outcome_of(const ProgramState& state) {
    // Over age is tested first, so a child of seven or more is over_age even with an unrecognised
    // sex, while an unreckoned age never counts as over age: age_years 7 gives over_age, age_years
    // 6 with kBoy gives graded.
    if (state.facts.age_reckoned && state.record.age_years >= 7) return RunOutcome::over_age;
    const std::string& sex = state.record.child_sex;
    return sex == kBoy || sex == kGirl ? RunOutcome::graded : RunOutcome::sex_unrecognised;
}

}  // namespace

RunOutcome evaluate_header(ProgramState& state, const CivilDate& today) {
    RunFacts& facts = state.facts;
    facts.key_computed = hwcomput(state);
    facts.age_reckoned = get_infomation(state, today) == AgeOutcome::reckoned;
    const RunOutcome outcome = outcome_of(state);
    // The notice stands for the bands: none of an earlier child's stays
    // beside this one as if it were his.
    if (outcome == RunOutcome::over_age) blank_bands_and_grades(state.grid);
    return outcome;
}

RunOutcome reckon_header(ProgramState& state, const CivilDate& today) {
    RunFacts& facts = state.facts;
    facts.key_computed = hwcomput(state);
    // reckon_age still writes the record's age fields, so only the grid differs from after
    // evaluate_header.
    facts.age_reckoned = reckon_age(state.record, today) == AgeOutcome::reckoned;
    return outcome_of(state);
}

RunOutcome evaluate_run(ProgramState& state, const CivilDate& today) {
    const RunOutcome outcome = evaluate_header(state, today);
    if (outcome != RunOutcome::graded) return outcome;
    const RunFacts& facts = state.facts;
    // A graded outcome means the sex is kBoy or kGirl, so the else branch is the girl's.
    if (state.record.child_sex == kBoy) {
        boy_display(state, facts);
        boy_comput(state, facts);
    } else {
        girl_display(state, facts);
        girl_comput(state, facts);
    }
    return RunOutcome::graded;
}

}  // namespace tovrenal
