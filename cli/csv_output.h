#pragma once
// The tool's rows as CSV lines: a header of the columns' names, then a line
// a row, texts quoted where needed and, unless written raw, guarded as
// core/csv_text.h guards a text a spreadsheet would run as a formula.

#include <array>
#include <cstdint>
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
    // What each column's field is written as; a grid row's five bands are
    // written together (cli/band_fields.h), the first of them standing for all.
    enum class Step : std::uint8_t { text, grade, number, bands, in_bands };

    // A grade's field, made once: a grade is one of seven words and a line
    // has six of them, each quoted and guarded as a formula would be.
    class GradeFields {
    public:
        explicit GradeFields(bool raw);
        char* put(char* at, std::string_view word) const;

    private:
        // The longest word, "超+2s.d.", is 10 bytes: doubled and quoted, 23.
        static constexpr std::size_t kRoom = 32;
        bool raw_;
        std::array<std::array<char, kRoom>, 7> text_{};
        std::array<std::size_t, 7> size_{};
    };

    std::vector<OutputColumn> columns_;
    std::vector<Step> steps_;
    bool raw_;
    GradeFields grades_;
    BandFields bands_;
    PercentileText percentiles_;
    std::vector<char> on_heap_;  // only for a line longer than any real child's
};

}  // namespace tovrenal::cli
