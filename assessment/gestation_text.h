#pragma once
// A gestation at birth as text: written "31+6" (weeks+days, as a clinic
// writes it), and read from what a class list or a form holds.

#include <optional>
#include <string>
#include <string_view>

#include "assessment/growth_over_time.h"

namespace tovrenal {

// "31+6"; "40+0" for a whole week.
std::string gestation_text(const Gestation& g);

// Reads a gestation written as weeks and days: "31+6", "31周6天", "31周+6天",
// "31w6d" (the case of w and d passed over), or weeks alone, "31", "31周",
// "31w", counting 0 days. Full-width digits and signs read as their ASCII
// forms, blanks around and between the parts are passed over. Empty for
// anything else: a decimal ("31.6" could mean days or tenths of a week), a
// sign, days past 6, a missing part ("31+"). The range is not checked here
// (see plausible_gestation).
std::optional<Gestation> read_gestation(std::string_view text);

}  // namespace tovrenal
