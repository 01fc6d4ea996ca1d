#include "cli/batch.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "assessment/printed_standing.h"
#include "cli/band_fields.h"
#include "cli/fixed_text.h"
#include "cli/percentile_text.h"
#include "core/csv_text.h"
#include "core/json_text.h"
#include "reference/lms.h"
#include "core/entry_rules.h"
#include "core/iso_date.h"
#include "core/number_text.h"
#include "core/numeric_types.h"

namespace tovrenal::cli {
using roster::parse_child;
using roster::RecordView;
}  // namespace tovrenal::cli

namespace tovrenal::cli {
namespace {

constexpr std::array<std::string_view, 6> kRowKeys{"height", "weight", "sitting_height",
                                                   "chest",  "head",   "weight_for_height"};
constexpr std::array<std::string_view, 7> kCellKeys{"minus2sd", "minus1sd", "mean", "plus1sd",
                                                    "plus2sd",  "value",    "grade"};
constexpr std::string_view kOverAgeMessage = "本软件只适用于七岁以下儿童。";
// The columns after status and message: the reference set and the kind of
// z, then z, percentile and note of every row, then BMI with its own.
constexpr std::size_t kStandingColumns = 2 + 6 * 3 + 4;
// Appended under a set of printed values, for each grid row and BMI; then
// the child's nutritional status.
constexpr std::array<std::string_view, 4> kPrintedCellKeys{"_level_sd", "_level_percentiles", "_percentile_span",
                                                           "_status"};
constexpr std::size_t kPrintedColumns = (6 + 1) * kPrintedCellKeys.size() + 1;

// A row's four appended fields' texts: both levels, the span, the status.
std::array<std::string_view, 4> printed_fields(const RowStanding& s, std::optional<NutritionIndicator> indicator) {
    if (s.sd_reached < 0) return {};
    return {growth_level(s.sd_reached, GradingMethod::sd).word,
            growth_level(s.percentiles_reached, GradingMethod::percentiles).word,
            printed_percentile_span(s.percentiles_reached),
            indicator ? nutrition_status(*indicator, s.sd_reached) : std::string_view()};
}

// Whether a grid text is a JSON number as it stands ("10.2", "-1", "1.5E-05").
bool json_number(std::string_view s) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i > from;
    };
    if (i < s.size() && s[i] == '-') ++i;
    if (!digits()) return false;
    if (i < s.size() && s[i] == '.' && (++i, !digits())) return false;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == s.size();
}

// A figure as the grid writes it, as a JSON number: null where the grid is
// blank, or shows what is no number (a measure past any figure shows "∞").
void json_figure(std::string& out, std::string_view text) {
    if (json_number(text)) {
        out += text;
    } else {
        out += "null";
    }
}

// A text, or null where there is none.
void json_text(std::string& out, std::string_view text) {
    if (text.empty()) {
        out += "null";
    } else {
        append_json_string(out, text);
    }
}

// A figure's text as the output writes it: the grid's text without the
// number's sign blank, nothing where the grid's cell is blank.
template <typename Number>
char* put_figure(char* at, std::optional<Number> figure) {
    return figure ? put_number_text(at, *figure, false) : at;
}

// The same as a string_view over a small buffer, for the JSON writer.
class FigureText {
public:
    template <typename Number>
    explicit FigureText(std::optional<Number> figure) : end_(put_figure(text_, figure)) {}
    [[nodiscard]] std::string_view view() const { return {text_, static_cast<std::size_t>(end_ - text_)}; }

private:
    char text_[kNumberTextRoom];
    char* end_;
};

std::optional<Integer> age_part(const RunFigures& figures, Integer part) {
    return figures.age_reckoned ? std::optional<Integer>(part) : std::nullopt;
}

std::string_view grade_word(const RowFigures& row) { return row.grade ? row.grade->word : std::string_view(); }

// Whether texts are written as they stand, with no guard.
bool writes_raw(const BatchOptions& options) { return options.raw_text || options.unguarded_output; }

void append_text(std::string& out, std::string_view text, bool raw) {
    if (raw) {
        append_csv_field(out, text);
    } else {
        append_csv_text(out, text);
    }
}

