/*
 * Grades each of one child's saved visits, then walks them oldest first to mark falls and growth,
 * and finally sets the parents' target height and whether the latest graded height lies far below
 * it. The first loop fills `out.visits` and a parallel `dates` vector holding the parsed date, or
 * nothing when `graded_under` found no day. The second loop reads only visits that are graded and
 * dated. For each visit, two-grade falls are pushed first in grid order, then crossings for weight
 * and then height, so `falls` keeps the order the header promises.
 */
#include "records/child_growth.h"

#include "core/grading.h"
#include "core/iso_date.h"
#include "records/visit_entry.h"

namespace tovrenal::records {

// Each rule maps to its wording; the empty return after the switch covers a value outside the
// enum.
std::string_view fall_rule_text(FallRule rule) {
    switch (rule) {
    case FallRule::two_grades:
        return "下降了两个等级以上";
    case FallRule::centile_crossing:
        return "跨越两个百分位间距以上（z 值下降 1.34 以上）";
    }
    return {};
}

namespace {

// Packs the visit's corrected age in days, its measures widened to double and its standing into
// the form `growth_between` compares, with the date parsed by the caller.
VisitMeasures measures_of(const VisitOverTime& v, const CivilDate& date) {
    return {date,
            v.age.corrected_days,
            static_cast<double>(v.visit.weight_kg),
            static_cast<double>(v.visit.height_cm),
            static_cast<double>(v.visit.head_cm),
            v.standing};
}

}  // namespace

ChildOverTime child_over_time(const ChildKey& child, const ChildDetails& details, std::vector<Visit> visits,
                              ReferenceSet set, GradingMethod method, ProgramState& scratch) {
    ChildOverTime out;
    out.visits.reserve(visits.size());
    std::vector<std::optional<CivilDate>> dates;
    dates.reserve(visits.size());
    for (Visit& visit : visits) {
        VisitOverTime v;
        v.visit = std::move(visit);
        // A visit before term still gets its standing and age filled here, but it is not marked
        // graded.
        const bool day = graded_under(child, v.visit, set, scratch, v.standing, method, details.gestation, &v.age);
        v.graded = day && !v.age.before_term;
        // `dates[i]` always belongs to `out.visits[i]`, so the later loops can index both alike.
        dates.push_back(day ? parse_iso_date(v.visit.date) : std::nullopt);
        out.visits.push_back(std::move(v));
    }

    const ReferenceSetInfo& info = reference_set_info(set);
    for (std::size_t i = 0; i < out.visits.size(); ++i) {
        VisitOverTime& now = out.visits[i];
        if (!now.graded || !dates[i]) continue;
        // Two grades down from the visit just before, as the history always marked it.
        if (i > 0) {
            // The visit just before is used whether or not it was graded itself; rows are matched
            // by position, `r` also indexing `kGridRows`, and a grade text that `grade_named` does
            // not name gives no fall.
            const VisitOverTime& before = out.visits[i - 1];
            for (std::size_t r = 0; r < now.visit.rows.size(); ++r) {
                const auto was = grade_named(before.visit.rows[r].grade);
                const auto is = grade_named(now.visit.rows[r].grade);
                if (was && is && fell_two_grades(*was, *is))
                    now.falls.push_back({kGridRows[r].measure, FallRule::two_grades, before.visit.date});
            }
        }
        // Growth since the nearest visit far enough before to be read.
        for (std::size_t j = i; j-- > 0;) {
            // Counting `j` down from `i - 1` finds the nearest earlier visit that is graded, dated
            // and far enough apart; for `i = 3` it tries 2, then 1, then 0, and the `break` ends
            // the search at the first match even when no growth comes back.
            const VisitOverTime& earlier = out.visits[j];
            if (!earlier.graded || !dates[j] || !far_enough_apart(*dates[j], *dates[i])) continue;
            now.growth = growth_between(measures_of(earlier, *dates[j]), measures_of(now, *dates[i]), info);
            // `growth_since` is set only with a growth, so it stays empty otherwise.
            if (now.growth) now.growth_since = earlier.visit.date;
            break;
        }
        if (now.growth) {
            if (now.growth->weight_crossed_down)
                now.falls.push_back({Measure::weight, FallRule::centile_crossing, now.growth_since});
            if (now.growth->height_crossed_down)
                now.falls.push_back({Measure::height, FallRule::centile_crossing, now.growth_since});
        }
    }

    // A sex that is neither boy nor girl leaves `target` empty, and so `far_below_target` stays
    // false.
    const bool boy = child.sex == kBoy;
    if (boy || child.sex == kGirl) out.target = target_height(details, boy, info);
    if (out.target) {
        // Scanning from the newest visit, only the latest graded visit with a height z decides
        // `far_below_target`.
        for (auto v = out.visits.rbegin(); v != out.visits.rend(); ++v) {
            const auto& z = v->standing.rows[row_index(Measure::height)].z;
            if (!v->graded || !z) continue;
            out.far_below_target = far_below_target(*z, *out.target);
            break;
        }
    }
    return out;
}

}  // namespace tovrenal::records
