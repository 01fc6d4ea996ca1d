#pragma once
// Growth read over time, as a paediatrician reads it, from optional details
// of a child (gestation at birth, the parents' heights) and two visits:
//
// - Corrected age for a baby born before 37+0 weeks: the age less the weeks
//   the baby came early (40 weeks - gestation), until the first birthday
//   for 32+0 .. 36+6 weeks and until the second below 32+0 (the convention
//   of the UK-WHO charts). A run grades the corrected child as it grades any
//   child: the birth date is moved on by the correction.
// - The parents' target height by Tanner's method: (father + mother + 13) /
//   2 for a boy, - 13 for a girl, with the range +-8.5 cm, and its centile
//   on WHO's height-for-age at 19 years.
// - Between two visits at least three calendar months apart (shorter spans
//   are measuring noise): height velocity in cm a year, weight gain in g a
//   day under one year and kg a year after, head growth in cm a month under
//   two years, and the change in z of each measure; a fall of more than two
//   centile spaces (z down by 1.34 or more) in weight or height is marked.
//
// Nothing here is used unless details are entered: a child without them is
// graded exactly as before.

#include <array>
#include <optional>
#include <string_view>

#include "assessment/standing.h"

namespace tovrenal {

// Gestation at birth in completed weeks and days.
struct Gestation {
    int weeks = 40;
    int days = 0;
    [[nodiscard]] int total_days() const { return weeks * 7 + days; }
    friend bool operator==(const Gestation&, const Gestation&) = default;
};

// The gestations that can be entered, 22+0 to 44+6 weeks; where the
// program names this range, it names these.
inline constexpr Gestation kEarliestGestation{22, 0};
inline constexpr Gestation kLatestGestation{44, 6};
// Whether a gestation can be entered: days 0..6, from kEarliestGestation to
// kLatestGestation.
bool plausible_gestation(const Gestation& g);

// The optional details of a child; empty fields are unknown.
struct ChildDetails {
    std::optional<Gestation> gestation;  // empty: born at term
    std::optional<double> father_cm;
    std::optional<double> mother_cm;
    [[nodiscard]] bool empty() const { return !gestation && !father_cm && !mother_cm; }
    friend bool operator==(const ChildDetails&, const ChildDetails&) = default;
};

// The adult heights a parent's height may be entered as, in cm.
inline constexpr double kLowestParentHeight = 120;
inline constexpr double kHighestParentHeight = 230;
bool plausible_parent_height(double cm);

// The days of correction for a baby born at `gestation` measured at
// `completed_months` of age (calendar months, as the grid counts them):
// (280 - gestation days) while the correction applies, before the first
// birthday from 32+0 weeks and before the second below; 0 after it and for
// a baby born at 37+0 weeks or later.
int correction_days(const Gestation& gestation, int completed_months);

// How a child's age stands on a day.
struct AgeOnDay {
    long chronological_days = 0;
    long corrected_days = 0;  // = chronological_days when no correction applies
    bool corrected = false;   // a correction applies
    // Corrected age below 0: measured before 40 weeks' postmenstrual age.
    // The standards start at term: nothing is graded.
    bool before_term = false;
};
std::optional<AgeOnDay> age_on_day(const ChildRecord& record, const CivilDate& date,
                                   const std::optional<Gestation>& gestation);

// The record a run grades for a corrected age: the birth date moved on by
// the correction (the record itself when none applies or the birth date is
// no real day). Empty when the corrected age lies before term.
std::optional<ChildRecord> corrected_record(const ChildRecord& record, const CivilDate& date,
                                            const std::optional<Gestation>& gestation);

// The parents' target height and its range.
struct TargetHeight {
    double cm = 0;
    double low_cm = 0;   // cm - 8.5
    double high_cm = 0;  // cm + 8.5
    // The three as shown, to 0.1 from their exact values (the parents'
    // heights as typed): 175.3 and 162.0 for a boy give 175.15, shown 175.2.
    std::optional<RoundedFigure> cm_shown, low_shown, high_shown;
    double z = 0;        // on WHO's height-for-age at 19 years (228 months)
    double low_z = 0;    // the range's lower end, likewise
    double high_z = 0;   // and its upper end
    // Under a set without adult values the target's centile is WHO's: said so.
    bool centile_from_who = false;
};
// Empty unless both parents' heights are known and plausible, or the sex is
// neither 男 nor 女.
std::optional<TargetHeight> target_height(const ChildDetails& details, bool boy, const ReferenceSetInfo& set);

// Whether the child's height z lies far below the target range: more than
// two centile spaces (1.34 z) below the z of its lower end.
bool far_below_target(double height_z, const TargetHeight& target);

// The note for it, in the program's words.
inline constexpr std::string_view kFarBelowTarget = "身高明显低于父母身高所预期的范围，建议请医生看一看。";

// Two visits of one child, oldest first, as a run graded each.
struct VisitMeasures {
    CivilDate date;
    long age_days = 0;  // the age the visit was graded at (corrected where it applies)
    double weight_kg = 0;
    double height_cm = 0;
    double head_cm = 0;
    Standing standing;
};

// Growth between two visits; every field empty where it cannot be given.
struct Growth {
    long days = 0;
    std::optional<double> height_cm_a_year;
    std::optional<double> weight_g_a_day;   // under one year at the later visit
    std::optional<double> weight_kg_a_year;  // from one year
    std::optional<double> head_cm_a_month;   // under two years at the later visit
    std::array<std::optional<double>, 6> z_change{};  // in the grid's order
    // The same as every writer shows them, each rounded from its exact value
    // (the measures as typed over whole days): cm a year to 0.1, g a day to
    // 1 or kg a year to 0.01 (whichever is given), cm a month and a change in
    // z to 0.01.
    std::optional<RoundedFigure> height_shown;
    std::optional<RoundedFigure> weight_shown;
    std::optional<RoundedFigure> head_shown;
    std::array<std::optional<RoundedFigure>, 6> z_change_shown{};
    bool weight_crossed_down = false;  // z down by 1.34 or more (two centile spaces)
    bool height_crossed_down = false;
};

// A z change counted as a fall across two centile spaces. Only under a set
// whose z is computed (L, M, S): an estimated z is no finer than its bands,
// and those sets keep their own rule of two grades (or two levels) down.
inline constexpr double kCentileCrossing = -1.34;

// Whether two visits are far enough apart for growth to be read: the later
// on or after the earlier's date three calendar months on.
bool far_enough_apart(const CivilDate& earlier, const CivilDate& later);

// Empty when the visits are not far enough apart or out of order.
std::optional<Growth> growth_between(const VisitMeasures& earlier, const VisitMeasures& later,
                                     const ReferenceSetInfo& set);

}  // namespace tovrenal
