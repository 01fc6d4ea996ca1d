#include "roster/grade_tints.h"

namespace tovrenal::roster {

std::optional<Rgb> grade_tint(std::string_view word) {
    const auto grade = grade_named(word);
    if (!grade) return std::nullopt;
    if (*grade == grades::below_minus2 || *grade == grades::above_plus2) return Rgb{244, 199, 195};
    if (*grade == grades::minus2 || *grade == grades::plus2) return Rgb{252, 232, 178};
    if (*grade == grades::mean) return Rgb{217, 234, 211};
    return Rgb{220, 232, 247};
}

}  // namespace tovrenal::roster
