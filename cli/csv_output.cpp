#include "cli/csv_output.h"

#include <cstring>

#include "core/csv_text.h"
#include "core/grading.h"
#include "core/number_text.h"

namespace tovrenal::cli {
namespace {

char* put_text(char* at, std::string_view text, bool raw) {
    return raw ? put_csv_field(at, text) : put_csv_text(at, text);
}

}  // namespace

CsvOutput::GradeFields::GradeFields(bool raw) : raw_(raw) {
    for (std::size_t i = 0; i < grades::kLadder.size(); ++i)
        size_[i] = static_cast<std::size_t>(put_text(text_[i].data(), grades::kLadder[i].word, raw) - text_[i].data());
}

char* CsvOutput::GradeFields::put(char* at, std::string_view word) const {
    if (word.empty()) return at;
    // A grade is a copy of one of the seven, word and all: its text is
    // found by address, without comparing words, and without a branch
    // (which of the seven comes next is anyone's guess).
    std::size_t index = 0;
    bool found = false;
    for (std::size_t i = 0; i < grades::kLadder.size(); ++i) {
        const bool same = word.data() == grades::kLadder[i].word.data();
        index |= same ? i : 0;
        found |= same;
    }
    if (!found) return put_text(at, word, raw_);
    // All the room is copied, a fixed size: the line's room has slack for it.
    std::memcpy(at, text_[index].data(), kRoom);
    return at + size_[index];
}

CsvOutput::CsvOutput(const std::vector<OutputColumn>& columns, bool raw_text)
    : columns_(columns), raw_(raw_text), grades_(raw_text) {
    steps_.reserve(columns.size());
    for (const OutputColumn& column : columns)
        steps_.push_back(column.kind == FieldKind::text    ? Step::text
                         : column.kind == FieldKind::grade ? Step::grade
                                                           : Step::number);
    for (std::size_t row = 0; row < place::kRowCount; ++row) {
        steps_[place::grid(row, 0)] = Step::bands;
        for (std::size_t band = 1; band < place::kBands; ++band) steps_[place::grid(row, band)] = Step::in_bands;
    }
}

void CsvOutput::header(std::string& out) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0) out += ',';
        out += columns_[i].name;
    }
    out += '\n';
}

void CsvOutput::row(const OutputRow& row, std::string& out) {
    const std::vector<Field>& fields = row.fields;
    // Written through a pointer into room made once: a line is some eighty
    // short fields, and appending each to a string checks its room each
    // time. Room for the longest line the row can give: every text at most
    // doubled and quoted, every number at its longest.
    std::size_t room = 64 + fields.size() * (kNumberTextRoom + 8);
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (steps_[i] == Step::text) room += 2 * fields[i].text.size();
    char on_stack[8192];
    char* const begin = room <= sizeof on_stack ? on_stack : (on_heap_.resize(room), on_heap_.data());
    char* at = begin;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field& field = fields[i];
        const Step step = steps_[i];
        if (step == Step::in_bands) continue;
        if (step == Step::bands) {  // the five with their separators
            BandFields::Bands bands;
            for (std::size_t band = 0; band < place::kBands; ++band)
                if (fields[i + band].has_number) bands[band] = static_cast<Single>(fields[i + band].number);
            at = bands_.put(at, bands);
            continue;
        }
        if (i > 0) *at++ = ',';
        switch (step) {
            case Step::text: at = put_text(at, field.text, raw_); break;
            // "-1s.d." would be a formula to a spreadsheet: a grade is text.
            case Step::grade: at = grades_.put(at, field.text); break;
            case Step::number: at = put_number(at, columns_[i].form, field, percentiles_); break;
            case Step::bands:
            case Step::in_bands: break;
        }
    }
    *at++ = '\n';
    out.append(begin, at);
}

}  // namespace tovrenal::cli
