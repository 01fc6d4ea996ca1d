#pragma once
// The fills a workbook gives grade cells: light tints of the grade's
// meaning (rose beyond +-2 s.d., amber at +-2 s.d., pale blue at +-1 s.d.,
// pale green at the mean) under black text, which prints and reads well
// where the window's pure red or green text on white would not.

#include <optional>
#include <string_view>

#include "core/grading.h"

namespace tovrenal::roster {

// The tint of a grade word ("超-2s.d." ...); empty for any other text.
std::optional<Rgb> grade_tint(std::string_view grade_word);

}  // namespace tovrenal::roster
