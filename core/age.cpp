#include "core/age.h"

#include <cmath>
#include <optional>

#include "core/leading_number.h"
#include "core/number_text.h"

namespace tovrenal {
namespace {

// The value a birth field reads back as from its text form; empty for an
// infinity, which has no number to read back.
std::optional<double> read_back(Single field) {
    if (!std::isfinite(field)) return std::nullopt;
    // A whole number below 10^7 is written with all its digits and reads
    // back as itself: the usual year, month and day need no text.
    if (std::fabs(field) < 1e7F && std::trunc(field) == field) return field;
    return parse_leading_number(number_text(field));
}

}  // namespace

AgeOutcome reckon_age(ChildRecord& record, const CivilDate& today) {
    const auto by = read_back(record.birth_year);
    const auto bm = read_back(record.birth_month);
    const auto bd = read_back(record.birth_day);
    if (!by || !bm || !bd) return AgeOutcome::overflow;

    // Every difference below is exact in double: the operands carry at most
    // 7 significant digits and the Integer range is far inside 2^53.
    const auto day_offset = to_integer(today.day - *bd);
    if (!day_offset) return AgeOutcome::overflow;

    const auto months = to_integer(*day_offset < 0 ? (today.month - *bm) - 1 : today.month - *bm);
    if (!months) return AgeOutcome::overflow;

    std::optional<Integer> age_months;
    std::optional<Integer> age_years;
    if (*months < 0) {
        age_months = add_integers(*months, 12);
        age_years = to_integer((today.year - *by) - 1);
    } else {
        age_months = months;
        age_years = to_integer(today.year - *by);
    }
    if (!age_months || !age_years) return AgeOutcome::overflow;

    record.day_offset = *day_offset;
    record.age_months = *age_months;
    record.age_years = *age_years;
    return AgeOutcome::reckoned;
}

bool born_after(const ChildRecord& record, const CivilDate& day) {
    const double by = record.birth_year, bm = record.birth_month, bd = record.birth_day;
    if (by != day.year) return by > day.year;
    if (bm != day.month) return bm > day.month;
    return bd > day.day;
}

}  // namespace tovrenal
