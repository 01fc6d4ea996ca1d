/*
 * Turns what was typed for a past visit into checks, a graded visit, and back into texts for
 * mending. check_visit_entry parses the date, places it between birth and today, and gathers range
 * warnings that never refuse. graded_visit writes the texts into the shared ProgramState's record,
 * runs evaluate_run, then reads the visit back from the grid that run filled, so the record must
 * be set before the run and the grid read after it. graded_under restores a saved visit into the
 * same state, may move it to a corrected age, and regrades it.
 */
#include "records/visit_entry.h"

#include "assessment/kept_texts.h"
#include "core/entry_rules.h"
#include "core/iso_date.h"
#include "core/number_text.h"

namespace tovrenal::records {
namespace {

// The entry form's rules for the five measure boxes, Text5 .. Text9.
const EntryRule& measure_rule(std::size_t i) { return kEntryRules[3 + i]; }

// Builds the texts as the entry form would hold them and passes them through write_entry, so the
// measures are parsed as the form's own boxes parse them.
ChildRecord record_of(const ChildKey& child, const VisitEntryTexts& texts) {
    ChildRecord r;
    EntryTexts entry;
    entry.name = child.name;
    entry.sex = child.sex;
    entry.numbers[0] = number_text(to_single(child.birth_year));
    entry.numbers[1] = number_text(to_single(child.birth_month));
    entry.numbers[2] = number_text(to_single(child.birth_day));
    // The birth fields take numbers[0..2], so measure i goes to slot 3 + i, the same offset
    // measure_rule uses. Full-width digits are folded first so they parse as ASCII.
    for (std::size_t i = 0; i < texts.measures.size(); ++i) entry.numbers[3 + i] = fold_full_width(texts.measures[i]);
    write_entry(r, entry);
    // The birth fields exactly as saved, not through their text.
    r.birth_year = to_single(child.birth_year);
    r.birth_month = to_single(child.birth_month);
    r.birth_day = to_single(child.birth_day);
    return r;
}

}  // namespace

VisitEntryCheck check_visit_entry(const ChildKey& child, const VisitEntryTexts& texts, const CivilDate& today) {
    VisitEntryCheck check;
    const std::string date_text = fold_full_width(texts.date);
    const auto day = parse_iso_date(date_text);
    // Only the birth fields are filled, because this record serves just for the born_after
    // comparison.
    ChildRecord birth;
    birth.birth_year = to_single(child.birth_year);
    birth.birth_month = to_single(child.birth_month);
    birth.birth_day = to_single(child.birth_day);
    if (!day) {
        // Text made only of spaces and tabs counts as missing. Any other text that does not parse
        // counts as not_a_day.
        check.date_fault = date_text.find_first_not_of(" \t") == std::string::npos ? DateFault::missing
                                                                                     : DateFault::not_a_day;
        check.date_problem = date_text.find_first_not_of(" \t") == std::string::npos
                                 ? "请填写测量日期，例如 2024-03-10。"
                                 : "测量日期应是真实的一天，写成 YYYY-MM-DD，例如 2024-03-10。";
    } else if (born_after(birth, *day)) {
        check.date_fault = DateFault::before_birth;
        check.date_problem = "测量日期早于出生日期（" + birth_date_text(child) + "）。";
    } else if (today < *day) {
        check.date_fault = DateFault::after_today;
        check.date_problem = "测量日期在今天（" + iso_date(today) + "）之后。";
    } else {
        check.date = day;
    }
    // The warnings are gathered even when the date failed, so the form can show every problem at
    // once.
    for (std::size_t i = 0; i < texts.measures.size(); ++i)
        if (const auto warning = range_warning(measure_rule(i), fold_full_width(texts.measures[i]), today.year))
            check.warnings.push_back(*warning);
    return check;
}

std::pair<Visit, RunOutcome> graded_visit(ProgramState& state, const ChildKey& child, const VisitEntryTexts& texts,
                                          const CivilDate& on) {
    // This overwrites whatever record the state held before.
    state.record = record_of(child, texts);
    const RunOutcome outcome = evaluate_run(state, on);
    return {visit_of(state, on), outcome};
}

bool graded_under(const ChildKey& child, Visit& visit, ReferenceSet set, ProgramState& state, Standing& standing,
                  GradingMethod method, const std::optional<Gestation>& gestation, AgeOnDay* age) {
    CivilDate on;
    // A date that does not parse returns false before the visit or `standing` is touched.
    if (!restore(child, visit, state.record, on)) return false;
    // This is judged on the restored record at the age as lived, before any correction moves it.
    const bool kept = kept_texts_stand(reference_set_info(set),
                                       {visit.reference, kept_age_number(visit.age_years), kept_age_number(visit.age_months)},
                                       state.record, on);
    const auto stood = age_on_day(state.record, on, gestation);
    // When age_on_day gives nothing, the caller receives a default AgeOnDay.
    if (age != nullptr) *age = stood.value_or(AgeOnDay{});
    const bool corrected = stood && stood->corrected;
    if (corrected) {
        const auto moved = corrected_record(state.record, on, gestation);
        // When no corrected record exists, the visit was measured before term. It still returns
        // true, with the rows emptied and the saved age left in place.
        if (!moved) {
            // Before term the standards have nothing to compare with.
            visit.rows = {};
            standing = {};
            return true;
        }
        state.record = *moved;
    }
    evaluate_run_with(state, on, set, standing, method);
    // Only the rows, age and reference are replaced. The visit's date, measures and other fields
    // stay as saved.
    if (corrected || !kept) {
        const Visit again = visit_of(state, on, set);
        visit.rows = again.rows;
        visit.age_years = again.age_years;
        visit.age_months = again.age_months;
        visit.reference = again.reference;
    }
    return true;
}

VisitEntryTexts entry_texts_of(const Visit& visit) {
    VisitEntryTexts texts;
    texts.date = visit.date;
    // number_text may lead with a space, which is stripped so the box shows the bare number.
    const auto plain = [](Single v) {
        std::string s = number_text(v);
        if (!s.empty() && s.front() == ' ') s.erase(0, 1);
        return s;
    };
    texts.measures = {plain(visit.weight_kg), plain(visit.height_cm), plain(visit.sitting_height_cm),
                      plain(visit.head_cm), plain(visit.chest_cm)};
    return texts;
}

}  // namespace tovrenal::records