void write_bad(long line, std::string_view name, const std::string& message, const BatchOptions& options,
               std::string& out) {
    const bool printed = reference_set_info(options.reference).printed();
    if (!valid_utf8(name)) name = {};
    if (options.format == Format::json) {
        out += "{\"line\":" + std::to_string(line) + ",\"name\":";
        append_json_string(out, name);
        out += ",\"status\":\"error\",\"message\":";
        append_json_string(out, message);
        out += "}\n";
        return;
    }
    out += std::to_string(line);
    out += ',';
    append_text(out, name, writes_raw(options));
    out.append(5 + kRowKeys.size() * kCellKeys.size(), ',');
    out += ",error,";
    append_text(out, message, writes_raw(options));
    out.append(kStandingColumns + (printed ? kPrintedColumns : 0), ',');
    out += '\n';
}

}  // namespace

namespace {

// A figure with fixed decimals as a JSON number, or null where there is
// none to give (a BMI of heights in micrometres is past any figure).
template <int Decimals>
void append_json_fixed(std::string& out, std::optional<double> v) {
    char text[32];
    char* const end = v ? put_fixed<Decimals>(text, *v) : text;
    if (end == text) {
        out += "null";
    } else {
        out.append(text, end);
    }
}

char* put(char* at, std::string_view s) {
    if (s.empty()) return at;
    std::memcpy(at, s.data(), s.size());
    return at + s.size();
}

char* put_text(char* at, std::string_view text, bool raw) {
    return raw ? put_csv_field(at, text) : put_csv_text(at, text);
}

// A grade's CSV field, made once a run: a grade is one of seven words and
// a line has six of them, each quoted and guarded as a formula would be.
class GradeFields {
public:
    explicit GradeFields(bool raw) : raw_(raw) {
        for (std::size_t i = 0; i < grades::kLadder.size(); ++i)
            size_[i] = static_cast<std::size_t>(put_text(text_[i].data(), grades::kLadder[i].word, raw) -
                                                text_[i].data());
    }

    char* put(char* at, const RowFigures& row) const {
        if (!row.grade) return at;
        // A grade is a copy of one of the seven, word and all: its text is
        // found by address, without comparing words, and without a branch
        // (which of the seven comes next is anyone's guess).
        std::size_t index = 0;
        bool found = false;
        for (std::size_t i = 0; i < grades::kLadder.size(); ++i) {
            const bool same = row.grade->word.data() == grades::kLadder[i].word.data();
            index |= same ? i : 0;
            found |= same;
        }
        if (!found) return put_text(at, row.grade->word, raw_);
        // All the room is copied, a fixed size: the line's room has slack for it.
        std::memcpy(at, text_[index].data(), kRoom);
        return at + size_[index];
    }

private:
    // The longest word, "超+2s.d.", is 10 bytes: doubled and quoted, 23.
    static constexpr std::size_t kRoom = 32;
    bool raw_;
    std::array<std::array<char, kRoom>, 7> text_{};
    std::array<std::size_t, 7> size_{};
};

// What a CSV line is written with, made once a run.
struct LineFields {
    GradeFields grades;
    BandFields bands;
    PercentileText percentiles;
};

// The z, percentile and note of one row: CSV fields, or JSON members.
char* put_standing_csv(char* at, const RowStanding& s, const PercentileText& percentiles, bool raw) {
    *at++ = ',';
    if (s.z) at = put_fixed<2>(at, *s.z);
    *at++ = ',';
    if (s.z) at = percentiles.put(at, *s.z);
    *at++ = ',';
    return put_text(at, s.note, raw);
}

// Room for the longest CSV line the child can give: every text at most
// doubled and quoted, every figure, z and percentile at its longest.
std::size_t csv_line_room(const ParsedChild& child, const RunFigures& figures, const Standing& standing,
                          std::string_view message) {
    std::size_t room = 256 + child.record.child_sex.size() + child.birth_date.size() + child.measured_date.size() +
                       2 * (child.record.child_name.size() + message.size()) + 2 * kNumberTextRoom;
    for (const RowFigures& row : figures.rows) room += 6 * (kNumberTextRoom + 1) + 2 * grade_word(row).size() + 4;
    for (const RowStanding& s : standing.rows) room += 2 * s.note.size() + 56;
    // The appended fields of a set of printed values: short words, a line of statuses.
    if (standing.printed) room += kPrintedColumns * 40 + 400;
    return room + 2 * standing.bmi_for_age.note.size() + 80;
}

// A row's levels, span and status as JSON members, under a set of printed values.
void append_printed_json(std::string& out, const RowStanding& s, std::optional<NutritionIndicator> indicator) {
    const auto texts = printed_fields(s, indicator);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        out += ",\"";
        out += kPrintedCellKeys[i].substr(1);
        out += "\":";
        json_text(out, texts[i]);
    }
}

