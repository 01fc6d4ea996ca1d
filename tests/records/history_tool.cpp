// The desktop's history of a family's children as a command, for the
// page's tests, which compare the page's history table with it cell for
// cell:
//
//   history_tool SET METHOD TODAY < children.csv
//
// reads one visit a line: name, sex, birth date, measurement date, weight,
// height, sitting height, head, chest (the manual page's order), the key of
// the set the visit was saved under, gestation ("31+6" or empty), father's
// and mother's height (cm or empty); a child's details are those of its
// first line. Each visit is saved as the desktop saves one (a run under its
// set); then, under SET and METHOD, prints one JSON object: "csv", the
// history's CSV export of every child, and "children", each child's history
// table as the history window shows it ({"name","sex","birth","heads",
// "rows":[[cell texts]],"target","notes"}).
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "assessment/gestation_text.h"
#include "core/iso_date.h"
#include "core/json_text.h"
#include "records/history_table.h"
#include "roster/child_fields.h"
#include "roster/csv_reader.h"

using namespace tovrenal;
using namespace tovrenal::records;

namespace {

std::string json(std::string_view text) {
    std::string out;
    append_json_string(out, std::string(text));
    return out;
}

std::optional<double> height(const std::string& cm) {
    if (cm.empty()) return std::nullopt;
    return std::stod(cm);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto today = args.size() == 3 ? parse_iso_date(args[2]) : std::nullopt;
    const auto set = args.size() == 3 ? reference_set_named(args[0]) : std::nullopt;
    if (!today || !set) {
        std::cerr << "usage: history_tool SET METHOD YYYY-MM-DD < children.csv\n";
        return 2;
    }
    const GradingMethod method = args[1] == "percentiles" ? GradingMethod::percentiles : GradingMethod::sd;
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};

    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    std::vector<ChildVisits> children;
    roster::CsvReader reader(roster::bytes_of(input));
    roster::CsvRecord record;
    while (reader.next(record)) {
        if (record.fields.size() != 13) {
            std::cerr << "line " << record.line << ": 13 fields wanted\n";
            return 1;
        }
        const roster::ParsedChild v = roster::parse_child(record, roster::ColumnMap::in_manual_order(), *today, true);
        if (!v.error.empty()) {
            std::cerr << "line " << record.line << ": " << v.error << '\n';
            return 1;
        }
        const ChildKey key = child_of(v.record);
        if (children.empty() || !(children.back().child == key)) {
            ChildVisits child;
            child.child = key;
            if (!record.fields[10].empty()) child.details.gestation = read_gestation(record.fields[10]);
            child.details.father_cm = height(record.fields[11]);
            child.details.mother_cm = height(record.fields[12]);
            children.push_back(std::move(child));
        }
        // Saved as the desktop saves a run: its texts under the set in force then.
        const ReferenceSet saved_under = reference_set_named(record.fields[9]).value_or(ReferenceSet::builtin_1995);
        state->record = v.record;
        Standing standing;
        evaluate_run_with(*state, v.measured_on, saved_under, standing, GradingMethod::sd);
        children.back().visits.push_back(visit_of(*state, v.measured_on, saved_under));
    }

    std::cout << "{\"csv\":" << json(visits_csv(children, *set, method)) << ",\"children\":[";
    for (std::size_t i = 0; i < children.size(); ++i) {
        const ChildVisits& c = children[i];
        const HistoryTable table = history_table(c, *set, method, *state);
        const std::vector<std::size_t> order = history_shown_columns(table.printed);
        std::cout << (i ? "," : "") << "{\"name\":" << json(c.child.name) << ",\"sex\":" << json(c.child.sex)
                  << ",\"birth\":" << json(birth_date_text(c.child)) << ",\"heads\":[";
        for (std::size_t k = 0; k < order.size(); ++k) std::cout << (k ? "," : "") << json(kHistoryHeads[order[k]]);
        std::cout << "],\"rows\":[";
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            std::cout << (r ? "," : "") << '[';
            for (std::size_t k = 0; k < order.size(); ++k)
                std::cout << (k ? "," : "") << json(table.rows[r].cells[order[k]].text);
            std::cout << ']';
        }
        std::cout << "],\"target\":" << json(table.target_line) << ",\"notes\":[";
        for (std::size_t n = 0; n < table.notes.size(); ++n) std::cout << (n ? "," : "") << json(table.notes[n]);
        std::cout << "]}";
    }
    std::cout << "]}\n";
    return 0;
}
