// z-scores and percentiles over arbitrary children, dates and measures,
// under both reference sets: no NaN or infinity escapes as a z, every
// percentile lies in 0..100, and a larger measure never gets a smaller z.
// Beside them, the built-in set's run by figures writes the very grid
// evaluate_run writes, child after child.
//
// Input: a sex byte, a set byte, birth and measurement days (two bytes
// each, days from 2015-01-01), then the five measures as floats.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "assessment/standing.h"
#include "reference/lms.h"
#include "tests/who_reference.h"

namespace {

using namespace tovrenal;

CivilDate day_after(int days) {
    CivilDate d{1, 1, 2015};
    for (int i = 0; i < days; ++i) {
        constexpr int kLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = d.year % 4 == 0;
        const int length = kLength[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
        if (++d.day > length) {
            d.day = 1;
            if (++d.month > 12) d.month = 1, ++d.year;
        }
    }
    return d;
}

void check(const Standing& s) {
    for (const RowStanding& row : s.rows) {
        if (row.z && !std::isfinite(*row.z)) __builtin_trap();
        if (row.z) {
            const double p = percentile_of(*row.z);
            if (!(p >= 0 && p <= 100)) __builtin_trap();
            (void)percentile_text(*row.z);
        }
    }
    if (s.bmi_for_age.z && !std::isfinite(*s.bmi_for_age.z)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6 + 5 * sizeof(float)) return 0;
    static const auto state = [] {
        auto s = std::make_unique<ProgramState>();
        fill_all_tables(s->tables);
        return s;
    }();
    ChildRecord& r = state->record;
    r.child_sex = data[0] % 3 == 0 ? kBoy : data[0] % 3 == 1 ? kGirl : "?";
    const ReferenceSet set = data[1] % 2 ? who_set() : ReferenceSet::builtin_1995;
    const CivilDate birth = day_after((data[2] | data[3] << 8) % 4000);
    const CivilDate on = day_after((data[4] | data[5] << 8) % 4000);
    r.birth_year = static_cast<Single>(birth.year), r.birth_month = static_cast<Single>(birth.month),
    r.birth_day = static_cast<Single>(birth.day);
    float measures[5];
    std::memcpy(measures, data + 6, sizeof measures);
    r.weight_kg = measures[0], r.height_cm = measures[1], r.sitting_height_cm = measures[2], r.head_cm = measures[3],
    r.chest_cm = measures[4];
    Standing first;
    evaluate_run_with(*state, on, set, first);
    check(first);

    // Two states that see every child: one by evaluate_run, one by figures.
    static const auto by_run = [] {
        auto s = std::make_unique<ProgramState>();
        fill_all_tables(s->tables);
        return s;
    }();
    static const auto by_figures = std::make_unique<ProgramState>(*by_run);
    by_run->record = r;
    by_figures->record = r;
    Standing built_in;
    if (evaluate_run(*by_run, on) != evaluate_run_with(*by_figures, on, ReferenceSet::builtin_1995, built_in) ||
        !(by_run->grid == by_figures->grid) || by_run->height_key != by_figures->height_key)
        __builtin_trap();

    // A heavier child, all else alike: its weight z is not smaller.
    const float heavier = std::nextafter(r.weight_kg, INFINITY) * 1.01F;
    if (std::isfinite(r.weight_kg) && std::isfinite(heavier) && r.weight_kg > 0) {
        r.weight_kg = heavier;
        Standing second;
        evaluate_run_with(*state, on, set, second);
        check(second);
        const std::size_t w = row_index(Measure::weight);
        if (first.rows[w].z && second.rows[w].z && *second.rows[w].z < *first.rows[w].z - 1e-9) __builtin_trap();
    }
    return 0;
}
