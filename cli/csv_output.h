#pragma once
// The tool's rows as CSV lines: a header of the columns' names, then a line
// a row, texts quoted where needed and, unless written raw, guarded as
// core/csv_text.h guards a text a spreadsheet would run as a formula.

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <string>
#include <vector>

#include "cli/band_fields.h"
#include "cli/output_row.h"
#include "cli/percentile_text.h"

namespace tovrenal::cli {

class CsvOutput {
public:
    CsvOutput(const std::vector<OutputColumn>& columns, bool raw_text);

    // The header line, with its line break.
    void header(std::string& out) const;
    // One row as a line, with its line break.
    void row(const OutputRow& row, std::string& out);

private:
    // A grade's field, made once: a grade is one of seven words and a line
    // has six of them, each quoted and guarded as a formula would be.
    class GradeFields {
    public:
        explicit GradeFields(bool raw);
        char* put(char* at, std::string_view word) const {
            if (word.empty()) return at;
            // A grade is a copy of one of the seven, word and all: its text
            // is found by address, without comparing words, and without a
            // branch (which of the seven comes next is anyone's guess).
            std::size_t index = 0;
            bool found = false;
            for (std::size_t i = 0; i < text_.size(); ++i) {
                const bool same = word.data() == ladder_[i];
                index |= same ? i : 0;
                found |= same;
            }
            if (!found) return put_other(at, word);
            // All the room is copied, a fixed size: the line's room has slack for it.
            std::memcpy(at, text_[index].data(), kRoom);
            return at + size_[index];
        }

    private:
        // The longest word, "超+2s.d.", is 10 bytes: doubled and quoted, 23.
        static constexpr std::size_t kRoom = 32;
        char* put_other(char* at, std::string_view word) const;
        bool raw_;
        std::array<const char*, 7> ladder_{};  // the words' addresses
        std::array<std::array<char, kRoom>, 7> text_{};
        std::array<std::size_t, 7> size_{};
    };

    std::vector<OutputColumn> columns_;
    std::vector<std::size_t> text_columns_;  // for the line's room
    bool raw_;
    GradeFields grades_;
    BandFields bands_;
    PercentileText percentiles_;
    std::vector<char> on_heap_;  // only for a line longer than any real child's
};

}  // namespace tovrenal::cli
