#include "cli/csv_output.h"

#include <charconv>
#include <cstring>

#include "cli/fixed_text.h"
#include "core/csv_text.h"
#include "core/number_text.h"

namespace tovrenal::cli {
namespace {

char* put_text(char* at, std::string_view text, bool raw) { return raw ? put_csv_field(at, text) : put_csv_text(at, text); }

}  // namespace

CsvOutput::CsvOutput(const std::vector<OutputColumn>& columns, bool raw_text)
    : columns_(columns), raw_(raw_text), grades_(raw_text) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].kind == FieldKind::text) text_columns_.push_back(i);
}

void CsvOutput::header(std::string& out) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0) out += ',';
        out += columns_[i].name;
    }
    out += '\n';
}

void CsvOutput::row(const OutputRow& row, std::string& out) {
    const std::vector<Field>& f = row.fields;
    // Written through a pointer into room made once: a line is some eighty
    // short fields, and appending each to a string checks its room each
    // time. Room for the longest line the row can give: every text at most
    // doubled and quoted, every number at its longest.
    std::size_t room = 64 + f.size() * (kNumberTextRoom + 8);
    for (const std::size_t i : text_columns_) room += 2 * f[i].text.size();
    char on_stack[8192];
    char* const begin = room <= sizeof on_stack ? on_stack : (on_heap_.resize(room), on_heap_.data());
    // The fields in the columns' order, each as its column says; written
    // out rather than looked up column by column, which costs a line as
    // much as its numbers.
    char* at = begin;
    const auto text = [&](std::size_t i) {
        *at++ = ',';
        at = put_text(at, f[i].text, raw_);
    };
    // The tool's own words (a sex, a date, a status, a set's key): never a
    // separator, a quote or a formula's first character.
    const auto word = [&](std::size_t i) {
        *at++ = ',';
        // An empty view may hold no pointer at all, which memcpy must not get.
        if (!f[i].text.empty()) std::memcpy(at, f[i].text.data(), f[i].text.size());
        at += f[i].text.size();
    };
    const auto whole = [&](std::size_t i) {
        if (i > 0) *at++ = ',';
        if (f[i].has_number) at = std::to_chars(at, at + 24, static_cast<long long>(f[i].number)).ptr;
    };
    const auto standing = [&](std::size_t r) {
        const Field& z = f[place::standing(r, place::kZ)];
        *at++ = ',';
        if (z.has_number) at = put_scaled<2>(at, static_cast<long long>(z.number));
        const Field& percentile = f[place::standing(r, place::kPercentile)];
        *at++ = ',';
        if (percentile.has_number) at = percentiles_.put(at, percentile.number);
        text(place::standing(r, place::kNote));
    };
    whole(place::line);
    text(place::name);
    for (const std::size_t i : {place::sex, place::birth_date, place::measurement_date}) word(i);
    whole(place::age_years);
    whole(place::age_months);
    for (std::size_t r = 0; r < place::kRowCount; ++r) {
        BandFields::Bands bands;
        for (std::size_t band = 0; band < place::kBands; ++band)
            if (const Field& b = f[place::grid(r, band)]; b.has_number) bands[band] = static_cast<Single>(b.number);
        at = bands_.put(at, bands);
        const Field& value = f[place::grid(r, place::kValue)];
        *at++ = ',';
        if (value.has_number) at = put_number_text(at, static_cast<Single>(value.number), false);
        // "-1s.d." would be a formula to a spreadsheet: a grade is text.
        *at++ = ',';
        at = grades_.put(at, f[place::grid(r, place::kGrade)].text);
    }
    word(place::status);
    text(place::message);
    word(place::reference);
    word(place::z_kind);
    for (std::size_t r = 0; r < place::kRowCount; ++r) standing(r);
    *at++ = ',';
    if (f[place::bmi].has_number) at = put_scaled<1>(at, static_cast<long long>(f[place::bmi].number));
    standing(place::kRowCount);
    for (std::size_t i = place::kPlainColumns; i < f.size(); ++i) text(i);
    *at++ = '\n';
    out.append(begin, at);
}

}  // namespace tovrenal::cli
