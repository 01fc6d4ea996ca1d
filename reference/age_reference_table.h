#pragma once
// The shape of the ten age reference tables: a fixed 9 x 13 x 7 array of
// Singles indexed by whole years (0..8), months beyond them (0..12) and
// ReferenceColumn (0..6). Columns 1..5 hold -2 s.d. .. +2 s.d.; columns 0
// and 6 and every unfilled cell stay 0. Reads outside the bounds give "no
// reference", never a value.

#include <array>
#include <optional>
#include <span>

#include "core/grading.h"
#include "core/numeric_types.h"
#include "reference/reference_column.h"

namespace tovrenal {

// One age cell: whole years and months beyond them.
struct AgeCell {
    int years = 0;
    int months = 0;
};

// A line of a reference listing: the ages `first` to `last` (inclusive,
// in month steps) all hold `values`.
struct AgeRow {
    AgeCell first;
    AgeCell last;
    BandValues values;
};

class AgeReferenceTable {
public:
    static constexpr int kLastYear = 8;
    static constexpr int kLastMonth = 12;
    static constexpr int kLastColumn = 6;
    static constexpr int kCells = (kLastYear + 1) * (kLastMonth + 1) * (kLastColumn + 1);  // 819

    // One cell; empty when any index lies outside its bounds.
    [[nodiscard]] std::optional<Single> cell(int years, int months, int column) const;
    // Columns 1..5 of an age cell; empty outside the bounds.
    [[nodiscard]] std::optional<BandValues> row(int years, int months) const;
    // The reference of an age cell: its row when it is filled, empty outside
    // the bounds and where the row was never filled.
    [[nodiscard]] std::optional<BandValues> reference(int years, int months) const;

    // Stores every age cell of every line, each cell once. Lines must lie in
    // the filled region (years 0..7, months 0..11); a line outside it is a
    // programming error caught by the tests, and is skipped rather than written.
    void store(std::span<const AgeRow> rows);

    friend bool operator==(const AgeReferenceTable&, const AgeReferenceTable&) = default;

private:
    // Years vary fastest, then months, then the column: y + 9m + 117c.
    static constexpr int index(int years, int months, int column) {
        return years + (kLastYear + 1) * months + (kLastYear + 1) * (kLastMonth + 1) * column;
    }
    std::array<Single, kCells> cells_{};
};

}  // namespace tovrenal
