#pragma once
// Where the child stands exactly: a z-score and a percentile for every row
// of the grid, under any reference set of the registry
// (reference/reference_sets.h).
//
// - The built-in tables ("内置参考值"): the grid and grades as the run
//   writes them, and a z estimated from the five s.d. values (linear between
//   them, beyond +-2 s.d. continued with the width of the outermost band),
//   marked as an estimate: the tables hold no more precision than that.
// - A set of L, M and S ("WHO 2006/2007"): the LMS method as WHO computes
//   it, each row by the plan its manifest gives. The grid's five band values
//   are the set's -2 .. +2 s.d. values at the child's exact age (or
//   length/height), and the grade is given by z with the same seven words.
//   Rows the set does not cover are blank with the plan's note; BMI-for-age
//   is reported beside the grid. The program has no field for how the
//   height was taken: the plan's table for the child's age says (WHO: lying
//   below two years, standing from two, so no 0.7 cm shift applies).
// - A set of printed values ("WS/T 423—2022"): graded as its standard grades,
//   growth levels and nutritional status (assessment/printed_standing.h).

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "assessment/assessment.h"
#include "assessment/bmi.h"
#include "core/rounded_figure.h"
#include "reference/reference_sets.h"

namespace tovrenal {


// How a set of printed values is graded: by its SD values (标准差法) or by
// its percentiles (百分位数法). Other sets have one way only.
enum class GradingMethod { sd, percentiles };

// The note of a row whose measure (or the length/height it is read by) was
// not typed.
inline constexpr std::string_view kNoMeasure = "没有测量值";

struct RowStanding {
    std::optional<double> z;
    // z to the two decimals every writer shows, rounded from its exact value
    // (core/rounded_figure.h). Empty when there is no z or it is past any
    // figure; a z and its percentile are shown exactly when this is given.
    std::optional<RoundedFigure> z_shown;
    bool estimate = false;     // from the five s.d. values ("约")
    bool implausible = false;  // beyond the set's limits for a plausible measure: to be checked
    // Why there is no z, or that the value needs checking: one of the run's
    // own fixed texts, so a run allocates nothing for it.
    std::string_view note;
    // Under a set of printed values: how many of the row's seven SD values
    // (-3 .. +3 SD) and of its seven percentiles (P3 .. P97) the value
    // reaches (value >= it), 0..7; -1 when the row was not graded so.
    std::int8_t sd_reached = -1;
    std::int8_t percentiles_reached = -1;
};

struct Standing {
    ReferenceSet set = ReferenceSet::builtin_1995;
    std::array<RowStanding, 6> rows;  // in the grid's order
    std::optional<Bmi> bmi;           // when weight and height are measured
    RowStanding bmi_for_age;          // under a set that has BMI-for-age
    bool printed = false;             // graded from printed values: levels and nutritional status
    GradingMethod method = GradingMethod::sd;  // how those levels were found
};

// A run's results as numbers, before any text is made: what the grid's
// age, value, band and grade cells show (each cell's text is number_text of
// its figure). A writer that needs figures rather than the grid's texts, as
// the command-line tool does, reads these and makes no text twice.
struct RowFigures {
    Single value = 0;                              // the measured value
    std::array<std::optional<Single>, 5> bands{};  // -2 .. +2 s.d. as shown; empty where the cell is blank
    std::optional<Grade> grade;
};

struct RunFigures {
    bool age_reckoned = false;
    Integer age_years = 0;
    Integer age_months = 0;
    std::array<RowFigures, 6> rows{};  // in the grid's order
};

// One run under `set` on `date` as figures and standing; no cell of the
// grid is written (the record's age, the height key and state.facts are, as
// by any run). Rows of a run that is not graded hold no bands or grades.
// `method` matters only under a set of printed values.
RunOutcome assess_figures(ProgramState& state, const CivilDate& date, const ReferenceSetInfo& set,
                          RunFigures& figures, Standing& standing, GradingMethod method = GradingMethod::sd);

// A run's figures into the grid, as evaluate_run writes them: name, sex, age
// and values always; bands and grades written for a graded run, blanked for
// a child of seven or more, left as they stand when the sex is unrecognised.
void write_figures(const ChildRecord& record, RunOutcome outcome, const RunFigures& figures, ResultGrid& grid);

// One run under `set` on `date`: evaluate_run for the built-in set; for a
// set of L, M and S the band and grade cells written from its tables
// instead. The outcome is evaluate_run's.
RunOutcome evaluate_run_with(ProgramState& state, const CivilDate& date, ReferenceSet set, Standing& standing,
                             GradingMethod method = GradingMethod::sd);
// The same under a set given as it stands rather than by its place in the
// registry (`standing.set` then keeps the built-in's): the run is the same
// for every set of a form.
RunOutcome evaluate_run_with(ProgramState& state, const CivilDate& date, const ReferenceSetInfo& set,
                             Standing& standing, GradingMethod method = GradingMethod::sd);

// A z from five s.d. values, in two questions asked apart and inline: one
// optional double returned from a call would be put together in memory and
// read back whole, a wait of its own, six times a child.
// Whether five s.d. values rise, as a z estimated from them needs.
inline bool bands_rise(const BandValues& b) {
    for (std::size_t i = 0; i + 1 < b.size(); ++i)
        if (!(b[i + 1] > b[i])) return false;
    return true;
}

// The z a value has against five rising s.d. values (-2 .. +2), estimated
// linearly and continued beyond them.
inline double z_along_bands(double value, const BandValues& b) {
    if (std::isnan(value)) return 2;
    // The stretch the value lies on, counted rather than searched for: which
    // stretch a child's measure falls on is anyone's guess, and a branch
    // guessed wrong costs more than the sums. Below -2 s.d. the first
    // stretch goes on; above +2 s.d. the last one does, from +2 s.d.
    const bool above = value > b[4];
    const std::size_t i = above ? 3
                                : static_cast<std::size_t>(value > b[1]) + static_cast<std::size_t>(value > b[2]) +
                                      static_cast<std::size_t>(value > b[3]);
    const double from = above ? 2 : static_cast<double>(i) - 2;
    const Single anchor = above ? b[4] : b[i];
    return from + (value - anchor) / (b[i + 1] - b[i]);
}

// The grade a z is given: the seven words with the built-in tables' edges
// (exactly -2 or -1 goes up a band, exactly +1 or +2 down, 0 is "均值").
Grade grade_of_z(double z);

// "-1.23", "约 -1.23" for an estimate, "" for none (no z_shown).
std::string z_text(const RowStanding& row);
// The percentile of z: "P23" between P1 and P99, one decimal near the ends
// ("P0.4", "P99.6"), "P<0.1" and "P>99.9" beyond.
std::string percentile_text(double z);
// The percentile a row is shown with: percentile_text of its z, or under a
// set of printed values the span of printed percentiles the value lies in
// with the estimate beside it ("P25–P50（约 P37）"); "" for no z and no span.
// No z_shown, no percentile: a z past any figure gives neither.
std::string percentile_words(const RowStanding& row);
// The BMI as shown: "15.6"; "" for none.
std::string bmi_text(const std::optional<Bmi>& bmi);

// The child's age in whole days on `date`, when the record's birth date is a
// real day and not after `date`.
std::optional<long> age_in_days(const ChildRecord& record, const CivilDate& date);

// Whole days from one calendar date to another (negative when `to` is before `from`).
long days_between(const CivilDate& from, const CivilDate& to);

}  // namespace tovrenal
