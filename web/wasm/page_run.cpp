/*
 * Turns the core's entry rules, grading and chart models into JSON texts for the page. `run_json`
 * reads a CSV whose first record is the child on screen and whose later records are saved visits.
 * It refuses an unreadable record or an unkeepable name with an {"error"} object, grades the child
 * in a fresh ProgramState, then writes the grid rows, standing, BMI, one chart and a note on any
 * fall since a visit. The helper writers each add one value to a JsonWriter the caller passes in,
 * so they must be called inside the object or array the caller has opened. `kMeasureKeys` is
 * indexed both by grid row and by `row_index`, so its order must follow `kGridRows`.
 */
#include "page_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "assessment/detailed_run.h"
#include "assessment/printed_standing.h"
#include "assessment/standing.h"
#include "chart/growth_chart.h"
#include "chart/visit_points.h"
#include "core/entry_rules.h"
#include "core/iso_date.h"
#include "json_writer.h"
#include "records_file.h"
#include "records/source_rows.h"
#include "roster/child_fields.h"
#include "roster/csv_reader.h"
#include "roster/typed_date.h"

namespace tovrenal::web {
namespace {

// Writes the colour as "#rrggbb" in lower-case hex, for example red 255, green 128, blue 0 gives
// "#ff8000". The 8-byte buffer holds those seven characters and the terminator.
std::string colour_text(const Rgb& c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

// Strips only blanks, not tabs, from both ends of a grid caption. An all-blank caption becomes "".
std::string trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

constexpr std::array<const char*, 6> kMeasureKeys{"height", "weight", "sitting_height", "chest", "head",
                                                  "weight_for_height"};

void write_grade(JsonWriter& j, const Grade& grade) {
    j.begin_object();
    j.key("word").string(grade.word);
    j.key("colour").string(colour_text(grade.colour));
    j.end_object();
}

// Each tick is written as a two-element array [value, label] rather than as an object.
void write_axis(JsonWriter& j, const chart::Axis& axis) {
    j.begin_object();
    j.key("min").number(axis.min);
    j.key("max").number(axis.max);
    j.key("title").string(axis.title);
    j.key("ticks").begin_array();
    for (const chart::Tick& t : axis.ticks) {
        j.begin_array();
        j.number(t.value);
        j.string(t.label);
        j.end_array();
    }
    j.end_array();
    j.end_object();
}

void write_curve(JsonWriter& j, const chart::Curve& curve) {
    j.begin_object();
    j.key("column").integer(curve.column);
    j.key("label").string(curve.label);
    // x, y, x, y ...: a flat list keeps the answer short.
    j.key("points").begin_array();
    for (const chart::Point& p : curve.points) {
        j.number(p.x);
        j.number(p.y);
    }
    j.end_array();
    j.end_object();
}

void write_point(JsonWriter& j, const chart::ChildPoint& p) {
    j.begin_object();
    j.key("x").number(p.at.x);
    j.key("y").number(p.at.y);
    j.key("value").string(p.value_text);
    j.key("grade");
    write_grade(j, p.grade);
    j.key("date").string(p.date);
    j.key("fell").boolean(p.fell_two_grades);
    // "ageNote" is left out entirely when the point has no note, so the page must treat a missing
    // key as no note.
    if (!p.age_note.empty()) j.key("ageNote").string(p.age_note);
    j.end_object();
}

void write_chart(JsonWriter& j, const chart::GrowthChart& c) {
    j.begin_object();
    j.key("measure").string(kMeasureKeys[row_index(c.measure)]);
    j.key("title").string(c.title);
    // A chart with a note has nothing to draw. Only measure, title and note are written, and the
    // object is closed here.
    if (c.note) {
        j.key("note").string(*c.note);
        j.end_object();
        return;
    }
    j.key("x");
    write_axis(j, c.x);
    j.key("y");
    write_axis(j, c.y);
    j.key("curves").begin_array();
    for (const chart::Curve& curve : c.curves) write_curve(j, curve);
    j.end_array();
    j.key("outerCurves").begin_array();
    for (const chart::Curve& curve : c.outer_curves) write_curve(j, curve);
    j.end_array();
    j.key("levels").boolean(c.levels);
    j.key("regions").begin_array();
    // The region bands follow `c.levels`: level regions when it is set, grade regions otherwise.
    // Only their column bounds and words are sent.
    for (const chart::GradeRegion& r : c.levels ? chart::kLevelRegions : chart::kGradeRegions) {
        j.begin_object();
        j.key("lower").integer(r.lower_column);
        j.key("upper").integer(r.upper_column);
        j.key("word").string(r.grade.word);
        j.end_object();
    }
    j.end_array();
    if (c.child) {
        j.key("child");
        write_point(j, *c.child);
    }
    j.key("visits").begin_array();
    for (const chart::ChildPoint& v : c.visits) write_point(j, v);
    j.end_array();
    if (c.advice) j.key("advice").string(*c.advice);
    j.key("narrowed").boolean(c.narrowed);
    if (c.target) {
        j.key("target").begin_object();
        j.key("y").number(c.target->y);
        j.key("low").number(c.target->low_y);
        j.key("high").number(c.target->high_y);
        j.key("label").string("遗传靶身高");
        j.end_object();
    }
    j.end_object();
}

void write_error(JsonWriter& j, std::string_view message) {
    j.begin_object();
    j.key("error").string(message);
    j.end_object();
}

std::string standing_words(const RowStanding& row) {
    std::string words = z_text(row);
    // Two blanks separate the z text from the percentile words, which are added only when the row
    // shows a z value.
    if (row.z_shown) words += "  " + percentile_words(row);
    return words;
}

}  // namespace

// Lists every reference set and every entry rule, in the order `reference_sets()` and
// `kEntryRules` give them, for the page's entry form.
std::string catalogue_json() {
    JsonWriter j;
    j.begin_object();
    j.key("sets").begin_array();
    for (const ReferenceSetInfo& info : reference_sets()) {
        j.begin_object();
        j.key("key").string(info.key);
        j.key("name").string(info.name);
        j.key("printed").boolean(info.printed());
        j.key("builtIn").boolean(info.built_in);
        j.end_object();
    }
    j.end_array();
    j.key("rules").begin_array();
    for (const EntryRule& rule : kEntryRules) {
        j.begin_object();
        j.key("box").string(rule.box);
        j.key("lower").number(rule.lower);
        j.key("upper").number(rule.upper);
        j.key("relativeToYear").boolean(rule.relative_to_year);
        j.key("message").string(rule.message);
        j.end_object();
    }
    j.end_array();
    j.end_object();
    return j.text();
}

std::string range_warning_text(int rule, std::string_view text, int current_year) {
    // A rule index outside `kEntryRules` gives "" instead of reading past the table.
    if (rule < 0 || rule >= static_cast<int>(kEntryRules.size())) return {};
    // The box text is passed through `fold_full_width` before the rule checks it.
    const auto warning = range_warning(kEntryRules[static_cast<std::size_t>(rule)], fold_full_width(text), current_year);
    return warning ? std::string(*warning) : std::string();
}

std::string typed_date_text(std::string_view text) {
    const roster::TypedDate date = roster::read_typed_date(text);
    // `read_typed_date` finds no day: the answer is "".
    return date.day ? iso_date(*date.day) : std::string();
}

std::string run_json(std::string_view csv, std::string_view set_key, std::string_view method_name,
                     std::string_view chart_key, bool whole_age_range, const CivilDate& today,
                     const ChildDetails& details) {
    JsonWriter j;
    // An empty or unknown set key falls back to `builtin_1995`.
    const ReferenceSet set = reference_set_named(set_key).value_or(ReferenceSet::builtin_1995);
    const ReferenceSetInfo& info = reference_set_info(set);
    // Any method name other than exactly "percentiles" grades by SD.
    const GradingMethod method = method_name == "percentiles" ? GradingMethod::percentiles : GradingMethod::sd;

    roster::CsvReader reader(roster::bytes_of(csv));
    const roster::ColumnMap columns = roster::ColumnMap::in_manual_order();
    roster::CsvRecord record;
    // An empty CSV has no child to grade, so the answer is an error and nothing else.
    if (!reader.next(record)) {
        write_error(j, "没有要评价的孩子");
        return j.text();
    }
    // A day to come is not graded, as the desktop's entry form does not:
    // what is shown can be saved.
    const roster::ParsedChild child = roster::parse_child(record, columns, today, true);
    // An unreadable field or a measurement date outside birth to today stops the run with the same
    // sentence a save would give.
    if (const std::string why = visit_refusal(child, today); !why.empty()) {
        write_error(j, why);
        return j.text();
    }
    // A name the records could not keep is said before the child is
    // graded, so that no run of it can be saved.
    if (!records::name_fits(child.record.child_name)) {
        write_error(j, records::longest_name_sentence());
        return j.text();
    }
    // Every record after the first is a saved visit. These only feed the chart's visit points and
    // the fall note.
    std::vector<chart::SavedVisit> visits;
    while (reader.next(record)) {
        roster::ParsedChild v = roster::parse_child(record, columns, today, true);
        // A visit that cannot be read again is left off the chart, as a
        // damaged saved visit is.
        if (!v.error.empty()) continue;
        // A baby born early: placed at the age it is graded at; nothing before term.
        if (const auto age = age_on_day(v.record, v.measured_on, details.gestation); age && age->corrected) {
            const auto moved = corrected_record(v.record, v.measured_on, details.gestation);
            // A visit that `corrected_record` cannot place at a corrected age is dropped, not
            // charted at its birth age.
            if (!moved) continue;
            v.record = *moved;
        }
        visits.push_back({v.record, v.measured_on, v.measured_date, std::nullopt});
    }

    // A new state is built for each run and its tables are filled before the record is set.
    // Nothing from an earlier call carries into this grading.
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    state->record = child.record;
    Standing standing;
    // `run_with_details` fills `state->grid` and `standing`, and the grid captions read below come
    // from that grid.
    const DetailedRun run = run_with_details(*state, child.measured_on, set, method, details, standing);
    const RunOutcome outcome = run.outcome;
    const ResultGrid& grid = state->grid;
    // This is false when the run worked out no age, so such a run keeps its chart.
    const bool before_term = run.age && run.age->before_term;

    j.begin_object();
    // Any outcome other than graded or over_age is written as "sex_unrecognised".
    j.key("outcome").string(outcome == RunOutcome::graded     ? "graded"
                            : outcome == RunOutcome::over_age ? "over_age"
                                                              : "sex_unrecognised");
    j.key("set").string(info.key);
    j.key("reference").string("参考：" + std::string(info.name));
    j.key("printed").boolean(info.printed());
    j.key("measuredOn").string(child.measured_date);
    j.key("name").string(grid.cell(kNameCell).caption);
    j.key("sex").string(grid.cell(kSexCell).caption);
    j.key("years").string(trimmed(grid.cell(kYearsCell).caption));
    j.key("months").string(trimmed(grid.cell(kMonthsCell).caption));
    j.key("measures").begin_array();
    // The measures go in weight, height, sitting height, head, chest order, which is not the
    // grid's row order. A 0 becomes "".
    for (const Single m : {child.record.weight_kg, child.record.height_cm, child.record.sitting_height_cm,
                           child.record.head_cm, child.record.chest_cm})
        j.string(kept_measure_text(m));
    j.end_array();
    j.key("ageNote").string(run.age_note);
    j.key("target").string(run.target ? target_height_line(*run.target) : std::string());
    // The run was not graded (over age or sex not recognised): z, percentile, standing, note and
    // implausible are sent empty or false, so the page shows no standing for it.
    const bool graded = outcome == RunOutcome::graded;
    j.key("rows").begin_array();
    for (std::size_t r = 0; r < kGridRows.size(); ++r) {
        const GridRow& row = kGridRows[r];
        const RowStanding& s = standing.rows[r];
        j.begin_object();
        j.key("measure").string(kMeasureKeys[r]);
        j.key("bands").begin_array();
        // A row's five band captions are the five consecutive cells starting at `first_band`.
        for (int n = row.first_band; n < row.first_band + 5; ++n) j.string(trimmed(grid.cell(n).caption));
        j.end_array();
        j.key("value").string(trimmed(grid.cell(row.measured_value).caption));
        const GridCell& grade = grid.cell(row.grade);
        j.key("grade").string(grade.caption);
        // A grade cell with no colour sends "", not a colour.
        j.key("colour").string(grade.colour ? colour_text(*grade.colour) : std::string());
        j.key("z").string(graded ? z_text(s) : std::string());
        j.key("percentile").string(graded ? percentile_words(s) : std::string());
        // When the row shows a z value the standing is the z text and percentile; otherwise it is
        // the row's note.
        j.key("standing").string(graded ? (s.z_shown ? standing_words(s) : std::string(s.note)) : std::string());
        j.key("note").string(graded ? std::string(s.note) : std::string());
        j.key("implausible").boolean(graded && s.implausible);
        j.end_object();
    }
    j.end_array();
    std::string bmi;
    // BMI is sent only for a graded run with a BMI, and the BMI-for-age standing is appended only
    // when its z is shown.
    if (graded && standing.bmi) {
        bmi = "BMI " + bmi_text(standing.bmi);
        if (standing.bmi_for_age.z_shown) bmi += "  " + standing_words(standing.bmi_for_age);
    }
    j.key("bmi").string(bmi);
    j.key("nutrition").string(graded ? nutrition_line(standing) : std::string());

    // The chart asked for, and the fall since a saved visit on any measure,
    // as the results window shows them. One chart only: the others are
    // asked for when their tab is chosen, which keeps a run short.
    const std::array<std::vector<chart::ChildPoint>, 6> points = chart::visit_points(visits, info, method);
    const auto shown = std::find(kMeasureKeys.begin(), kMeasureKeys.end(), chart_key);
    // A `chart_key` not in `kMeasureKeys` picks index 0, the first grid row, whose key is
    // "height".
    const Measure chart_measure = kGridRows[shown != kMeasureKeys.end() ? std::size_t(shown - kMeasureKeys.begin()) : 0].measure;
    // Built-in sets and added sets use different chart builders. Only the added-set builder also
    // takes the measurement day and the standing.
    chart::GrowthChart model = info.built_in ? chart::chart_for_run(*state, outcome, chart_measure)
                                             : chart::added_set_chart_for_run(*state, outcome, chart_measure,
                                                                              child.measured_on, standing);
    // Before term the built model is replaced by a note-only chart that keeps the measure and
    // title, so `write_chart` writes just those and the note.
    if (before_term) {
        // The standards start at term: no point to place, and no curve to read it by.
        chart::GrowthChart none;
        none.measure = chart_measure;
        none.title = model.title;
        none.note = std::string(kBeforeTermNote);
        model = std::move(none);
    }
    // The run's own point note replaces whatever age note the chart builder put on the child's
    // point.
    if (model.child && !run.point_note.empty()) model.child->age_note = run.point_note;
    // Visits are added only to a chart with curves; a note-only chart gets none.
    if (!model.note) chart::add_visits(model, points[row_index(chart_measure)], child.measured_date);
    if (!whole_age_range) chart::narrow_age_axis(model);
    // The target mark is added only to the height chart, and only when the run worked out a
    // target.
    if (run.target && chart_measure == Measure::height)
        chart::mark_target(model, run.target->z, run.target->low_z, run.target->high_z);
    j.key("chart");
    write_chart(j, model);

    std::vector<std::string> fell;
    std::string since;
    // The `graded` test sits in the loop condition, so an ungraded run never enters the loop and
    // the fall note stays "".
    for (std::size_t r = 0; graded && r < kGridRows.size(); ++r) {
        // A row whose grade caption names no grade is skipped.
        const auto grade = grade_named(grid.cell(kGridRows[r].grade).caption);
        if (!grade) continue;
        if (const chart::ChildPoint* before = chart::fall_since_last_visit(*grade, points[r], child.measured_date)) {
            fell.push_back(chart::measure_title(kGridRows[r].measure));
            // This keeps the greatest date text. For YYYY-MM-DD texts, comparing as strings gives
            // the latest visit that a fall is measured from.
            since = std::max(since, before->date);
        }
    }
    std::string fall;
    if (!fell.empty()) {
        std::string measures;
        // Measure titles are joined with "、", and the first one gets no separator.
        for (const std::string& m : fell) measures += (measures.empty() ? "" : "、") + m;
        fall = "与 " + since + " 相比，" + measures + "下降了两个等级以上，建议带孩子请医生看一看。";
    }
    j.key("fall").string(fall);
    j.end_object();
    return j.text();
}

// `values` holds low, high, gap, then a middle and height for each name. For example, count 7
// gives two names, from values[3], values[4] and values[5], values[6].
std::string spread_labels_json(const double* values, std::size_t count) {
    // A chart names at most its five curves and two outer ones.
    constexpr std::size_t kMostLabels = 16;
    // A count below 3, one that leaves an unpaired value, or one with more than 16 names returns
    // "[]". For example, 35 values (16 names) pass and 37 are refused.
    if (values == nullptr || count < 3 || (count - 3) % 2 != 0 || (count - 3) / 2 > kMostLabels) return "[]";
    // Any NaN or infinite value returns "[]" before any label is built.
    if (!std::all_of(values, values + count, [](double v) { return std::isfinite(v); })) return "[]";
    std::vector<chart::EdgeLabel> labels;
    for (std::size_t i = 3; i + 1 < count; i += 2) labels.push_back({values[i], values[i + 1]});
    JsonWriter j;
    j.begin_array();
    // The first three values become the low edge, high edge and gap handed to `spread_labels`. The
    // middles come back in the names' order.
    for (const double middle : chart::spread_labels(labels, values[0], values[1], values[2])) j.number(middle);
    j.end_array();
    return j.text();
}

}  // namespace tovrenal::web
