#pragma once
// One table of a standard that is published as printed values only: for one
// sex, rows of seven SD values (-3 .. +3 SD) and seven percentiles (P3, P10,
// P25, P50, P75, P90, P97), each printed to one decimal, at printed indices
// that need not be evenly spaced (months 0..24 monthly, then every third
// month). Kept as whole tenths, so reading them is exact arithmetic.
//
// Between two printed rows every value is read linearly between them and
// rounded to one decimal like the printed ones (halves away from zero); a
// printed row is read as printed. Past the last printed row, up to
// `read_to`, the last row is read unchanged. No value is made up outside.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tovrenal {

// Seven printed values in tenths: -3 .. +3 SD, or P3 .. P97.
using SevenTenths = std::array<std::int16_t, 7>;

// The printed percentiles, in their order in SevenTenths.
inline constexpr std::array<int, 7> kPrintedPercentiles{3, 10, 25, 50, 75, 90, 97};

struct PrintedValues {
    SevenTenths sd;           // -3, -2, -1, median, +1, +2, +3 SD
    SevenTenths percentiles;  // P3 .. P97
    friend constexpr bool operator==(const PrintedValues&, const PrintedValues&) = default;
};

struct PrintedRow {
    std::int32_t index;  // in the table's index unit (months, or hundredths of a cm)
    PrintedValues values;
};

// A value in tenths from a and b, a fraction num/den of the way: rounded to
// the nearest tenth, halves away from zero. den > 0.
constexpr std::int16_t tenths_between(std::int16_t a, std::int16_t b, std::int64_t num, std::int64_t den) {
    const std::int64_t scaled = static_cast<std::int64_t>(a) * den + (static_cast<std::int64_t>(b) - a) * num;
    const std::int64_t magnitude = scaled < 0 ? -scaled : scaled;
    const std::int64_t rounded = (2 * magnitude + den) / (2 * den);
    return static_cast<std::int16_t>(scaled < 0 ? -rounded : rounded);
}

struct PrintedTable {
    std::string_view id;  // as the manifest names it
    std::span<const PrintedRow> rows;  // ascending index
    std::int32_t read_to;              // the last index read; past the last row, the last row's values

    [[nodiscard]] std::int32_t first() const { return rows.empty() ? 0 : rows.front().index; }
    [[nodiscard]] std::int32_t last() const { return rows.empty() ? 0 : rows.back().index; }

    // The values at `index` (same unit as the rows'); empty outside
    // first() .. read_to.
    [[nodiscard]] constexpr std::optional<PrintedValues> at(std::int64_t index) const {
        if (rows.empty() || index < rows.front().index || index > read_to) return std::nullopt;
        if (index >= rows.back().index) return rows.back().values;
        std::size_t upper = 1;
        while (rows[upper].index <= index) ++upper;  // rows[upper - 1].index <= index < rows[upper].index
        const PrintedRow& a = rows[upper - 1];
        if (a.index == index) return a.values;
        const PrintedRow& b = rows[upper];
        const std::int64_t num = index - a.index;
        const std::int64_t den = b.index - a.index;
        PrintedValues v{};
        for (std::size_t i = 0; i < 7; ++i) {
            v.sd[i] = tenths_between(a.values.sd[i], b.values.sd[i], num, den);
            v.percentiles[i] = tenths_between(a.values.percentiles[i], b.values.percentiles[i], num, den);
        }
        return v;
    }
};

}  // namespace tovrenal
