/*
 * Gives the page the records layer's texts and checks as JSON or sentences: a saved visit's row
 * built exactly as a desktop save builds it, a child's row checked before it is kept, what a merge
 * source read, the merged details, refusal and summary sentences, and fixed words. Each function
 * builds its own JsonWriter and returns its text, and no state is shared between calls.
 * `saved_visit_json` refuses records the same way `run_json` does, first `visit_refusal` then
 * `name_fits`, before it grades the record under SD in a fresh ProgramState. Heights and saved
 * measures go out as 17-significant-digit texts, so a double reads back unchanged.
 */
#include "records_file.h"

#include <cmath>
#include <chrono>
#include <cstdio>
#include <memory>

#include "assessment/standing.h"
#include "assessment/gestation_text.h"
#include "core/iso_date.h"
#include "core/number_text.h"
#include "json_writer.h"
#include "records/details_rules.h"
#include "records/merge_words.h"
#include "records/records_schema.h"
#include "records/source_rows.h"
#include "records/visit_entry.h"
#include "records/visit_texts.h"
#include "roster/child_fields.h"
#include "roster/csv_reader.h"
#include "roster/typed_date.h"

namespace tovrenal::web {
namespace {

// A number as a text that reads back as the very same double.
std::string exact(double value) {
    char text[40];
    // Seventeen significant digits are enough for any double to round-trip. The 40-byte buffer
    // holds the longest such text, for example "-1.2345678901234567e-308".
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

void write_error(JsonWriter& j, const char* key, std::string_view why) {
    j.begin_object();
    j.key(key).string(why);
    j.end_object();
}

void write_height(JsonWriter& j, const std::optional<double>& cm) {
    // An unknown height is written as JSON null, and a known one as its exact text.
    if (cm)
        j.string(exact(*cm));
    else
        j.null();
}

// The details' members of an object being written, in the shape the page
// keeps them: gestation "31+6" ("" for none), the heights as exact texts or null.
void write_details(JsonWriter& j, const ChildDetails& d) {
    // Gestation is written as `gestation_text`'s form, or "" when none is known. `child_row_json`
    // instead sends a total of days.
    j.key("gestation").string(d.gestation ? gestation_text(*d.gestation) : std::string());
    j.key("father");
    write_height(j, d.father_cm);
    j.key("mother");
    write_height(j, d.mother_cm);
}

}  // namespace

std::string kept_measure_text(Single value) {
    // A 0 measure stands for an empty box and becomes "".
    std::string text = value == 0 ? std::string() : number_text(value);
    // `number_text` may lead with one blank, and only that one is removed. For example, " 12.5"
    // becomes "12.5".
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

std::string visit_refusal(const roster::ParsedChild& child, const CivilDate& today) {
    // A parse error is reported before the date check, because a record that could not be read has
    // no date to check.
    if (!child.error.empty()) return child.error;
    // Only the measurement date is checked here; `date_problem` is "" when the date lies within
    // birth to today.
    return records::check_visit_entry(records::child_of(child.record), {child.measured_date, {}}, today).date_problem;
}

std::string visit_refusal(std::string_view csv, const CivilDate& today) {
    roster::CsvReader reader(roster::bytes_of(csv));
    roster::CsvRecord record;
    // An empty CSV has its own sentence, and only the first record is ever read.
    if (!reader.next(record)) return "没有要保存的测量";
    return visit_refusal(roster::parse_child(record, roster::ColumnMap::in_manual_order(), today, true), today);
}

std::string records_schema_sql() {
    // The v1 statements are followed by the upgrades to v2, v3 and v4, in that order, as one SQL
    // text.
    return std::string(records::kSchemaV1) + records::kUpgradeToV2 + records::kUpgradeToV3 + records::kUpgradeToV4;
}

records::MergeLimits page_merge_limits() {
    records::MergeLimits limits;
    // The value is made 64-bit before the shift: 64 << 20 is 67,108,864 bytes. Children and visits
    // keep MergeLimits' own bounds.
    limits.file_bytes = std::int64_t{64} << 20;
    limits.read_time = std::chrono::seconds(60);
    return limits;
}

std::string page_merge_limits_json() {
    const records::MergeLimits limits = page_merge_limits();
    JsonWriter j;
    j.begin_object();
    // Every limit is written as a JSON number through double.
    j.key("bytes").number(double(limits.file_bytes));
    j.key("children").number(double(limits.children));
    j.key("visits").number(double(limits.visits));
    j.key("seconds").number(double(limits.read_time.count()));
    j.end_object();
    return j.text();
}

std::string saved_visit_json(std::string_view csv, std::string_view set_key, const std::optional<Gestation>& gestation,
                             const CivilDate& today) {
    JsonWriter j;
    roster::CsvReader reader(roster::bytes_of(csv));
    roster::CsvRecord record;
    if (!reader.next(record)) {
        write_error(j, "error", "没有要保存的测量");
        return j.text();
    }
    // A missing field reads as "", so a refusal can still name fields 0 and 3 of a short record.
    const auto field = [&](std::size_t i) { return i < record.fields.size() ? record.fields[i] : std::string(); };
    const auto refuse = [&](std::string_view why) {
        j.begin_object();
        j.key("error").string(why);
        // "left" repeats the reason after the record's first and fourth fields, which in the
        // manual column order are its name and measurement date.
        j.key("left").string(field(0) + " " + field(3) + "：" + std::string(why));
        j.end_object();
        return j.text();
    };
    const roster::ParsedChild child = roster::parse_child(record, roster::ColumnMap::in_manual_order(), today, true);
    // The same two refusals as a run, in the same order, so a record that can be graded can also
    // be saved.
    if (const std::string why = visit_refusal(child, today); !why.empty()) return refuse(why);
    if (!records::name_fits(child.record.child_name)) return refuse(records::longest_name_sentence());
    const ReferenceSet set = reference_set_named(set_key).value_or(ReferenceSet::builtin_1995);
    // The same run and the same texts as a save in the desktop program: a
    // baby born early graded at its corrected age, nothing before term.
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    const records::ChildKey key = records::child_of(child.record);
    Standing standing;
    state->record = child.record;
    // The saved grade is always computed by SD, whatever method the page shows.
    evaluate_run_with(*state, child.measured_on, set, standing, GradingMethod::sd);
    records::Visit visit = records::visit_of(*state, child.measured_on, set);
    // A gestation is given: `graded_under` regrades the visit for it. Without one, the visit stays
    // as `evaluate_run_with` graded it.
    if (gestation) records::graded_under(key, visit, set, *state, standing, GradingMethod::sd, gestation);
    j.begin_object();
    j.key("name").string(key.name);
    j.key("sex").string(key.sex);
    j.key("birthYear").number(key.birth_year);
    j.key("birthMonth").number(key.birth_month);
    j.key("birthDay").number(key.birth_day);
    j.key("date").string(visit.date);
    j.key("measures").begin_array();
    for (const Single m : {visit.weight_kg, visit.height_cm, visit.sitting_height_cm, visit.head_cm, visit.chest_cm})
        j.string(exact(double(m)));
    j.end_array();
    j.key("ageYears").string(visit.age_years);
    j.key("ageMonths").string(visit.age_months);
    j.key("shown").string(records::pack_shown(visit.rows));
    j.key("reference").string(visit.reference);
    j.end_object();
    return j.text();
}

std::string read_source_json(const records::MergeSource& source) {
    JsonWriter j;
    j.begin_object();
    j.key("children").begin_array();
    for (std::size_t i = 0; i < source.children.size(); ++i) {
        const records::ChildKey& c = source.children[i];
        j.begin_object();
        j.key("name").string(c.name);
        j.key("sex").string(c.sex);
        j.key("birth").string(records::birth_date_text(c));
        // Details sit in a list parallel to the children. A child past the end of that list is
        // written with empty details.
        write_details(j, i < source.details.size() ? source.details[i] : ChildDetails{});
        j.end_object();
    }
    j.end_array();
    j.key("visits").begin_array();
    for (const records::SourceVisit& v : source.visits) {
        j.begin_object();
        // "child" is the visit's index into the "children" array written above.
        j.key("child").integer(long(v.child));
        j.key("date").string(iso_date(v.date));
        j.key("measures").begin_array();
        for (const Single m : v.measures) j.string(kept_measure_text(m));
        j.end_array();
        j.end_object();
    }
    j.end_array();
    j.key("refused").begin_array();
    for (const records::RefusedRows& r : source.refused) {
        j.begin_object();
        j.key("reason").string(r.reason);
        j.key("rows").integer(long(r.rows));
        j.end_object();
    }
    j.end_array();
    j.end_object();
    return j.text();
}

std::string merged_details_json(const ChildDetails& mine, const ChildDetails& theirs) {
    const records::MergedDetails merged = records::merged_details(mine, theirs);
    JsonWriter j;
    j.begin_object();
    write_details(j, merged.details);
    j.key("differed").boolean(merged.differed);
    j.end_object();
    return j.text();
}

std::string file_refusal_text(std::string_view file, std::string_view why, std::int64_t found, std::int64_t limit) {
    using records::FileRefusal;
    static constexpr std::pair<std::string_view, FileRefusal> kNames[] = {
        {"not_a_file", FileRefusal::not_a_file},
        {"cannot_open", FileRefusal::cannot_open},
        {"too_large", FileRefusal::too_large},
        {"damaged", FileRefusal::damaged},
        {"newer", FileRefusal::newer},
        {"not_ours", FileRefusal::not_ours},
        {"runs_code", FileRefusal::runs_code},
        {"missing_tables", FileRefusal::missing_tables},
        {"too_many_children", FileRefusal::too_many_children},
        {"too_many_visits", FileRefusal::too_many_visits},
        {"too_slow", FileRefusal::too_slow},
        {"too_long_content", FileRefusal::too_long_content},
        {"unreadable", FileRefusal::unreadable},
        {"out_of_memory", FileRefusal::out_of_memory},
    };
    records::Refusal refusal;  // a name not listed: unreadable
    // The whole table is searched and the last name that matches wins. A name that matches none
    // keeps the default reason.
    for (const auto& [name, kind] : kNames)
        if (name == why) refusal.why = kind;
    refusal.found = found;
    refusal.limit = limit;
    return records::refusal_sentence(file, refusal);
}

std::string merge_report_text(const records::MergeSource& source, const records::MergeReport& counts) {
    records::MergeReport report = counts;
    // The row counts come from `counts`, while the refused rows and whether the file's details
    // differed come from `source`.
    report.refused = source.refused;
    report.details_differed_in_file = source.details_differed;
    report.backup.clear();  // the page keeps no copy: its records change in one transaction
    return records::merge_summary(report);
}

std::string exported_json(int children, int visits, std::string_view file, int left_visits, int left_children) {
    JsonWriter j;
    j.begin_object();
    j.key("done").string("已导出 " + std::to_string(children) + " 名儿童的 " + std::to_string(visits) + " 次测量到 " +
                         std::string(file) + "。");
    // Each heading is added only when something was left out; a zero count leaves its key out of
    // the object.
    if (left_visits > 0)
        j.key("visitsLeft").string("有 " + std::to_string(left_visits) + " 次测量读不出，没有导出：");
    if (left_children > 0)
        j.key("childrenLeft").string("有 " + std::to_string(left_children) + " 名儿童的资料读不出，没有导出：");
    j.end_object();
    return j.text();
}

std::string child_row_json(std::string_view name, std::string_view sex, std::string_view birth,
                           const ChildDetails& details, const CivilDate& today) {
    JsonWriter j;
    const auto refuse = [&](std::string_view why) {
        j.begin_object();
        j.key("error").string(why);
        j.key("left").string(std::string(name) + " " + std::string(birth) + "：" + std::string(why));
        j.end_object();
        return j.text();
    };
    const roster::TypedDate day = roster::read_typed_date(birth);
    // A birth text that names no calendar day is refused before the child check runs.
    if (!day.day) return refuse("出生日期不是真实的一天");
    std::string reason;
    // The birth date goes to `checked_child` as doubles. On refusal, `reason` is filled with the
    // sentence used below.
    const auto child = records::checked_child({std::string(name), std::string(sex), double(day.day->year),
                                               double(day.day->month), double(day.day->day)},
                                              today, reason);
    if (!child) return refuse(reason);
    // A detail the records would not keep is left out, the child kept, as
    // the desktop merge reads such a row.
    ChildDetails kept;
    std::string left;
    // Each detail is checked on its own, so one refused detail drops only itself while the child
    // and the other details are kept. Reasons are joined with "；".
    const auto refused = [&](const ChildDetails& one) {
        const auto why = records::details_refused(one);
        if (why) left += (left.empty() ? "" : "；") + *why;
        return why.has_value();
    };
    if (details.gestation && !refused({details.gestation, std::nullopt, std::nullopt}))
        kept.gestation = details.gestation;
    if (details.father_cm && !refused({std::nullopt, details.father_cm, std::nullopt}))
        kept.father_cm = details.father_cm;
    if (details.mother_cm && !refused({std::nullopt, std::nullopt, details.mother_cm}))
        kept.mother_cm = details.mother_cm;
    j.begin_object();
    // "left" is written only when at least one detail was dropped.
    if (!left.empty()) j.key("left").string(std::string(name) + " " + std::string(birth) + "：" + left);
    j.key("name").string(child->name);
    j.key("sex").string(child->sex);
    j.key("birthYear").number(child->birth_year);
    j.key("birthMonth").number(child->birth_month);
    j.key("birthDay").number(child->birth_day);
    j.key("gestationDays");
    // Gestation goes out here as a total of days, unlike the "31+6" text `write_details` writes.
    if (kept.gestation)
        j.integer(kept.gestation->total_days());
    else
        j.null();
    j.key("fatherCm");
    write_height(j, kept.father_cm);
    j.key("motherCm");
    write_height(j, kept.mother_cm);
    j.end_object();
    return j.text();
}

std::string records_words_json() {
    JsonWriter j;
    j.begin_object();
    j.key("exporting").string("正在导出…");
    j.key("nothingToExport").string("还没有保存的结果，没有可以导出的档案。");
    j.key("notExported").string("未导出：");
    j.key("reading").string("正在读取文件…");
    j.key("notMerged").string("未合并：");
    j.key("unchanged").string("当前档案没有被改动。");
    j.key("keepMine").string(records::kKeepMine);
    j.key("takeTheirs").string(records::kTakeTheirs);
    j.end_object();
    return j.text();
}

std::string name_warning_text(std::string_view name) {
    // A name the records can keep gives "", and any other name gives the longest-name sentence.
    return records::name_fits(name) ? std::string() : records::longest_name_sentence();
}

}  // namespace tovrenal::web
