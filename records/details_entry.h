#pragma once
// A child's details as typed in the four boxes of 儿童资料 (weeks and days
// of gestation, the father's and the mother's height), read and checked
// the one way for every form that asks for them: the desktop's dialog and
// the page. Full-width digits count as their ASCII forms and blanks around
// are passed over; an empty box is unknown (a gestation left empty: born
// at term). A gestation with days but no weeks is refused; weeks with no
// days are whole weeks. What cannot be kept is refused in the program's
// words (details_rules.h words the ranges).

#include <string>
#include <string_view>

#include "assessment/growth_over_time.h"

namespace tovrenal::records {

// The words the form shows under its boxes.
inline constexpr std::string_view kDetailsHint = "不知道的可以空着；孕周空着表示足月出生。";

struct DetailsFromTexts {
    ChildDetails details;
    std::string refused;  // empty: the details may be kept
};
DetailsFromTexts details_from_texts(std::string_view weeks, std::string_view days, std::string_view father,
                                    std::string_view mother);

}  // namespace tovrenal::records
