#include "cli/json_output.h"

#include <cstring>

#include "core/json_text.h"
#include "core/number_text.h"

namespace tovrenal::cli {
namespace {

// Whether a number's text is a JSON number as it stands ("10.2", "-1",
// "1.5E-05"); a measure past any figure shows "∞".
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

// A text, or null where there is none.
void json_text(std::string& out, std::string_view text) {
    if (text.empty()) {
        out += "null";
    } else {
        append_json_string(out, text);
    }
}

// ,"key": in one append (three cost a line a fifth more).
void member(std::string& out, std::string_view key) {
    char text[64];
    text[0] = ',';
    text[1] = '"';
    std::memcpy(text + 2, key.data(), key.size());
    text[key.size() + 2] = '"';
    text[key.size() + 3] = ':';
    out.append(text, key.size() + 4);
}

// One of the tool's own words (a sex, a date, a status, a set's key): no
// quote, backslash or control character to escape.
void word(std::string& out, std::string_view text) {
    out += '"';
    out += text;
    out += '"';
}

}  // namespace

JsonOutput::JsonOutput(const std::vector<OutputColumn>& columns) {
    for (const OutputColumn& column : columns) forms_.push_back(column.form);
}

void JsonOutput::row(const OutputRow& row, std::string& out) const {
    const std::vector<Field>& f = row.fields;
    // A number as its text, or null where the field is blank or its text no JSON number.
    const auto number = [&](std::size_t at) {
        char text[kNumberTextRoom];
        const std::string_view written(text,
                                       static_cast<std::size_t>(put_number(text, forms_[at], f[at], percentiles_) - text));
        // Only a figure can show what is no number ("∞"); the other forms
        // write digits or nothing.
        const bool is_number = forms_[at] == NumberForm::figure ? json_number(written) : !written.empty();
        out += is_number ? written : std::string_view("null");
    };
    out += "{\"line\":";
    number(place::line);
    member(out, "name");
    append_json_string(out, f[place::name].text);
    if (f[place::status].text == kErrorStatus) {
        out += ",\"status\":\"error\",\"message\":";
        append_json_string(out, f[place::message].text);
        out += "}\n";
        return;
    }
    member(out, "sex");
    word(out, f[place::sex].text);
    member(out, "birth_date");
    word(out, f[place::birth_date].text);
    member(out, "measurement_date");
    word(out, f[place::measurement_date].text);
    member(out, "age");
    if (f[place::age_years].has_number) {
        out += "{\"years\":";
        number(place::age_years);
        out += ",\"months\":";
        number(place::age_months);
        out += '}';
    } else {
        out += "null";
    }
    const bool printed = f.size() > place::nutrition;
    // A row's z, percentile and note, and under a set of printed values its
    // levels, span and status.
    const auto standing = [&](std::size_t r) {
        member(out, "z");
        number(place::standing(r, place::kZ));
        member(out, "percentile");
        number(place::standing(r, place::kPercentile));
        member(out, "note");
        json_text(out, f[place::standing(r, place::kNote)].text);
        if (!printed) return;
        for (std::size_t part = 0; part < place::kPrintedKeys.size(); ++part) {
            member(out, place::kPrintedKeys[part]);
            json_text(out, f[place::printed(r, part)].text);
        }
    };
    for (std::size_t r = 0; r < place::kRowCount; ++r) {
        member(out, place::kRowKeys[r]);
        out += "{\"bands\":[";
        for (std::size_t band = 0; band < place::kBands; ++band) {
            if (band > 0) out += ',';
            number(place::grid(r, band));
        }
        out += "],\"value\":";
        number(place::grid(r, place::kValue));
        member(out, "grade");
        json_text(out, f[place::grid(r, place::kGrade)].text);
        standing(r);
        out += '}';
    }
    out += ",\"bmi\":{\"value\":";
    number(place::bmi);
    standing(place::kRowCount);
    out += '}';
    if (printed) {
        member(out, "nutrition");
        json_text(out, f[place::nutrition].text);
    }
    member(out, "reference");
    word(out, f[place::reference].text);
    member(out, "z_estimate");
    out += f[place::z_kind].text == "estimate" ? "true" : "false";
    member(out, "status");
    word(out, f[place::status].text);
    if (!f[place::message].text.empty()) {
        member(out, "message");
        append_json_string(out, f[place::message].text);
    }
    out += "}\n";
}

}  // namespace tovrenal::cli
