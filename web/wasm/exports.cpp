// The module's entry points, plain C: the page and the node tests call them
// through the glue's ccall, which needs no eval. Every answer is a UTF-8
// text the caller owns and hands back to tv_free.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch.h"
#include "core/iso_date.h"
#include "family.h"
#include "handed_out.h"
#include "page_run.h"
#include "records/merge_words.h"
#include "records/source_reading.h"
#include "records_file.h"

namespace {

using namespace tovrenal;

using web::date_or_epoch;
using web::handed_out;

// The batch's two streams and its counts, kept apart until the caller has
// read them.
struct BatchResult {
    std::string output;
    std::string report;
    long assessed = 0;
    long bad = 0;
    std::string header_error;
};

// A text the caller gives, absent when it says it has none.
std::optional<std::string> given(const char* text, int has) {
    if (has == 0 || text == nullptr) return std::nullopt;
    return std::string(text);
}

// A number cell, absent when the caller gives NaN (it held none).
std::optional<double> cell(double value) {
    if (std::isnan(value)) return std::nullopt;
    return value;
}

records::DetailCell detail_cell(int null, double value) { return {null != 0, cell(value)}; }

// A row's id as the caller gives it, a decimal text (a file's ids may pass
// what a JavaScript number holds exactly); absent when it held no integer.
std::optional<std::int64_t> row_id(const char* text) {
    if (text == nullptr || *text == '\0') return std::nullopt;
    std::int64_t id = 0;
    const char* end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, id);
    if (error != std::errc() || at != end) return std::nullopt;
    return id;
}

// Details as the page keeps them (web::details_of); a null gestation is none.
ChildDetails details(const char* gestation, double father_cm, double mother_cm) {
    return web::details_of(gestation != nullptr ? gestation : "", father_cm, mother_cm);
}

// A count the caller gives as a number, whole and bounded.
std::int64_t whole(double n) { return std::isfinite(n) && std::fabs(n) < 1e15 ? static_cast<std::int64_t>(n) : 0; }

}  // namespace

