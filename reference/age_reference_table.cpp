/*
 * Holds one age reference table as a flat array indexed by years, months and column. Reads are
 * bounds-checked, and reference treats a row that is_filled rejects as absent. store expands each
 * listing line month by month into that array.
 */
#include "reference/age_reference_table.h"

namespace tovrenal {
namespace {

// Both ends are inclusive: inside(8, 8) is true and inside(-1, 8) is false.
constexpr bool inside(int value, int last) { return value >= 0 && value <= last; }

}  // namespace

std::optional<Single> AgeReferenceTable::cell(int years, int months, int column) const {
    if (!inside(years, kLastYear) || !inside(months, kLastMonth) || !inside(column, kLastColumn)) return std::nullopt;
    return cells_[index(years, months, column)];
}

std::optional<BandValues> AgeReferenceTable::row(int years, int months) const {
    if (!inside(years, kLastYear) || !inside(months, kLastMonth)) return std::nullopt;
    BandValues values{};
    // ReferenceColumn minus_2sd..plus_2sd lands in BandValues slots 0..4 through column - 1.
    for (int column = minus_2sd; column <= plus_2sd; ++column)
        values[column - 1] = cells_[index(years, months, column)];
    return values;
}

std::optional<BandValues> AgeReferenceTable::reference(int years, int months) const {
    auto band = row(years, months);
    if (band && !is_filled(*band)) band.reset();
    return band;
}

void AgeReferenceTable::store(std::span<const AgeRow> rows) {
    for (const AgeRow& line : rows) {
        // Ages are counted in months so that a line can cross a year boundary. For example,
        // 1y10m..2y1m gives 22..25, which becomes (1,10), (1,11), (2,0) and (2,1).
        const int first = line.first.years * 12 + line.first.months;
        const int last = line.last.years * 12 + line.last.months;
        for (int age = first; age <= last; ++age) {
            const int years = age / 12;
            const int months = age % 12;
            // Ages of eight years or more are skipped. Months come from age % 12, so they always
            // fall within 0..11.
            if (!inside(years, kLastYear - 1) || !inside(months, kLastMonth - 1)) continue;
            for (int column = minus_2sd; column <= plus_2sd; ++column)
                cells_[index(years, months, column)] = line.values[column - 1];
        }
    }
}

}  // namespace tovrenal