void append_standing_json(std::string& out, const RowStanding& s) {
    out += ",\"z\":";
    append_json_fixed<2>(out, s.z);
    out += ",\"percentile\":";
    append_json_fixed<1>(out, s.z ? std::optional<double>(percentile_of(*s.z)) : std::nullopt);
    out += ",\"note\":";
    json_text(out, s.note);
}

}  // namespace

std::string output_header(ReferenceSet set) {
    std::string header = "line,name,sex,birth_date,measurement_date,age_years,age_months";
    for (const std::string_view row : kRowKeys)
        for (const std::string_view cell : kCellKeys) {
            header += ',';
            header += row;
            header += '_';
            header += cell;
        }
    header += ",status,message,reference,z_kind";
    for (const std::string_view row : kRowKeys)
        for (const std::string_view cell : {"_z", "_percentile", "_note"}) {
            header += ',';
            header += row;
            header += cell;
        }
    header += ",bmi,bmi_z,bmi_percentile,bmi_note";
    if (reference_set_info(set).printed()) {
        for (const std::string_view row : {kRowKeys[0], kRowKeys[1], kRowKeys[2], kRowKeys[3], kRowKeys[4],
                                           kRowKeys[5], std::string_view("bmi")})
            for (const std::string_view cell : kPrintedCellKeys) {
                header += ',';
                header += row;
                header += cell;
            }
        header += ",nutrition";
    }
    header += '\n';
    return header;
}

