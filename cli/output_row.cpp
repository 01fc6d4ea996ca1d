/*
 * Builds the one column list every writer shares, and writes a number field's text by its column's
 * form. output_columns adds columns in exactly the order the place indices compute, so any writer
 * can reach a field by index alone. put_number gives every writer the same digits for a number.
 */
#include "cli/output_row.h"

#include <charconv>

#include "cli/fixed_text.h"
#include "cli/percentile_text.h"
#include "core/number_text.h"
#include "core/numeric_types.h"

namespace tovrenal::cli {
namespace {

constexpr std::array<std::string_view, 5> kBandKeys{"minus2sd", "minus1sd", "mean", "plus1sd", "plus2sd"};

}  // namespace

std::vector<OutputColumn> output_columns(ReferenceSet set) {
    using enum FieldKind;
    // These seven leading columns take indices 0 to 6, the values of place::line through
    // place::age_months.
    std::vector<OutputColumn> columns{{"line", number, NumberForm::whole},
                                      {"name", text},
                                      {"sex", text},
                                      {"birth_date", text},
                                      {"measurement_date", text},
                                      {"age_years", number, NumberForm::whole},
                                      {"age_months", number, NumberForm::whole}};
    const auto named = [](std::string_view row, std::string_view cell) {
        return std::string(row) + '_' + std::string(cell);
    };
    // Each grid row adds seven columns (five bands, value, grade), as in place::grid = 7 + row * 7
    // + cell: six rows fill 7..48, so status lands at 49.
    for (const std::string_view row : place::kRowKeys) {
        for (const std::string_view band : kBandKeys) columns.push_back({named(row, band), number, NumberForm::figure});
        columns.push_back({named(row, "value"), number, NumberForm::figure});
        columns.push_back({named(row, "grade"), grade});
    }
    // The four texts take 49..52; each row's standing then adds z, percentile and note, six rows
    // giving 53..70.
    for (const char* name : {"status", "message", "reference", "z_kind"}) columns.push_back({name, text});
    const auto add_standing = [&](std::string_view row) {
        columns.push_back({named(row, "z"), number, NumberForm::two_decimals});
        columns.push_back({named(row, "percentile"), number, NumberForm::percentile});
        columns.push_back({named(row, "note"), text});
    };
    for (const std::string_view row : place::kRowKeys) add_standing(row);
    // BMI's value at 71 comes before its standing at 72..74, as place::bmi expects: 75 plain
    // columns.
    columns.push_back({"bmi", number, NumberForm::one_decimal});
    add_standing("bmi");
    if (reference_set_info(set).printed()) {
        // The loop runs one past the grid rows, and that last pass names BMI: seven rows of four
        // texts fill 75..102, then nutrition at 103.
        for (std::size_t row = 0; row <= place::kRowCount; ++row)
            for (const std::string_view part : place::kPrintedKeys)
                columns.push_back({named(row < place::kRowCount ? place::kRowKeys[row] : "bmi", part), text});
        columns.push_back({"nutrition", text});
    }
    return columns;
}

char* put_number(char* at, NumberForm form, const Field& field, const PercentileText& percentiles) {
    // A blank field writes nothing, so the caller sees the same pointer back.
    if (!field.has_number) return at;
    switch (form) {
        case NumberForm::whole: return std::to_chars(at, at + kNumberTextRoom, static_cast<long long>(field.number)).ptr;
        case NumberForm::figure: return put_number_text(at, static_cast<Single>(field.number), false);
        // These two hold a figure already rounded, times 10 or 100.
        case NumberForm::one_decimal: return put_scaled<1>(at, static_cast<long long>(field.number));
        case NumberForm::two_decimals: return put_scaled<2>(at, static_cast<long long>(field.number));
        // This field holds a z, which PercentileText turns into its percentile's text.
        case NumberForm::percentile: return percentiles.put(at, field.number);
        case NumberForm::none: break;
    }
    return at;
}

}  // namespace tovrenal::cli
