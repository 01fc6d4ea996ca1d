/*
 * Reads a roster into a ClassRoll and grades each child with the run the results window uses.
 * read_class tells a workbook from CSV by its bytes and passes either source to read_records.
 * read_records maps the header, parses each line, files unreadable lines as bad rows and grades
 * the rest with grade_child. Grading reuses one ProgramState whose tables were filled first.
 * set_measure and measure_text reach the five editable measures through member pointers.
 */
#include "roster/class_roll.h"

#include <memory>

#include "assessment/printed_standing.h"
#include "core/child_name.h"
#include "core/csv_text.h"
#include "core/number_text.h"
#include "roster/sheet_records.h"

namespace tovrenal::roster {
namespace {

std::string shown(const ResultGrid& grid, int label) {
    std::string_view s = grid.cell(label).caption;
    // Grid captions keep a leading blank for a sign; one blank is dropped here, as ClassCell's
    // value expects.
    if (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return std::string(s);
}

std::string trimmed_number(Single v) {
    std::string s = number_text(v);
    if (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

// Maps each of the five editable measures to its ChildRecord member; any other column gives
// nullptr, which set_measure and measure_text take as not editable.
Single ChildRecord::*member_of(Column measure) {
    switch (measure) {
        case Column::weight: return &ChildRecord::weight_kg;
        case Column::height: return &ChildRecord::height_cm;
        case Column::sitting_height: return &ChildRecord::sitting_height_cm;
        case Column::head: return &ChildRecord::head_cm;
        case Column::chest: return &ChildRecord::chest_cm;
        default: return nullptr;
    }
}

void read_records(RecordSource& source, const CivilDate& today, ClassRoll& roll) {
    CsvRecord record;
    if (!source.next(record)) {
        roll.error = kEmptyRoster;
        return;
    }
    std::string header_error;
    const auto columns = ColumnMap::from_header(record.fields, header_error);
    if (!columns) {
        roll.error = source.place(record.line, std::nullopt) + "：" + header_error;
        return;
    }
    const DetailColumnMap detail_columns = DetailColumnMap::from_header(record.fields);
    // The detail columns are optional: any one of them present marks the whole roll as having
    // details, and then every line's details are parsed.
    roll.details = detail_columns.any();
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    while (source.next(record)) {
        ParsedChild parsed = parse_child(record, *columns, today);
        std::optional<std::size_t> field = parsed.bad_column ? columns->index(*parsed.bad_column) : std::nullopt;
        ParsedDetails details;
        // Details are parsed only for a line that read cleanly, so their error and cell replace
        // main ones that are empty.
        if (parsed.error.empty() && roll.details) {
            details = parse_details(record, detail_columns);
            parsed.error = std::move(details.error);
            field = details.bad_field;
        }
        if (!parsed.error.empty()) {
            // A bad row shows its name only when the name is valid UTF-8 with no control
            // characters, so unreadable bytes never reach the window.
            const std::string_view name = without_formula_guard(columns->field(record.fields, Column::name));
            roll.bad.push_back({record.line, source.place(record.line, field), valid_utf8(name) && !has_control_character(name) ? std::string(name) : "",
                                std::move(parsed.error)});
            continue;
        }
        ClassChild child;
        child.line = record.line;
        child.record = std::move(parsed.record);
        child.measured_on = parsed.measured_on;
        child.birth_date = std::move(parsed.birth_date);
        child.measured_date = std::move(parsed.measured_date);
        child.details = details.details;
        // Lines are graded as they are read, under the roll's set and the default method;
        // grade_class grades them again under others.
        grade_child(*state, child, roll.set);
        roll.children.push_back(std::move(child));
    }
}

}  // namespace

void grade_child(ProgramState& state, ClassChild& child, ReferenceSet set, GradingMethod method) {
    // A baby born early is graded as the run grades a child born when the
    // correction says; the age shown stays the age as it is.
    const auto age = age_on_day(child.record, child.measured_on, child.details.gestation);
    child.age_corrected = age && age->corrected && !age->before_term;
    child.before_term = age && age->before_term;
    state.record = child.age_corrected ? *corrected_record(child.record, child.measured_on, child.details.gestation)
                                       : child.record;
    Standing standing;
    child.outcome = evaluate_run_with(state, child.measured_on, set, standing, method);
    const ResultGrid& grid = state.grid;
    child.age_years = shown(grid, kYearsCell);
    child.age_months = shown(grid, kMonthsCell);
    // Reckoned from state.record, the corrected record when the age is corrected, so age_days is
    // the age that was graded; it is -1 when no age can be reckoned.
    child.age_days = age_in_days(state.record, child.measured_on).value_or(-1);
    child.corrected_years.clear(), child.corrected_months.clear();
    // The grid showed the corrected age, so that moves to corrected_years and corrected_months,
    // and the age as it is is reckoned again from the uncorrected record; both stay empty if that
    // fails.
    if (child.age_corrected) {
        child.corrected_years = child.age_years, child.corrected_months = child.age_months;
        ChildRecord as_is = child.record;
        const bool reckoned = reckon_age(as_is, child.measured_on) == AgeOutcome::reckoned;
        child.age_years = reckoned ? trimmed_number(as_is.age_years) : std::string();
        child.age_months = reckoned ? trimmed_number(as_is.age_months) : std::string();
    }
    // Cleared before the loop, so no row gets a standing; grades are withheld below as well.
    if (child.before_term) standing = {};  // the standards start at term: nothing to compare with
    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        const GridRow& row = kGridRows[i];
        ClassCell& cell = child.cells[i];
        cell.value = shown(grid, row.measured_value);
        cell.grade = child.outcome == RunOutcome::graded && !child.before_term ? grade_named(grid.cell(row.grade).caption)
                                                                               : std::nullopt;
        // The rows are moved out of standing; bmi and bmi_for_age are read after the loop from
        // fields the loop does not touch.
        cell.standing = std::move(standing.rows[i]);
        // An empty field reads as 0 and is still graded, but it counts as taken only when above
        // zero, and weight-for-height also needs a height.
        cell.measured = measured_value(child.record, row.measure) > 0 &&
                        (row.measure != Measure::weight_for_height || child.record.height_cm > 0);
    }
    child.bmi = standing.bmi;
    child.nutrition = child.before_term ? std::string() : nutrition_line(standing);
    child.bmi_for_age = std::move(standing.bmi_for_age);
}

void grade_class(ClassRoll& roll, ReferenceSet set, GradingMethod method) {
    roll.set = set;
    // Keeping the set and method on the roll lets later saves and fall checks grade under the same
    // ones.
    roll.method = method;
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    for (ClassChild& child : roll.children) grade_child(*state, child, set, method);
}

ClassRoll read_class(std::string_view bytes, const CivilDate& today, ReferenceSet set, SheetReader read_sheet,
                     std::string_view no_reader) {
    ClassRoll roll;
    roll.set = set;
    if (looks_like_workbook(bytes)) {
        // Set even when the workbook then cannot be read, so a workbook error can be told apart
        // from a CSV one.
        roll.workbook = true;
        if (read_sheet == nullptr) {
            roll.error = std::string(no_reader);
            return roll;
        }
        SheetReading reading = read_sheet(bytes);
        if (!reading.sheet) {
            roll.error = std::move(reading.error);
            return roll;
        }
        SheetRecords records(std::move(*reading.sheet));
        read_records(records, today, roll);
        return roll;
    }
    CsvReader reader(bytes_of(bytes));
    read_records(reader, today, roll);
    return roll;
}

bool set_measure(ClassChild& child, Column measure, std::string_view text, std::string& error) {
    Single ChildRecord::*member = member_of(measure);
    if (member == nullptr) {
        error = "只能修改五项测量值";
        return false;
    }
    // The same checks a roster line gets: one field, read by its own rules.
    CsvRecord record;
    // The typed text goes into the weight field of a minimal line with a fixed name, sex and birth
    // date and an empty measurement date, so it passes the roster's own weight checks; the height
    // field gets "0".
    record.fields = {"-", "男", "2020-01-01", "", std::string(text)};
    // Built once, on the first call, from fixed English header names, so its header error string
    // is never read.
    static const ColumnMap columns = [] {
        std::string unused;
        return *ColumnMap::from_header({"name", "sex", "birth_date", "measurement_date", "weight_kg", "height_cm"}, unused);
    }();
    record.fields.push_back("0");
    const ParsedChild parsed = parse_child(record, columns, CivilDate{1, 1, 2020});
    if (!parsed.error.empty()) {
        error = parsed.error;
        // The rule's own words name the weight; say the measure mended.
        for (const ColumnName& c : kColumnNames)
            if (c.column == measure && error.starts_with("体重")) error = std::string(c.chinese) + error.substr(std::string_view("体重").size());
        return false;
    }
    // Whatever measure is mended, the parsed value is in weight_kg, because that is where the text
    // was placed.
    child.record.*member = parsed.record.weight_kg;
    return true;
}

std::string measure_text(const ClassChild& child, Column measure) {
    Single ChildRecord::*member = member_of(measure);
    if (member == nullptr) return {};
    std::string text = number_text(child.record.*member);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

bool needs_attention(const ClassChild& child) {
    if (!child.fell.empty()) return true;
    for (const ClassCell& cell : child.cells)
        if (cell.measured && cell.grade && outermost(*cell.grade)) return true;
    return false;
}

}  // namespace tovrenal::roster
