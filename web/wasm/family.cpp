/*
 * Turns the page's requests about one child into JSON texts, each built in a fresh JsonWriter and
 * returned as its text. history_json reads the child's visits from CSV rows and grades each row
 * against a freshly filled ProgramState. It then sorts the visits by date and writes the history
 * table's shown columns, so heads and cells line up. visit_entry_json checks a typed visit before
 * grading it in its own state, and the remaining functions write details and question texts with
 * no grading.
 */
#include "family.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "assessment/gestation_text.h"
#include "core/grading.h"
#include "core/iso_date.h"
#include "json_writer.h"
#include "records/details_entry.h"
#include "records/details_rules.h"
#include "records/history_table.h"
#include "records/visit_entry.h"
#include "records/visit_questions.h"
#include "roster/child_fields.h"
#include "roster/csv_reader.h"

namespace tovrenal::web {
namespace {

// Writes each component as two lowercase hex digits, e.g. red 255, green 128, blue 0 gives
// "#ff8000"; for components up to 255 the eight bytes hold those seven characters and the
// terminator.
std::string colour_text(const Rgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

// Seven significant digits with no trailing zeros, so 172.5 reads "172.5" and 170 reads "170", as
// a box would show the value.
std::string figure_text(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", v);
    return text;
}

// An absent value is written as JSON null, which is how the page tells "none" from a number.
void optional_number(JsonWriter& j, const std::optional<double>& v) {
    if (v) j.number(*v);
    else j.null();
}

// When the birth text does not parse, year, month and day stay 0 and only name and sex key the
// child.
records::ChildKey key_of(const PageChild& child) {
    records::ChildKey key{child.name, child.sex, 0, 0, 0};
    if (const auto birth = parse_iso_date(child.birth)) {
        key.birth_year = birth->year;
        key.birth_month = birth->month;
        key.birth_day = birth->day;
    }
    return key;
}

}  // namespace

// Each value is checked on its own; one that fails its check is left unset rather than refusing
// the others.
ChildDetails details_of(std::string_view gestation, double father_cm, double mother_cm) {
    ChildDetails details;
    if (const auto g = read_gestation(gestation); g && plausible_gestation(*g)) details.gestation = g;
    if (plausible_parent_height(father_cm)) details.father_cm = father_cm;
    if (plausible_parent_height(mother_cm)) details.mother_cm = mother_cm;
    return details;
}

std::string history_json(std::string_view csv, std::string_view set_key, std::string_view method_name,
                         const ChildDetails& details, const CivilDate& today) {
    // An unknown set key falls back to builtin_1995, and any method name other than "percentiles"
    // grades by SD.
    const ReferenceSet set = reference_set_named(set_key).value_or(ReferenceSet::builtin_1995);
    const GradingMethod method = method_name == "percentiles" ? GradingMethod::percentiles : GradingMethod::sd;
    auto state = std::make_unique<ProgramState>();
    // The tables must be filled before the loop, since every evaluation below reads them.
    fill_all_tables(state->tables);

    // Each visit kept as the desktop keeps it: the run of its measures on its day.
    records::ChildVisits child;
    child.details = details;
    std::vector<std::string> unread;
    roster::CsvReader reader(roster::bytes_of(csv));
    const roster::ColumnMap columns = roster::ColumnMap::in_manual_order();
    roster::CsvRecord record;
    // Stays true until a row parses, so the child's identity comes from the first readable row,
    // not the first row.
    bool first = true;
    while (reader.next(record)) {
        const roster::ParsedChild v = roster::parse_child(record, columns, today, true);
        if (!v.error.empty()) {
            // An unreadable row is named by its fourth field when it has one, else by an empty
            // text; it adds no visit.
            unread.push_back(record.fields.size() > 3 ? std::string(record.fields[3]) : std::string());
            continue;
        }
        if (first) child.child = records::child_of(v.record);
        first = false;
        // Each row overwrites the shared record, and both evaluation and visit_of read it, so they
        // must run in this order for each row.
        state->record = v.record;
        Standing standing;
        evaluate_run_with(*state, v.measured_on, set, standing, method);
        child.visits.push_back(records::visit_of(*state, v.measured_on, set));
    }
    // Stable, so visits on the same date keep their CSV order.
    std::stable_sort(child.visits.begin(), child.visits.end(),
                     [](const records::Visit& a, const records::Visit& b) { return a.date < b.date; });
    const records::HistoryTable table = records::history_table(child, set, method, *state);

    JsonWriter j;
    j.begin_object();
    // One column order serves both the heads and every row's cells, which keeps each cell under
    // its head.
    const std::vector<std::size_t> order = records::history_shown_columns(table.printed);
    j.key("heads").begin_array();
    for (const std::size_t c : order) j.string(records::kHistoryHeads[c]);
    j.end_array();
    j.key("rows").begin_array();
    for (const records::HistoryRow& row : table.rows) {
        j.begin_object();
        j.key("date").string(row.seen.visit.date);
        j.key("cells").begin_array();
        for (const std::size_t c : order) {
            const records::HistoryCell& cell = row.cells[c];
            j.begin_object();
            j.key("text").string(cell.text);
            if (!cell.tip.empty()) j.key("tip").string(cell.tip);
            // Unsigned, so k wraps around for columns before the grade column; the c >= check
            // below is what guards the index. Grade column + 2, for example, reads visit row 2.
            const std::size_t k = c - records::kHistoryGradeColumn;
            if (c >= records::kHistoryGradeColumn && k < 6) {
                // A colour is written only for a grade text that grade_named recognises, and
                // "fell" only when true, so its absence means false.
                if (const auto grade = grade_named(row.seen.visit.rows[k].grade))
                    j.key("colour").string(colour_text(grade->colour));
                if (row.fell[k]) j.key("fell").boolean(true);
            }
            j.end_object();
        }
        j.end_array();
        j.end_object();
    }
    j.end_array();
    j.key("target").string(table.target_line);
    j.key("notes").begin_array();
    for (const std::string& note : table.notes) j.string(note);
    j.end_array();
    // A visit kept in the browser that no longer reads is named, not passed over.
    std::string unread_words;
    // Joins the names with 、, so three unread rows give "a、b、c".
    for (const std::string& date : unread) unread_words += (unread_words.empty() ? "" : "、") + date;
    // Empty when every row was read; otherwise the message counts the unread rows and lists them.
    j.key("unread").string(unread.empty() ? std::string()
                                          : "有 " + std::to_string(unread.size()) + " 次测量读不出，没有列出：" + unread_words);
    j.end_object();
    return j.text();
}

std::string details_json(std::string_view weeks, std::string_view days, std::string_view father, std::string_view mother) {
    const records::DetailsFromTexts read = records::details_from_texts(weeks, days, father, mother);
    JsonWriter j;
    j.begin_object();
    // A refusal ends the object at once, so the page gets only "refused" and no details.
    if (!read.refused.empty()) {
        j.key("refused").string(read.refused);
        j.end_object();
        return j.text();
    }
    const ChildDetails& d = read.details;
    // Gestation goes out as its text or as an empty string, while the heights go out as numbers or
    // null.
    j.key("gestation").string(d.gestation ? gestation_text(*d.gestation) : std::string());
    j.key("father");
    optional_number(j, d.father_cm);
    j.key("mother");
    optional_number(j, d.mother_cm);
    j.end_object();
    return j.text();
}

std::string details_boxes_json(const ChildDetails& d) {
    JsonWriter j;
    j.begin_object();
    // Every box is a string and is empty when the value is absent, so the page can fill the boxes
    // as they stand.
    j.key("weeks").string(d.gestation ? std::to_string(d.gestation->weeks) : std::string());
    j.key("days").string(d.gestation ? std::to_string(d.gestation->days) : std::string());
    j.key("father").string(d.father_cm ? figure_text(*d.father_cm) : std::string());
    j.key("mother").string(d.mother_cm ? figure_text(*d.mother_cm) : std::string());
    j.end_object();
    return j.text();
}

std::string family_words_json() {
    JsonWriter j;
    j.begin_object();
    j.key("hint").string(records::kDetailsHint);
    j.key("names").begin_array();
    // The three names always come in this order: gestation, father's height, mother's height.
    for (const auto field : {records::DetailField::gestation, records::DetailField::father_height,
                             records::DetailField::mother_height})
        j.string(records::detail_name(field));
    j.end_array();
    j.key("saveAnyway").string(records::kSaveAnywayQuestion);
    j.key("saveAnywayAnswer").string(records::kSaveAnywayAnswer);
    j.key("replace").string(records::kReplaceAnswer);
    j.key("deleteVisit").string(records::kDeleteVisitAnswer);
    j.key("deleteChild").string(records::kDeleteChildAnswer);
    j.end_object();
    return j.text();
}

std::string visit_entry_json(const PageChild& page_child, std::string_view date,
                             const std::array<std::string, 5>& measures, const CivilDate& today) {
    const records::ChildKey child = key_of(page_child);
    records::VisitEntryTexts texts;
    texts.date = std::string(date);
    texts.measures = measures;
    const records::VisitEntryCheck check = records::check_visit_entry(child, texts, today);
    JsonWriter j;
    j.begin_object();
    // An unusable entry gives only the date problem; nothing is graded.
    if (!check.usable()) {
        j.key("problem").string(check.date_problem);
        j.end_object();
        return j.text();
    }
    // Each entry is graded in its own fresh state with filled tables, so no earlier call leaves
    // anything behind.
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    const auto [visit, outcome] = records::graded_visit(*state, child, texts, *check.date);
    // The texts written back are those of the graded visit, as kept, and may differ from what was
    // typed.
    const records::VisitEntryTexts kept = records::entry_texts_of(visit);
    j.key("date").string(kept.date);
    j.key("measures").begin_array();
    // A measure kept as "0" is shown as an empty box.
    for (const std::string& m : kept.measures) j.string(m == "0" ? std::string() : m);
    j.end_array();
    j.key("warnings").begin_array();
    for (const std::string_view w : check.warnings) j.string(w);
    j.end_array();
    j.key("refusal").string(records::ungraded_refusal(outcome));
    j.key("sameDayQuestion").string(records::same_day_question(child, kept.date));
    j.key("sameDayKept").string(records::same_day_kept(kept.date));
    j.key("sameDayRefusal").string(records::same_day_refusal(child, kept.date));
    j.key("saved").string(records::past_visit_saved(kept.date));
    j.end_object();
    return j.text();
}

std::string delete_questions_json(const PageChild& page_child, int visits, std::string_view date) {
    const records::ChildKey child = key_of(page_child);
    JsonWriter j;
    j.begin_object();
    j.key("label").string(records::label_of(child));
    j.key("child").string(records::delete_child_question(child, visits));
    // The visit question is asked only when a date is given; with an empty date the object has no
    // "visit".
    if (!date.empty()) j.key("visit").string(records::delete_visit_question(child, std::string(date)));
    j.end_object();
    return j.text();
}

}  // namespace tovrenal::web
