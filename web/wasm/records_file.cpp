#include "records_file.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "assessment/standing.h"
#include "core/iso_date.h"
#include "core/number_text.h"
#include "json_writer.h"
#include "records/records_schema.h"
#include "records/source_rows.h"
#include "records/visit_entry.h"
#include "records/visit_texts.h"
#include "roster/child_fields.h"
#include "roster/csv_reader.h"

namespace tovrenal::web {
namespace {

// A Single as a text that reads back as the very same double.
std::string exact(Single value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", double(value));
    return text;
}

std::optional<double> cell(double value) {
    if (std::isnan(value)) return std::nullopt;
    return value;
}

records::SourceChildCells source_cells(const ChildCells& c) {
    return {c.name, c.sex, cell(c.birth_year), cell(c.birth_month), cell(c.birth_day)};
}

void write_error(JsonWriter& j, const char* key, std::string_view why) {
    j.begin_object();
    j.key(key).string(why);
    j.end_object();
}

}  // namespace

std::string kept_measure_text(Single value) {
    std::string text = value == 0 ? std::string() : number_text(value);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

std::string visit_refusal(const roster::ParsedChild& child, const CivilDate& today) {
    if (!child.error.empty()) return child.error;
    return records::check_visit_entry(records::child_of(child.record), {child.measured_date, {}}, today).date_problem;
}

std::string visit_refusal(std::string_view csv, const CivilDate& today) {
    roster::CsvReader reader(roster::bytes_of(csv));
    roster::CsvRecord record;
    if (!reader.next(record)) return "没有要保存的测量";
    return visit_refusal(roster::parse_child(record, roster::ColumnMap::in_manual_order(), today, true), today);
}

std::string records_schema_sql() {
    return std::string(records::kSchemaV1) + records::kUpgradeToV2 + records::kUpgradeToV3 + records::kUpgradeToV4;
}

std::string saved_visit_json(std::string_view csv, std::string_view set_key, const CivilDate& today) {
    JsonWriter j;
    roster::CsvReader reader(roster::bytes_of(csv));
    roster::CsvRecord record;
    if (!reader.next(record)) {
        write_error(j, "error", "没有要保存的测量");
        return j.text();
    }
    const roster::ParsedChild child = roster::parse_child(record, roster::ColumnMap::in_manual_order(), today, true);
    if (const std::string why = visit_refusal(child, today); !why.empty()) {
        write_error(j, "error", why);
        return j.text();
    }
    const ReferenceSet set = reference_set_named(set_key).value_or(ReferenceSet::builtin_1995);
    // The same run and the same texts as a save in the desktop program.
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    state->record = child.record;
    Standing standing;
    evaluate_run_with(*state, child.measured_on, set, standing, GradingMethod::sd);
    const records::ChildKey key = records::child_of(child.record);
    const records::Visit visit = records::visit_of(*state, child.measured_on, set);
    j.begin_object();
    j.key("name").string(key.name);
    j.key("sex").string(key.sex);
    j.key("birthYear").number(key.birth_year);
    j.key("birthMonth").number(key.birth_month);
    j.key("birthDay").number(key.birth_day);
    j.key("date").string(visit.date);
    j.key("measures").begin_array();
    for (const Single m : {visit.weight_kg, visit.height_cm, visit.sitting_height_cm, visit.head_cm, visit.chest_cm})
        j.string(exact(m));
    j.end_array();
    j.key("ageYears").string(visit.age_years);
    j.key("ageMonths").string(visit.age_months);
    j.key("shown").string(records::pack_shown(visit.rows));
    j.key("reference").string(visit.reference);
    j.end_object();
    return j.text();
}

std::string child_refusal(const ChildCells& child, const CivilDate& today) {
    std::string reason;
    return records::checked_child(source_cells(child), today, reason) ? std::string() : reason;
}

std::string checked_visit_json(const ChildCells& child, const std::optional<std::string>& date,
                               const std::array<double, 5>& measures, const CivilDate& today) {
    JsonWriter j;
    std::string reason;
    const auto key = records::checked_child(source_cells(child), today, reason);
    if (!key) {
        write_error(j, "reason", reason);
        return j.text();
    }
    records::SourceVisitCells cells{date, {}};
    for (std::size_t i = 0; i < measures.size(); ++i) cells.measures[i] = cell(measures[i]);
    const auto visit = records::checked_visit(*key, 0, cells, today, reason);
    if (!visit) {
        write_error(j, "reason", reason);
        return j.text();
    }
    j.begin_object();
    j.key("date").string(iso_date(visit->date));
    j.key("measures").begin_array();
    for (const Single m : visit->measures) j.string(kept_measure_text(m));
    j.end_array();
    j.end_object();
    return j.text();
}

}  // namespace tovrenal::web
