#include "cli/batch.h"

#include <memory>
#include <optional>
#include <vector>

#include "assessment/printed_standing.h"
#include "cli/csv_output.h"
#include "cli/json_output.h"
#include "core/child_name.h"
#include "core/csv_text.h"
#include "core/entry_rules.h"

namespace tovrenal::cli {
using roster::parse_child;
using roster::RecordView;

namespace {

constexpr std::string_view kOverAgeMessage = "本软件只适用于七岁以下儿童。";

// Only what a field of its kind is read for: a text's words, a number's
// value and presence (cli/output_row.h).
void set_text(OutputRow& row, std::size_t at, std::string_view text) { row.fields[at].text = text; }

template <typename Number>
void set_number(OutputRow& row, std::size_t at, std::optional<Number> number) {
    Field& field = row.fields[at];
    field.has_number = number.has_value();
    field.number = number ? static_cast<double>(*number) : 0.0;
}

// A row's z, percentile and note; under a set of printed values its two
// levels, span and status too.
// A rounded figure's digits as a whole number (below 10^15, exact in a double).
std::optional<double> scaled(const std::optional<RoundedFigure>& figure) {
    return figure ? std::optional<double>(static_cast<double>(figure->scaled)) : std::nullopt;
}

void set_standing(OutputRow& row, std::size_t r, const RowStanding& s, bool printed,
                  std::optional<NutritionIndicator> indicator) {
    set_number(row, place::standing(r, place::kZ), scaled(s.z_shown));
    // The percentile it stands at, given exactly when the z is.
    set_number(row, place::standing(r, place::kPercentile), s.z_shown ? s.z : std::nullopt);
    set_text(row, place::standing(r, place::kNote), s.note);
    if (!printed) return;
    const bool graded = s.sd_reached >= 0;
    set_text(row, place::printed(r, 0), graded ? growth_level(s.sd_reached, GradingMethod::sd).word : "");
    set_text(row, place::printed(r, 1),
             graded ? growth_level(s.percentiles_reached, GradingMethod::percentiles).word : "");
    set_text(row, place::printed(r, 2), graded ? printed_percentile_span(s.percentiles_reached) : "");
    set_text(row, place::printed(r, 3), graded && indicator ? nutrition_status(*indicator, s.sd_reached) : "");
}

// One child through the run, as the window shows it: band, value and
// grade as the grid's figures, blank where the window is blank. `state`
// holds the filled tables and is reused from child to child.
void child_row(ProgramState& state, const ParsedChild& child, long line, const BatchOptions& options,
               OutputRow& row) {
    state.record = child.record;
    RunFigures figures;
    Standing standing;
    const ReferenceSetInfo& set = reference_set_info(options.reference);
    const RunOutcome outcome = assess_figures(state, child.measured_on, set, figures, standing, options.method);

    set_number(row, place::line, std::optional<long>(line));
    set_text(row, place::name, child.record.child_name);
    set_text(row, place::sex, child.record.child_sex);
    set_text(row, place::birth_date, child.birth_date);
    set_text(row, place::measurement_date, child.measured_date);
    const auto age_part = [&](Integer part) { return figures.age_reckoned ? std::optional(part) : std::nullopt; };
    set_number(row, place::age_years, age_part(figures.age_years));
    set_number(row, place::age_months, age_part(figures.age_months));
    for (std::size_t r = 0; r < place::kRowCount; ++r) {
        const RowFigures& figure = figures.rows[r];
        for (std::size_t band = 0; band < place::kBands; ++band)
            set_number(row, place::grid(r, band), figure.bands[band]);
        set_number(row, place::grid(r, place::kValue), std::optional(figure.value));
        set_text(row, place::grid(r, place::kGrade), figure.grade ? figure.grade->word : std::string_view());
    }
    set_text(row, place::status, outcome == RunOutcome::over_age ? "over_age" : "ok");
    set_text(row, place::message, outcome == RunOutcome::over_age ? kOverAgeMessage : std::string_view());
    set_text(row, place::reference, set.key);
    set_text(row, place::z_kind, set.estimates_z() ? "estimate" : "lms");
    const bool printed = set.printed();
    for (std::size_t r = 0; r < place::kRowCount; ++r)
        set_standing(row, r, standing.rows[r], printed, nutrition_indicator(kGridRows[r].measure));
    set_number(row, place::bmi, scaled(standing.bmi ? standing.bmi->shown : std::nullopt));
    set_standing(row, place::kRowCount, standing.bmi_for_age, printed, NutritionIndicator::bmi_for_age);
    if (printed) {
        row.nutrition = nutrition_words(standing);
        set_text(row, place::nutrition, row.nutrition);
    }
}

// A record that could not be read: its line, its name as read (none when
// it is no UTF-8 or holds a control character, which would break the line
// it is written on), the status and why.
void bad_row(long line, std::string_view name, std::string_view message, OutputRow& row) {
    std::fill(row.fields.begin(), row.fields.end(), Field{});
    set_number(row, place::line, std::optional<long>(line));
    set_text(row, place::name, valid_utf8(name) && !has_control_character(name) ? name : std::string_view());
    set_text(row, place::status, kErrorStatus);
    set_text(row, place::message, message);
}

// Rows written as text, CSV or JSON Lines, handed on in pieces.
class TextSink : public RowSink {
public:
    TextSink(const BatchOptions& options, const std::function<void(std::string_view)>& write)
        : format_(options.format), raw_(options.raw_text), write_(write) {
        out_.reserve(1 << 17);
    }
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    void begin(const std::vector<OutputColumn>& columns) override {
        if (format_ == Format::json) {
            json_.emplace(columns);
        } else {
            csv_.emplace(columns, raw_);
            csv_->header(out_);
        }
    }
    void take(const OutputRow& row) override {
        if (json_) {
            json_->row(row, out_);
        } else {
            csv_->row(row, out_);
        }
        if (out_.size() >= (1 << 16)) {
            write_(out_);
            out_.clear();
        }
    }
    // What is left, after the last row.
    void finish() {
        if (!out_.empty()) write_(out_);
    }

private:
    Format format_;
    bool raw_;
    const std::function<void(std::string_view)>& write_;
    std::optional<CsvOutput> csv_;
    std::optional<JsonOutput> json_;
    std::string out_;
};

}  // namespace

std::string output_header(ReferenceSet set) {
    std::string header;
    CsvOutput(output_columns(set), false).header(header);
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

BatchCounts assess_rows(roster::RecordSource& reader, const BatchOptions& options, const CivilDate& today,
                        RowSink& sink, const std::function<void(std::string_view)>& report) {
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
    const std::vector<OutputColumn> output = output_columns(options.reference);
    sink.begin(output);
    OutputRow row;
    row.fields.resize(output.size());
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
            bad_row(line.line, options.raw_text ? name : without_formula_guard(name), child.error, row);
        } else {
            ++counts.assessed;
            child_row(*state, child, line.line, options, row);
        }
        sink.take(row);
    }
    return counts;
}

BatchCounts assess_all(roster::RecordSource& reader, const BatchOptions& options, const CivilDate& today,
                       const std::function<void(std::string_view)>& write,
                       const std::function<void(std::string_view)>& report) {
    TextSink sink(options, write);
    const BatchCounts counts = assess_rows(reader, options, today, sink, report);
    sink.finish();
    return counts;
}

}  // namespace tovrenal::cli
