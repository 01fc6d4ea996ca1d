#pragma once
// The WHO tables as the generator writes them from reference/data/who/: for
// each table and sex, the L, M, S rows from a first index in equal steps
// (days, months or 0.1 cm). Reading a row between two steps interpolates
// L, M and S, as WHO's own code does.

#include <optional>
#include <span>

#include "reference/lms.h"

namespace tovrenal::who {

enum class WhoTable {
    weight_for_age_days,         // 0 to 1826 days (5 years)
    length_height_for_age_days,  // recumbent length below 731 days, standing height from there
    head_for_age_days,
    bmi_for_age_days,
    weight_for_length,  // 45 to 110 cm, every 0.1 cm
    weight_for_height,  // 65 to 120 cm, every 0.1 cm
    height_for_age_months,  // 2007 reference: 60 to 228 months
    weight_for_age_months,  // 60 to 120 months
    bmi_for_age_months,     // 60 to 228 months
};

struct LmsTable {
    double first;   // the index of the first row
    double step;    // between rows
    bool restricted;  // WHO's restricted z applies beyond +-3
    std::span<const Lms> rows;
    double last_used;  // the last index WHO's own code reads (a listing may run a row further)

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

const LmsTable& table(WhoTable which, bool boys);

}  // namespace tovrenal::who
