#pragma once
// Age reckoning: whole years and months of age from the birth fields and
// today's date, comparing day and month numbers only (no month lengths, no
// calendar check, a future birth date simply gives a negative age).

#include "core/child_record.h"

namespace tovrenal {

// A local calendar date as the clock gives it.
struct CivilDate {
    int day = 1;    // 1..31
    int month = 1;  // 1..12
    int year = 1970;
};

enum class AgeOutcome {
    reckoned,  // day_offset, age_months and age_years now hold the new age
    overflow,  // a birth field holds no number the 16-bit fields can take;
               // the three derived fields keep their previous values
};

// Writes record.day_offset, record.age_months and record.age_years.
//
// Each birth field is first read back through its 7-significant-digit text
// form, so a Single such as 0.1f counts as the decimal 0.1 it was typed as.
// A day borrow takes one month, a month borrow one year (months + 12).
AgeOutcome reckon_age(ChildRecord& record, const CivilDate& today);

// Whether the record's birth date (year, month, day as typed) falls after
// `day`: such a run has a negative age and is no visit to keep.
bool born_after(const ChildRecord& record, const CivilDate& day);

// Calendar order of two dates.
constexpr bool operator<(const CivilDate& a, const CivilDate& b) {
    if (a.year != b.year) return a.year < b.year;
    if (a.month != b.month) return a.month < b.month;
    return a.day < b.day;
}
constexpr bool operator==(const CivilDate& a, const CivilDate& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

}  // namespace tovrenal
