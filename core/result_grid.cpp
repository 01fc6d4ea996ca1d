#include "core/result_grid.h"

#include <charconv>

namespace tovrenal {

bool ResultGrid::is_cell(int n) {
    if (n == kNameCell || n == kSexCell || n == kYearsCell || n == kMonthsCell) return true;
    for (const GridRow& row : kGridRows)
        if (n >= row.first_band && n <= row.grade) return true;
    return false;
}

std::optional<int> ResultGrid::label_number(std::string_view name) {
    constexpr std::string_view prefix = "Label";
    if (!name.starts_with(prefix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    int n = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), n);
    if (error != std::errc{} || end != name.data() + name.size() || name.starts_with('0')) return std::nullopt;
    if (!is_cell(n)) return std::nullopt;
    return n;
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