std::string one_line(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    for (const char c : message) {
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    constexpr char kHex[] = "0123456789abcdef";
                    out += "\\x";
                    out += kHex[(c >> 4) & 0xF];
                    out += kHex[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    return out;
}

namespace {

// One child through the run, written as the window shows it: band, value and
// grade texts without their leading sign blank, empty where the window is
// blank. `state` holds the filled tables and is reused from child to child.
void assess_child(ProgramState& state, const ParsedChild& child, long line, const BatchOptions& options,
                  LineFields& fields, std::string& out) {
    const Format format = options.format;
    state.record = child.record;
    RunFigures figures;
    Standing standing;
    const ReferenceSetInfo& set = reference_set_info(options.reference);
    const RunOutcome outcome = assess_figures(state, child.measured_on, set, figures, standing, options.method);
    const std::string_view status = outcome == RunOutcome::over_age ? "over_age" : "ok";
    const std::string_view message = outcome == RunOutcome::over_age ? kOverAgeMessage : std::string_view();

    if (format == Format::json) {
        out += "{\"line\":" + std::to_string(line) + ",\"name\":";
        append_json_string(out, child.record.child_name);
        out += ",\"sex\":";
        append_json_string(out, child.record.child_sex);
        out += ",\"birth_date\":\"" + child.birth_date + "\",\"measurement_date\":\"" + child.measured_date + "\"";
        out += ",\"age\":";
        if (figures.age_reckoned) {
            out += "{\"years\":";
            json_figure(out, FigureText(age_part(figures, figures.age_years)).view());
            out += ",\"months\":";
            json_figure(out, FigureText(age_part(figures, figures.age_months)).view());
            out += '}';
        } else {
            out += "null";
        }
        for (std::size_t r = 0; r < kGridRows.size(); ++r) {
            const RowFigures& row = figures.rows[r];
            out += ",\"";
            out += kRowKeys[r];
            out += "\":{\"bands\":[";
            for (std::size_t column = 0; column < 5; ++column) {
                if (column > 0) out += ',';
                json_figure(out, FigureText(row.bands[column]).view());
            }
            out += "],\"value\":";
            json_figure(out, FigureText(std::optional<Single>(row.value)).view());
            out += ",\"grade\":";
            json_text(out, grade_word(row));
            append_standing_json(out, standing.rows[r]);
            if (set.printed()) append_printed_json(out, standing.rows[r], nutrition_indicator(kGridRows[r].measure));
            out += '}';
        }
        out += ",\"bmi\":{\"value\":";
        append_json_fixed<1>(out, standing.bmi);
        append_standing_json(out, standing.bmi_for_age);
        if (set.printed()) append_printed_json(out, standing.bmi_for_age, NutritionIndicator::bmi_for_age);
        out += '}';
        if (set.printed()) {
            out += ",\"nutrition\":";
            json_text(out, nutrition_words(standing));
        }
        out += ",\"reference\":\"";
        out += set.key;
        out += "\",\"z_estimate\":";
        out += set.estimates_z() ? "true" : "false";
        out += ",\"status\":\"";
        out += status;
        out += '"';
        if (!message.empty()) {
            out += ",\"message\":";
            append_json_string(out, message);
        }
        out += "}\n";
        return;
    }

    // Written through a pointer into room made once: a line is some eighty
    // short fields, and appending each to a string checks its room each time.
    const std::size_t room = csv_line_room(child, figures, standing, message);
    char on_stack[8192];
    std::vector<char> on_heap;  // only for a line longer than any real child's
    char* const begin = room <= sizeof on_stack ? on_stack : (on_heap.resize(room), on_heap.data());
    char* at = std::to_chars(begin, begin + 24, line).ptr;
    *at++ = ',';
    at = put_text(at, child.record.child_name, writes_raw(options));
    for (const std::string_view field : {std::string_view(child.record.child_sex), std::string_view(child.birth_date),
                                         std::string_view(child.measured_date)}) {
        *at++ = ',';
        at = put(at, field);
    }
    *at++ = ',';
    at = put_figure(at, age_part(figures, figures.age_years));
    *at++ = ',';
    at = put_figure(at, age_part(figures, figures.age_months));
    for (const RowFigures& row : figures.rows) {
        at = fields.bands.put(at, row.bands);
        *at++ = ',';
        at = put_number_text(at, row.value, false);
        // "-1s.d." would be a formula to a spreadsheet: a grade is text.
        *at++ = ',';
        at = fields.grades.put(at, row);
    }
    for (const std::string_view field : {status, message, set.key}) {
        *at++ = ',';
        at = put(at, field);
    }
    at = put(at, set.estimates_z() ? ",estimate" : ",lms");
    for (const RowStanding& s : standing.rows) at = put_standing_csv(at, s, fields.percentiles, writes_raw(options));
    *at++ = ',';
    if (standing.bmi) at = put_fixed<1>(at, *standing.bmi);
    at = put_standing_csv(at, standing.bmi_for_age, fields.percentiles, writes_raw(options));
    if (set.printed()) {
        for (std::size_t r = 0; r <= kGridRows.size(); ++r) {
            const bool bmi = r == kGridRows.size();
            const auto texts = bmi ? printed_fields(standing.bmi_for_age, NutritionIndicator::bmi_for_age)
                                   : printed_fields(standing.rows[r], nutrition_indicator(kGridRows[r].measure));
            for (const std::string_view text : texts) {
                *at++ = ',';
                at = put_text(at, text, writes_raw(options));
            }
        }
        *at++ = ',';
        at = put_text(at, nutrition_words(standing), writes_raw(options));
    }
    *at++ = '\n';
    out.append(begin, at);
}

}  // namespace

BatchCounts assess_all(roster::RecordSource& reader, const BatchOptions& options, const CivilDate& today,
                       const std::function<void(std::string_view)>& write,
                       const std::function<void(std::string_view)>& report) {
    BatchCounts counts;
    CsvRecord record;
    if (!reader.next(record)) {  // no header, no children: nothing to grade, as the class window says
        counts.header_error = roster::kEmptyRoster;
        return counts;
    }
    const auto columns = ColumnMap::from_header(record.fields, counts.header_error);
    if (!columns) {
        counts.header_error = one_line(reader.place(record.line, std::nullopt) + "：" + counts.header_error);
        return counts;
    }
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    LineFields fields{GradeFields(writes_raw(options)), {}, {}};
    std::string out;
    out.reserve(1 << 17);
    if (options.format == Format::csv) out += output_header(options.reference);
    // Each line seen where it lies in the reader's buffer: read into
    // strings, its fields would cost more than reading them.
    RecordView line;
    while (reader.next_view(record, line)) {
        const ParsedChild child = parse_child(line, *columns, today, options.raw_text);
        if (!child.error.empty()) {
            ++counts.bad;
            const auto field = child.bad_column ? columns->index(*child.bad_column) : std::nullopt;
            report(one_line(reader.place(line.line, field) + "：" + child.error));
            const std::string_view name = columns->field(line.fields, Column::name);
            write_bad(line.line, options.raw_text ? name : without_formula_guard(name), child.error, options, out);
        } else {
            ++counts.assessed;
            assess_child(*state, child, line.line, options, fields, out);
        }
        if (out.size() >= (1 << 16)) {
            write(out);
            out.clear();
        }
    }
    if (!out.empty()) write(out);
    return counts;
}

}  // namespace tovrenal::cli
