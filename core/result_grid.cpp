#include "core/result_grid.h"

namespace tovrenal {

bool ResultGrid::is_cell(int n) {
    if (n == kNameCell || n == kSexCell || n == kYearsCell || n == kMonthsCell) return true;
    for (const GridRow& row : kGridRows)
        if (n >= row.first_band && n <= row.grade) return true;
    return false;
}

const GridCell& ResultGrid::cell(int n) const {
    static const GridCell blank{};
    return is_cell(n) ? cells_[static_cast<std::size_t>(n)] : blank;
}

GridCell& ResultGrid::cell(int n) {
    if (is_cell(n)) return cells_[static_cast<std::size_t>(n)];
    scratch_ = {};
    return scratch_;
}

}  // namespace tovrenal