extern "C" {

void tv_free(char* text) { std::free(text); }

char* tv_catalogue() { return handed_out(web::catalogue_json()); }

char* tv_range_warning(int rule, const char* text, int current_year) {
    return handed_out(web::range_warning_text(rule, text != nullptr ? text : "", current_year));
}

char* tv_typed_date(const char* text) { return handed_out(web::typed_date_text(text != nullptr ? text : "")); }

char* tv_run(const char* csv, const char* set_key, const char* method, const char* chart, int whole_age_range,
             const char* today) {
    return handed_out(web::run_json(csv != nullptr ? csv : "", set_key != nullptr ? set_key : "",
                                    method != nullptr ? method : "", chart != nullptr ? chart : "",
                                    whole_age_range != 0, date_or_epoch(today)));
}

// `values`: low, high, gap, then each curve name's wanted middle and
// height, as doubles (page_run.h).
char* tv_spread_labels(const unsigned char* values, int bytes) {
    std::vector<double> numbers(bytes > 0 ? static_cast<std::size_t>(bytes) / sizeof(double) : 0);
    if (!numbers.empty()) std::memcpy(numbers.data(), values, numbers.size() * sizeof(double));
    return handed_out(web::spread_labels_json(numbers.data(), numbers.size()));
}

// Why the record `csv` cannot be saved as a visit on `today`; "" when it can.
char* tv_visit_refusal(const char* csv, const char* today) {
    return handed_out(web::visit_refusal(csv != nullptr ? csv : "", date_or_epoch(today)));
}

// The same run as tovrenal-assess makes of a CSV text: format "json" for
// JSON Lines, anything else CSV; an empty measurement date reads `today`.
BatchResult* tv_batch(const char* csv, const char* set_key, const char* method, const char* format, int raw_text,
                      const char* today) {
    auto* result = new BatchResult;
    const std::string_view text = csv != nullptr ? csv : "";
    cli::CsvReader reader(roster::bytes_of(text));
    const cli::BatchOptions options{
        std::string_view(format != nullptr ? format : "") == "json" ? cli::Format::json : cli::Format::csv,
        reference_set_named(set_key != nullptr ? set_key : "").value_or(ReferenceSet::builtin_1995), raw_text != 0,
        std::string_view(method != nullptr ? method : "") == "percentiles" ? GradingMethod::percentiles
                                                                           : GradingMethod::sd};
    const cli::BatchCounts counts = cli::assess_all(
        reader, options, date_or_epoch(today), [result](std::string_view s) { result->output += s; },
        [result](std::string_view message) {
            result->report += message;
            result->report += '\n';
        });
    result->assessed = counts.assessed;
    result->bad = counts.bad;
    result->header_error = counts.header_error;
    return result;
}

const char* tv_batch_output(const BatchResult* r) { return r->output.c_str(); }
unsigned tv_batch_output_size(const BatchResult* r) { return static_cast<unsigned>(r->output.size()); }
const char* tv_batch_report(const BatchResult* r) { return r->report.c_str(); }
const char* tv_batch_header_error(const BatchResult* r) { return r->header_error.c_str(); }
long tv_batch_assessed(const BatchResult* r) { return r->assessed; }
long tv_batch_bad(const BatchResult* r) { return r->bad; }
void tv_batch_free(BatchResult* r) { delete r; }

// The records file: its tables, the page's bounds and words, a saved
// visit's row, a child's details as written; a file from elsewhere read
// through a SourceReading the caller makes, fills row by row (a text given
// with has_* 0 was not valid text; a NaN number was not a number; a NaN
// detail with its null_* 0 was no number) and frees.
char* tv_records_schema() { return handed_out(web::records_schema_sql()); }
char* tv_merge_limits() { return handed_out(web::page_merge_limits_json()); }
char* tv_records_words() { return handed_out(web::records_words_json()); }
char* tv_name_warning(const char* name) { return handed_out(web::name_warning_text(name != nullptr ? name : "")); }

char* tv_saved_visit(const char* csv, const char* set_key, const char* gestation, const char* today) {
    return handed_out(web::saved_visit_json(csv != nullptr ? csv : "", set_key != nullptr ? set_key : "",
                                            details(gestation, NAN, NAN).gestation, date_or_epoch(today)));
}

char* tv_child_row(const char* name, const char* sex, const char* birth, const char* gestation, double father_cm,
                   double mother_cm, const char* today) {
    return handed_out(web::child_row_json(name != nullptr ? name : "", sex != nullptr ? sex : "",
                                          birth != nullptr ? birth : "",
                                          details(gestation, father_cm, mother_cm),
                                          date_or_epoch(today)));
}

char* tv_merged_details(const char* my_gestation, double my_father, double my_mother, const char* their_gestation,
                        double their_father, double their_mother) {
    return handed_out(web::merged_details_json(details(my_gestation, my_father, my_mother),
                                               details(their_gestation, their_father, their_mother)));
}

char* tv_file_refusal(const char* file, const char* why, double found, double limit) {
    return handed_out(web::file_refusal_text(file != nullptr ? file : "", why != nullptr ? why : "",
                                             whole(found), whole(limit)));
}

char* tv_exported(int children, int visits, const char* file, int left_visits, int left_children) {
    return handed_out(web::exported_json(children, visits, file != nullptr ? file : "", left_visits, left_children));
}

char* tv_differing_question(int visits) { return handed_out(records::differing_visits_question(visits)); }

records::SourceReading* tv_reading_new(const char* today) { return new records::SourceReading(date_or_epoch(today)); }
void tv_reading_free(records::SourceReading* r) { delete r; }

void tv_reading_child(records::SourceReading* r, const char* id, const char* name, int has_name, const char* sex,
                      int has_sex, double birth_year, double birth_month, double birth_day, int with_details,
                      int gestation_null, double gestation_days, int father_null, double father_cm, int mother_null,
                      double mother_cm) {
    std::optional<records::SourceDetailCells> details;
    if (with_details != 0)
        details = records::SourceDetailCells{detail_cell(gestation_null, gestation_days),
                                             detail_cell(father_null, father_cm), detail_cell(mother_null, mother_cm)};
    r->add_child(row_id(id), {given(name, has_name), given(sex, has_sex), cell(birth_year), cell(birth_month),
                              cell(birth_day)},
                 details);
}

void tv_reading_visit(records::SourceReading* r, const char* child_id, const char* date, int has_date, double weight,
                      double height, double sitting, double head, double chest) {
    r->add_visit(row_id(child_id),
                 {given(date, has_date), {cell(weight), cell(height), cell(sitting), cell(head), cell(chest)}});
}

char* tv_reading_json(const records::SourceReading* r) { return handed_out(web::read_source_json(r->source())); }

char* tv_reading_report(const records::SourceReading* r, int children_added, int visits_added, int same, int kept,
                        int taken, int details_differed) {
    records::MergeReport counts;
    counts.children_added = children_added, counts.visits_added = visits_added, counts.visits_same = same;
    counts.conflicts_kept = kept, counts.conflicts_replaced = taken, counts.details_differed = details_differed;
    return handed_out(web::merge_report_text(r->source(), counts));
}

char* tv_reading_nothing(const records::SourceReading* r) {
    return handed_out(records::nothing_to_merge_text(r->source().refused));
}

// A family's children: a run with the child's details, its history, the
// details' boxes read, a visit typed in later checked, the questions before
// a delete. Details come as the page keeps them (details_of).
char* tv_run_details(const char* csv, const char* set_key, const char* method, const char* chart, int whole_age_range,
                     const char* today, const char* gestation, double father_cm, double mother_cm) {
    return handed_out(web::run_json(csv != nullptr ? csv : "", set_key != nullptr ? set_key : "",
                                    method != nullptr ? method : "", chart != nullptr ? chart : "", whole_age_range != 0,
                                    date_or_epoch(today),
                                    web::details_of(gestation != nullptr ? gestation : "", father_cm, mother_cm)));
}

char* tv_history(const char* csv, const char* set_key, const char* method, const char* today, const char* gestation,
                 double father_cm, double mother_cm) {
    return handed_out(web::history_json(csv != nullptr ? csv : "", set_key != nullptr ? set_key : "",
                                        method != nullptr ? method : "",
                                        web::details_of(gestation != nullptr ? gestation : "", father_cm, mother_cm),
                                        date_or_epoch(today)));
}

char* tv_details(const char* weeks, const char* days, const char* father, const char* mother) {
    const auto s = [](const char* t) { return std::string_view(t != nullptr ? t : ""); };
    return handed_out(web::details_json(s(weeks), s(days), s(father), s(mother)));
}

char* tv_details_boxes(const char* gestation, double father_cm, double mother_cm) {
    return handed_out(web::details_boxes_json(web::details_of(gestation != nullptr ? gestation : "", father_cm, mother_cm)));
}

char* tv_family_words() { return handed_out(web::family_words_json()); }

char* tv_visit_entry(const char* name, const char* sex, const char* birth, const char* date, const char* weight,
                     const char* height, const char* sitting, const char* head, const char* chest, const char* today) {
    const auto s = [](const char* t) { return std::string(t != nullptr ? t : ""); };
    return handed_out(web::visit_entry_json({s(name), s(sex), s(birth)}, s(date),
                                            {s(weight), s(height), s(sitting), s(head), s(chest)}, date_or_epoch(today)));
}

char* tv_delete_questions(const char* name, const char* sex, const char* birth, int visits, const char* date) {
    const auto s = [](const char* t) { return std::string(t != nullptr ? t : ""); };
    return handed_out(web::delete_questions_json({s(name), s(sex), s(birth)}, visits, s(date)));
}

}  // extern "C"
