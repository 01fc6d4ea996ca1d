#include "roster/grade_tints.h"

namespace tovrenal::roster {

std::optional<Rgb> grade_tint(std::string_view word) {
    const auto grade = grade_named(word);
    if (!grade) return std::nullopt;
    // By the span, so the levels (上 .. 下) take the tints of theirs.
    switch (grade_rank(*grade)) {
        case 0:
        case 6: return Rgb{244, 199, 195};
        case 1:
        case 5: return Rgb{252, 232, 178};
        case 3: return Rgb{217, 234, 211};
        default: break;
    }
    return Rgb{220, 232, 247};
}

}  // namespace tovrenal::roster
