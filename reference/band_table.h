#pragma once
// One table of five s.d. values (-2 .. +2) as the generator writes it from
// an added reference set's listings: for one sex, rows from a first index in
// equal steps (days, months or cm). A child is read at the row at or below
// his index (completed months, the last step of length or height reached),
// as the built-in tables are read by completed years and months: the values
// stay exactly as published, none made up between rows.

#include <cmath>
#include <optional>
#include <span>
#include <string_view>

#include "core/grading.h"

namespace tovrenal {

struct BandTable {
    std::string_view id;  // as the manifest names it
    double first;         // the index of the first row
    double step;          // between rows
    std::span<const BandValues> rows;

    [[nodiscard]] double last() const { return first + step * static_cast<double>(rows.size() - 1); }
    // The row at or below `index`; empty outside the table.
    [[nodiscard]] std::optional<BandValues> at(double index) const {
        if (rows.empty() || !(index >= first - 1e-9) || !(index < last() + step - 1e-9)) return std::nullopt;
        const auto row = static_cast<std::size_t>(std::floor((index - first) / step + 1e-9));
        return row < rows.size() ? std::optional<BandValues>(rows[row]) : std::nullopt;
    }
};

}  // namespace tovrenal
