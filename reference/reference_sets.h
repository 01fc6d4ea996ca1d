#pragma once
// The reference sets a child can be graded against, as data: each is a
// folder of listings under reference/data/ with a manifest, turned into the
// constant registry the build makes (reference_sets.cpp) with
// tools/generate_reference_tables.py. Adding a set is a new folder and its
// tests; the run, the windows and the tool find it here.
//
// Three forms:
// - five_sd: five s.d. values (-2 .. +2). The built-in set ("内置参考值",
//   always the first) is graded by the program's own run over the
//   tables it fills at start; an added set by its plans, each row read at or
//   below the child's index (reference/band_table.h), graded by the same
//   edges, z estimated from the five values.
// - lms: L, M and S parameters, the LMS method.
// - seven_sd: a standard published as printed values only, seven SD values
//   and seven percentiles a row (reference/printed_table.h), by completed
//   months or by length/height, graded as the standard grades
//   (assessment/printed_standing.h).
// Each grid row (and BMI-for-age) of an added set has a plan: the tables
// that serve it, each for a span of ages in days, indexed by age in days,
// age in months (days / days_per_month, not rounded) or length/height in
// cm; the note when no table serves the child; and the z beyond which a
// measure is implausible. A set of printed values gives its spans and its
// age index in completed months instead of days.

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/result_grid.h"
#include "core/rounded_figure.h"
#include "reference/band_table.h"
#include "reference/lms_table.h"
#include "reference/printed_table.h"

namespace tovrenal {

enum class ReferenceForm { five_sd, lms, seven_sd };
enum class LookupIndex { age_days, age_months, length_or_height_cm, completed_months };

// One table of a plan, for one span of ages: L, M, S, five s.d. values or
// printed values, as the set's form says (the other pairs are null).
struct TableLookup {
    const LmsTable* boys;
    const LmsTable* girls;
    const BandTable* band_boys;
    const BandTable* band_girls;
    LookupIndex index;
    long from_day;     // the ages in whole days it serves, inclusive (completed months for seven_sd)
    long to_day;       // -1: no upper end
    bool without_age;  // also serves a child whose age is unknown (indexed by height)
    std::string_view out_of_range;  // the note when the index lies outside the table
    std::string_view axis;          // the chart's x-axis title for a height-indexed table
    const PrintedTable* printed_boys = nullptr;
    const PrintedTable* printed_girls = nullptr;

    [[nodiscard]] const LmsTable& table(bool boys_table) const { return boys_table ? *boys : *girls; }
    [[nodiscard]] const BandTable& bands(bool boys_table) const { return boys_table ? *band_boys : *band_girls; }
    [[nodiscard]] const PrintedTable& printed(bool boys_table) const {
        return boys_table ? *printed_boys : *printed_girls;
    }
    [[nodiscard]] bool serves(long days) const { return days >= from_day && (to_day < 0 || days <= to_day); }
};

struct MeasurePlan {
    std::span<const TableLookup> steps;  // none: the set has no values for the measure
    std::string_view uncovered;        // the note when no step serves the child
    double lowest_plausible_z = -5;
    double highest_plausible_z = 5;

    // Whether a z lies beyond those limits, decided on the z as shown, to
    // two decimals: a row reading "-6.00" is on the limit, not beyond it. A z
    // past any figure (none shown) is beyond any limit there is.
    [[nodiscard]] bool implausible(const std::optional<RoundedFigure>& shown_z) const {
        if (!shown_z) return std::isfinite(lowest_plausible_z) || std::isfinite(highest_plausible_z);
        const double shown = figure_value(*shown_z);
        return shown < lowest_plausible_z || shown > highest_plausible_z;
    }

    // The step serving a child of `days` (empty: the age is unknown); null
    // when none does.
    [[nodiscard]] const TableLookup* step_for(std::optional<long> days) const {
        for (const TableLookup& step : steps)
            if (days ? step.serves(*days) : step.without_age) return &step;
        return nullptr;
    }
};

struct ReferenceSetInfo {
    std::string_view key;          // as the command line and the settings name it
    std::string_view name;         // as the window shows it
    std::string_view report_line;  // "参考：…" as the printed report names it
    ReferenceForm form;
    bool built_in;  // the program's own tables, graded by its own run
    double days_per_month;
    // lms sets: a plan for each grid row, in the grid's order, and BMI-for-age.
    std::array<MeasurePlan, 6> rows;
    MeasurePlan bmi_for_age;

    [[nodiscard]] const MeasurePlan& plan(Measure m) const { return rows[row_index(m)]; }
    // Every plan of the set: the grid's rows, then BMI-for-age.
    [[nodiscard]] std::array<const MeasurePlan*, 7> plans() const {
        return {&rows[0], &rows[1], &rows[2], &rows[3], &rows[4], &rows[5], &bmi_for_age};
    }
    // Whether z is estimated from five s.d. values rather than computed.
    [[nodiscard]] bool estimates_z() const { return form != ReferenceForm::lms; }
    // Whether a z beyond +3 s.d. means something (the five s.d. values end at +2).
    [[nodiscard]] bool gives_plus3() const { return form == ReferenceForm::lms; }
    // Whether the set is graded as its standard grades: growth levels and
    // nutritional status from printed values (assessment/printed_standing.h).
    [[nodiscard]] bool printed() const { return form == ReferenceForm::seven_sd; }
};

// A set of the registry, by its place there.
struct ReferenceSet {
    std::uint8_t index = 0;
    // The built-in set, the default: always the registry's first.
    static const ReferenceSet builtin_1995;
    friend bool operator==(ReferenceSet, ReferenceSet) = default;
};
inline constexpr ReferenceSet ReferenceSet::builtin_1995{0};

// Every set, the built-in first.
std::span<const ReferenceSetInfo> reference_sets();
const ReferenceSetInfo& reference_set_info(ReferenceSet set);
std::optional<ReferenceSet> reference_set_named(std::string_view key);
// A table of a set by its manifest id, for one sex; null when it has none.
const LmsTable* lms_table(ReferenceSet set, std::string_view id, bool boys);

}  // namespace tovrenal
