#pragma once
// A day as a kindergarten's roster gives it: 2021-03-05 as this program
// writes it, and the forms people type into a spreadsheet's cell, 2021-3-5,
// 2021/3/5, 2021.3.5 and 2021年3月5日, in the full-width digits and marks of
// a Chinese input method too ("２０２１／３／５"). Blanks around it are
// passed over.

#include <optional>
#include <string_view>

#include "core/age.h"

namespace tovrenal::roster {

struct TypedDate {
    std::optional<CivilDate> day;  // the day read, when the text names one
    // Written as a date is (a four-digit year, a month and a day in one of
    // the forms above), whether or not the calendar has that day: 2021-02-30
    // is a date that does not exist, "soon" no date at all.
    bool date_form = false;
};

TypedDate read_typed_date(std::string_view text);

}  // namespace tovrenal::roster
