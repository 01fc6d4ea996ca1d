#pragma once
// The one record of the child being assessed: what the entry form wrote and
// the age an assessment run derived from it. It lives in the program state
// (one instance for the whole run) and nothing resets it between children.

#include <string>

#include "core/numeric_types.h"

namespace tovrenal {

inline constexpr const char* kBoy = "男";
inline constexpr const char* kGirl = "女";

struct ChildRecord {
    std::string child_name;         // as typed
    std::string child_sex;          // the sex label's caption: "男" or "女"
    Single birth_year = 0;          // calendar year
    Single birth_month = 0;         // 1..12 when typed sensibly
    Single birth_day = 0;           // day of the month
    Single weight_kg = 0;
    Integer age_years = 0;          // derived: whole years
    Integer age_months = 0;         // derived: months beyond the whole years
    Integer day_offset = 0;         // derived: today's day minus the birth day
    Single height_cm = 0;
    Single sitting_height_cm = 0;
    Single head_cm = 0;
    Single chest_cm = 0;
};

}  // namespace tovrenal
