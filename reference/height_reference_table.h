#pragma once
// The shape of the two weight-for-height tables: Singles in kg indexed by
// the height key (the height in millimetres rounded to a multiple of 5) and
// ReferenceColumn (0..6). The boys' table takes keys 0..1451, the girls'
// 0..1371; filled rows run from key 550 (55.0 cm) every 5 to 1450 or 1370.
// Reads outside the bounds give "no reference", never a value.

#include <array>
#include <optional>
#include <span>

#include "core/grading.h"
#include "core/numeric_types.h"
#include "reference/reference_column.h"

namespace tovrenal {

// One row of a weight-for-height listing.
struct HeightRow {
    int key = 0;  // height in mm, a multiple of 5
    BandValues values;
};

class HeightReferenceTable {
public:
    static constexpr int kLastColumn = 6;
    static constexpr int kBoysLastKey = 1451;
    static constexpr int kGirlsLastKey = 1371;

    // `last_key`: the table's upper first-index bound, at most 1451.
    explicit HeightReferenceTable(int last_key);

    [[nodiscard]] int last_key() const { return last_key_; }
    [[nodiscard]] std::optional<Single> cell(int key, int column) const;
    [[nodiscard]] std::optional<BandValues> row(int key) const;
    // The reference of a height key: its row when it is filled, empty
    // outside the bounds and where the row was never filled.
    [[nodiscard]] std::optional<BandValues> reference(int key) const;

    // Stores every row; a row whose key lies outside the table is skipped.
    void store(std::span<const HeightRow> rows);

    friend bool operator==(const HeightReferenceTable&, const HeightReferenceTable&) = default;

private:
    // Column after column: (k, c) at k + rows * c.
    [[nodiscard]] int index(int key, int column) const { return key + (last_key_ + 1) * column; }
    int last_key_;
    std::array<Single, (kBoysLastKey + 1) * (kLastColumn + 1)> cells_{};
};

}  // namespace tovrenal
