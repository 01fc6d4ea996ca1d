/*
 * Reads a roster, grades it, and turns it into either the JSON answer or the CSV file for the
 * page. Both entry points go through graded_class, so they see the same set, method and children.
 * class_json then writes the overall fields, the column headings, the children ordered by
 * needs_attention and the bad rows. The summary is added only when the roster was read as a whole.
 */
#include "class_json.h"

#include <cstdio>
#include <optional>

#include "json_writer.h"
#include "roster/class_columns.h"
#include "roster/class_export.h"
#include "roster/class_roll.h"
#include "roster/class_summary.h"
#include "roster/grade_tints.h"
#include "roster/xlsx_reader.h"

namespace tovrenal::web {
namespace {

using namespace roster;

// Lowercase #rrggbb is seven characters plus the terminating zero, which fills the eight-byte
// buffer. For example, red 255, green 0 and blue 16 give "#ff0010".
std::string colour_text(const Rgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

// The roster read and graded as the class window has it after opening.
ClassRoll graded_class(std::string_view bytes, std::string_view set_key, std::string_view method,
                       const CivilDate& today) {
    // An empty or unknown key falls back to builtin_1995. Any method text other than exactly
    // "percentiles" means SD values.
    const ReferenceSet set = reference_set_named(set_key).value_or(ReferenceSet::builtin_1995);
    const GradingMethod grading = method == "percentiles" ? GradingMethod::percentiles : GradingMethod::sd;
    ClassRoll roll = read_class(bytes, today, set, read_first_sheet);
    // read_class grades by SD values; another method is a second pass, as
    // the window's regrading is.
    if (grading != GradingMethod::sd) grade_class(roll, set, grading);
    // The roll records the chosen method whichever pass did the grading.
    roll.method = grading;
    return roll;
}

void write_strings(JsonWriter& j, const std::vector<std::string>& texts) {
    j.begin_array();
    for (const std::string& t : texts) j.string(t);
    j.end_array();
}

void write_child(JsonWriter& j, const ClassChild& child, bool attention, const std::vector<ClassColumn>& columns) {
    j.begin_object();
    j.key("line").integer(child.line);
    j.key("attention").boolean(attention);
    std::vector<std::string> cells, tints;
    cells.reserve(columns.size());
    tints.reserve(columns.size());
    for (const ClassColumn& column : columns) {
        // A tint is looked up only for the grade column, from its shown text. Every other column
        // gets an empty string, so cells and tints keep one entry per column, aligned by index.
        std::string text = cell_text(child, column);
        std::optional<Rgb> tint = column.field == ClassField::grade ? grade_tint(text) : std::nullopt;
        tints.push_back(tint ? colour_text(*tint) : std::string());
        cells.push_back(std::move(text));
    }
    j.key("cells");
    write_strings(j, cells);
    j.key("tints");
    write_strings(j, tints);
    j.end_object();
}

void write_summary(JsonWriter& j, const ClassSummary& summary) {
    j.begin_object();
    // Two fixed headings come first, then one per indicator. Each row below likewise holds the
    // group's name, its measured count, then its rates.
    std::vector<std::string> headers{"组别", "测量人数"};
    for (const IndicatorInfo& info : kIndicators) headers.emplace_back(info.name);
    j.key("headers");
    write_strings(j, headers);
    j.key("rows").begin_array();
    for (const SummaryGroup& group : summary.groups) {
        std::vector<std::string> row{group.name, std::to_string(group.measured)};
        for (const Rate& rate : group.rates) row.push_back(rate_text(rate));
        write_strings(j, row);
    }
    j.end_array();
    j.key("definitions");
    write_strings(j, summary_definitions(summary.set));
    j.end_object();
}

}  // namespace

std::string class_json(std::string_view bytes, std::string_view set_key, std::string_view method,
                       const CivilDate& today) {
    const ClassRoll roll = graded_class(bytes, set_key, method, today);
    JsonWriter j;
    j.begin_object();
    if (!roll.error.empty()) j.key("error").string(roll.error);
    j.key("workbook").boolean(roll.workbook);
    j.key("set").string(reference_set_info(roll.set).name);

    // The flags are computed once and kept, so the status count and both passes below agree. For
    // example, five children with the second and fourth needing attention give a count of 2 and
    // the order 2, 4, 1, 3, 5.
    std::vector<bool> attention(roll.children.size());
    long attention_count = 0;
    for (std::size_t i = 0; i < roll.children.size(); ++i)
        attention_count += (attention[i] = needs_attention(roll.children[i])) ? 1 : 0;
    j.key("status").string("参考：" + std::string(reference_set_info(roll.set).name) + "　儿童 " +
                           std::to_string(roll.children.size()) + " 名，需要注意 " + std::to_string(attention_count) +
                           " 名");
    j.key("attention").integer(attention_count);

    const std::vector<ClassColumn> columns = file_columns(roll);
    std::vector<std::string> headers, titles;
    for (const ClassColumn& column : columns) {
        headers.emplace_back(column.header);
        titles.push_back(column_heading(column));
    }
    j.key("headers");
    write_strings(j, headers);
    j.key("titles");
    write_strings(j, titles);

    // Those who need attention first; each part keeps the roster's order.
    j.key("children").begin_array();
    // The pass's value doubles as the flag written for each child, because only children whose
    // flag equals it are written in that pass.
    for (const bool first : {true, false})
        for (std::size_t i = 0; i < roll.children.size(); ++i)
            if (attention[i] == first) write_child(j, roll.children[i], first, columns);
    j.end_array();

    j.key("badHeaders");
    write_strings(j, {"位置", "姓名", "原因"});
    j.key("bad").begin_array();
    for (const BadRow& row : roll.bad) {
        j.begin_object();
        j.key("place").string(row.place);
        j.key("name").string(row.name);
        j.key("error").string(row.error);
        j.end_object();
    }
    j.end_array();

    // When the roster could not be read, the summary key is left out entirely, while the children
    // and bad arrays are still written.
    if (roll.error.empty()) {
        j.key("summary");
        write_summary(j, summarise(roll));
    }
    j.end_object();
    return j.text();
}

std::string class_csv_file(std::string_view bytes, std::string_view set_key, std::string_view method,
                           const CivilDate& today) {
    const ClassRoll roll = graded_class(bytes, set_key, method, today);
    // An unreadable roster gives an empty file rather than an error text; class_json is where the
    // reason is reported.
    return roll.error.empty() ? class_csv(roll) : std::string();
}

}  // namespace tovrenal::web
