/*
 * Links a graded class to the saved records: class_visits turns each graded child into a visit to
 * save, and mark_falls compares each graded child with its latest saved visit before the class's
 * day. Each call fills the tables of one heap-allocated ProgramState once and reuses it child by
 * child.
 */
#include "roster/class_records.h"

#include <memory>

#include "chart/growth_chart.h"
#include "records/visit_entry.h"

namespace tovrenal::roster {

std::vector<records::ChildVisit> class_visits(const ClassRoll& roll) {
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    std::vector<records::ChildVisit> visits;
    visits.reserve(roll.children.size());
    for (const ClassChild& child : roll.children) {
        // A child that was not graded, such as an over-age child or one whose sex was not
        // recognised, gives no visit, so the result can be shorter than the reserve.
        if (child.outcome != RunOutcome::graded) continue;
        state->record = child.record;
        Standing standing;
        // Running the evaluation again leaves this child's results in state, which visit_of reads;
        // the standing itself is thrown away.
        evaluate_run_with(*state, child.measured_on, roll.set, standing, roll.method);
        // Saved as a run at the age as it is, as the results window saves
        // one; a saved visit is graded at the corrected age when it is read
        // with the child's gestation.
        visits.push_back({records::child_of(child.record), records::visit_of(*state, child.measured_on, roll.set),
                          child.details});
    }
    return visits;
}

bool mark_falls(ClassRoll& roll, records::RecordsStore& store, records::Status& status) {
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    // Falls are gathered aside and written to the roll only after every child is read, so an early
    // false return leaves every child's fell as it was.
    std::vector<std::string> fell(roll.children.size());
    for (std::size_t c = 0; c < roll.children.size(); ++c) {
        const ClassChild& child = roll.children[c];
        if (child.outcome != RunOutcome::graded) continue;
        const records::ChildKey key = records::child_of(child.record);
        const auto id = store.find_child(key, status);
        if (!status) return false;
        if (!id) continue;
        std::vector<records::Visit> visits = store.visits(*id, status);
        if (!status) return false;
        const records::Visit* last = nullptr;
        for (const records::Visit& v : visits)
            if (v.date < child.measured_date) last = &v;  // oldest first; YYYY-MM-DD sorts as dates do
        if (last == nullptr) continue;
        records::Visit earlier = *last;
        Standing standing;
        if (!records::graded_under(key, earlier, roll.set, *state, standing, roll.method, child.details.gestation))
            continue;
        ChildRecord measured;
        CivilDate on;
        records::restore(key, earlier, measured, on);
        for (std::size_t r = 0; r < kGridRows.size(); ++r) {
            const ClassCell& now = child.cells[r];
            const auto before = grade_named(earlier.rows[r].grade);
            const Measure m = kGridRows[r].measure;
            const bool taken_before =
                measured_value(measured, m) > 0 && (m != Measure::weight_for_height || measured.height_cm > 0);
            if (!now.measured || !now.grade || !before || !taken_before) continue;
            if (!chart::fell_two_grades(*before, *now.grade)) continue;
            // Several falling measures are joined with an enumeration comma, in the grid's order.
            if (!fell[c].empty()) fell[c] += "、";
            fell[c] += chart::measure_title(m);
        }
    }
    for (std::size_t c = 0; c < roll.children.size(); ++c) roll.children[c].fell = std::move(fell[c]);
    return true;
}

}  // namespace tovrenal::roster
