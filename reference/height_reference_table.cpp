/*
 * Holds a weight-for-height table whose key bound is fixed at construction. The array is sized for
 * the boys' bound. Because index strides by last_key_ + 1 per column, a smaller bound uses only
 * the front of the array.
 */
#include "reference/height_reference_table.h"

#include <algorithm>

namespace tovrenal {

// The bound is clamped so every index fits the array: 2000 becomes 1451, and -5 becomes 0.
HeightReferenceTable::HeightReferenceTable(int last_key) : last_key_(std::clamp(last_key, 0, kBoysLastKey)) {}

std::optional<Single> HeightReferenceTable::cell(int key, int column) const {
    if (key < 0 || key > last_key_ || column < 0 || column > kLastColumn) return std::nullopt;
    return cells_[index(key, column)];
}

std::optional<BandValues> HeightReferenceTable::row(int key) const {
    if (key < 0 || key > last_key_) return std::nullopt;
    BandValues values{};
    for (int column = minus_2sd; column <= plus_2sd; ++column) values[column - 1] = cells_[index(key, column)];
    return values;
}

std::optional<BandValues> HeightReferenceTable::reference(int key) const {
    auto band = row(key);
    if (band && !is_filled(*band)) band.reset();
    return band;
}

void HeightReferenceTable::store(std::span<const HeightRow> rows) {
    for (const HeightRow& line : rows) {
        // A key outside 0..last_key_ is skipped. A key that is not a multiple of 5 is stored as
        // given.
        if (line.key < 0 || line.key > last_key_) continue;
        for (int column = minus_2sd; column <= plus_2sd; ++column)
            cells_[index(line.key, column)] = line.values[column - 1];
    }
}

}  // namespace tovrenal
