#pragma once
// One table of L, M and S parameters as the generator writes it from a
// reference set's listings: for one sex, rows from a first index in equal
// steps (days, months or 0.1 cm). Reading a row between two steps
// interpolates L, M and S, as WHO's own code does.

#include <optional>
#include <span>
#include <string_view>

#include "reference/lms.h"

namespace tovrenal {

struct LmsTable {
    std::string_view id;  // as the manifest names it ("weight_for_age_days")
    double first;         // the index of the first row
    double step;          // between rows
    bool restricted;      // WHO's restricted z applies beyond +-3
    std::span<const Lms> rows;
    double last_used;  // the last index read (a listing may run a row further)

    [[nodiscard]] double last() const { return last_used; }
    // The parameters at `index`: the row itself on a step, interpolated
    // between the two neighbouring rows otherwise; empty outside the table.
    [[nodiscard]] std::optional<Lms> at(double index) const {
        if (rows.empty() || !(index >= first - 1e-9) || !(index <= last() + 1e-9)) return std::nullopt;
        const double position = (index - first) / step;
        auto below = static_cast<std::size_t>(position + 1e-9);
        if (below >= rows.size() - 1) return rows.back();
        const double t = position - static_cast<double>(below);
        if (t < 1e-9) return rows[below];
        const Lms& a = rows[below];
        const Lms& b = rows[below + 1];
        return Lms{a.l + t * (b.l - a.l), a.m + t * (b.m - a.m), a.s + t * (b.s - a.s)};
    }
};

}  // namespace tovrenal
