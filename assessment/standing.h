#pragma once
// Where the child stands exactly: a z-score and a percentile for every row
// of the grid, under either reference set.
//
// - "1995 九市（内置）", the built-in tables: the grid and grades as the run
//   writes them, and a z estimated from the five s.d. values (linear between
//   them, beyond +-2 s.d. continued with the width of the outermost band),
//   marked as an estimate: the tables hold no more precision than that.
// - "WHO 2006/2007": WHO's LMS method as WHO computes it. The grid's five
//   band values are WHO's -2 .. +2 s.d. values at the child's exact age (or
//   length/height), and the grade is given by z with the same seven words.
//   Rows WHO does not cover are blank with a short note; BMI-for-age is
//   reported beside the grid. The program has no field for how the height
//   was taken: it is taken as lying down below two years and standing from
//   two, WHO's own convention, so no 0.7 cm shift applies.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "assessment/assessment.h"

namespace tovrenal {

enum class ReferenceSet { builtin_1995, who };

struct ReferenceSetInfo {
    ReferenceSet set;
    std::string_view key;   // as the command line and the settings name it
    std::string_view name;  // as the window shows it
};
inline constexpr std::array<ReferenceSetInfo, 2> kReferenceSets{{
    {ReferenceSet::builtin_1995, "1995", "1995 九市（内置）"},
    {ReferenceSet::who, "who", "WHO 2006/2007"},
}};
const ReferenceSetInfo& reference_set_info(ReferenceSet set);
std::optional<ReferenceSet> reference_set_named(std::string_view key);

struct RowStanding {
    std::optional<double> z;
    bool estimate = false;     // from the five s.d. values ("约")
    bool implausible = false;  // beyond WHO's limits for a plausible measure: to be checked
    // Why there is no z, or that the value needs checking: one of the run's
    // own fixed texts, so a run allocates nothing for it.
    std::string_view note;
};

struct Standing {
    ReferenceSet set = ReferenceSet::builtin_1995;
    std::array<RowStanding, 6> rows;  // in the grid's order
    std::optional<double> bmi;        // kg/m2, when weight and height are measured
    RowStanding bmi_for_age;          // under WHO only
};

// One run under `set` on `date`: evaluate_run, and under WHO the band and
// grade cells rewritten from WHO's tables. The outcome is evaluate_run's.
RunOutcome evaluate_run_with(ProgramState& state, const CivilDate& date, ReferenceSet set, Standing& standing);

// The z a value has against five s.d. values (-2 .. +2), estimated linearly;
// empty when the values do not rise.
std::optional<double> z_from_bands(double value, const BandValues& bands);

// The grade a z is given: the seven words with the built-in tables' edges
// (exactly -2 or -1 goes up a band, exactly +1 or +2 down, 0 is "均值").
Grade grade_of_z(double z);

// "-1.23", "约 -1.23" for an estimate, "" for none.
std::string z_text(const RowStanding& row);
// The percentile of z: "P23" between P1 and P99, one decimal near the ends
// ("P0.4", "P99.6"), "P<0.1" and "P>99.9" beyond.
std::string percentile_text(double z);

// The child's age in whole days on `date`, when the record's birth date is a
// real day and not after `date`.
std::optional<long> age_in_days(const ChildRecord& record, const CivilDate& date);

// Whole days from one calendar date to another (negative when `to` is before `from`).
long days_between(const CivilDate& from, const CivilDate& to);

}  // namespace tovrenal
