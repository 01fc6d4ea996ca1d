#pragma once
// One child's result as the tool writes it, before any format: a row of
// fields under columns that each have a name and say what their field is,
// a text, a number or a grade. The batch makes the row once; the CSV, JSON
// Lines and workbook writers each render it (cli/csv_output.h,
// cli/json_output.h, cli/xlsx_output.h), and none reads another's output.
//
// The columns, in order: line, name, sex, birth_date, measurement_date,
// age_years, age_months; for each grid row (height, weight, sitting_height,
// chest, head, weight_for_height) its five bands (minus2sd .. plus2sd),
// value and grade; status, message, reference, z_kind; for each grid row
// its z, percentile and note; bmi with its z, percentile and note. A set of
// printed values appends, for each grid row and BMI, the growth level by SD
// values and by percentiles, the span of printed percentiles and the
// nutritional status, then the child's nutritional status.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reference/reference_sets.h"

namespace tovrenal::cli {

class PercentileText;

enum class FieldKind : std::uint8_t { text, number, grade };

// How a number column writes its numbers; every writer gives the same digits.
enum class NumberForm : std::uint8_t {
    none,          // not a number column
    whole,         // an integer: the line, the age's years and months
    figure,        // a Single as the result grid shows it, without its sign blank ("10.2", "1.5E-05", "∞")
    one_decimal,   // BMI: the field holds the rounded figure's tenths (core/rounded_figure.h)
    two_decimals,  // z: the field holds the rounded figure's hundredths
    percentile,    // the percentile a z stands at, with one decimal: the field holds the z
};

struct OutputColumn {
    std::string name;
    FieldKind kind = FieldKind::text;
    NumberForm form = NumberForm::none;
};

// The columns of every row under `set`: the same for every child.
std::vector<OutputColumn> output_columns(ReferenceSet set);

// One field. A number column's field holds a number or is blank; a text's
// or a grade's holds its words, empty where it is blank. A writer reads a
// field only as its column's kind says (the rest may hold anything). Texts
// are viewed, valid while the row is.
struct Field {
    double number = 0;
    bool has_number = false;
    std::string_view text;
};

// The fields in the columns' order, and the storage of the texts no one
// else holds.
struct OutputRow {
    std::vector<Field> fields;
    std::string nutrition;  // the child's nutritional status as words
};

// Where rows go: the columns once, before the first row, then every row.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void begin(const std::vector<OutputColumn>& columns) = 0;
    virtual void take(const OutputRow& row) = 0;
};

// The status of a record that could not be read; its row holds only the
// line, the name as read, the status and the message.
inline constexpr std::string_view kErrorStatus = "error";

// Where each field lies, for a writer that lays the row out its own way.
namespace place {
inline constexpr std::array<std::string_view, 6> kRowKeys{"height", "weight", "sitting_height",
                                                          "chest",  "head",   "weight_for_height"};
inline constexpr std::size_t kRowCount = kRowKeys.size();
inline constexpr std::size_t line = 0, name = 1, sex = 2, birth_date = 3, measurement_date = 4, age_years = 5,
                             age_months = 6;
// A grid row's cells: the five bands from 0, then the value and the grade.
inline constexpr std::size_t kBands = 5, kValue = 5, kGrade = 6;
constexpr std::size_t grid(std::size_t row, std::size_t cell) { return 7 + row * 7 + cell; }
inline constexpr std::size_t status = grid(kRowCount, 0), message = status + 1, reference = status + 2,
                             z_kind = status + 3;
// A row's standing: z, percentile, note; the row after the grid's is BMI's,
// whose value comes first.
inline constexpr std::size_t kZ = 0, kPercentile = 1, kNote = 2;
inline constexpr std::size_t bmi = z_kind + 1 + kRowCount * 3;
constexpr std::size_t standing(std::size_t row, std::size_t part) {
    return row < kRowCount ? z_kind + 1 + row * 3 + part : bmi + 1 + part;
}
// Under a set of printed values, for each grid row and then BMI: both
// levels, the span of printed percentiles, the nutritional status.
inline constexpr std::array<std::string_view, 4> kPrintedKeys{"level_sd", "level_percentiles", "percentile_span",
                                                              "status"};
inline constexpr std::size_t kPlainColumns = bmi + 4;
constexpr std::size_t printed(std::size_t row, std::size_t part) {
    return kPlainColumns + row * kPrintedKeys.size() + part;
}
inline constexpr std::size_t nutrition = printed(kRowCount + 1, 0);
inline constexpr std::size_t kPrintedColumns = nutrition + 1;
}  // namespace place

// A number field's text at `at` (kNumberTextRoom bytes): nothing for a
// blank field, or for a number its form cannot write.
char* put_number(char* at, NumberForm form, const Field& field, const PercentileText& percentiles);

}  // namespace tovrenal::cli
