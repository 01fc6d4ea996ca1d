#include "core/grading.h"

namespace tovrenal {

std::optional<Grade> grade_named(std::string_view word) {
    for (const Grade& g : grades::kLadder)
        if (g.word == word) return g;
    for (const Grade& g : grades::kLevels)
        if (g.word == word) return g;
    return std::nullopt;
}

std::optional<int> level_rank(const Grade& grade) {
    for (std::size_t i = 0; i < grades::kLevels.size(); ++i)
        if (grades::kLevels[i].word == grade.word) return static_cast<int>(i);
    return std::nullopt;
}

int grade_rank(const Grade& grade) {
    for (std::size_t i = 0; i < grades::kLadder.size(); ++i)
        if (grades::kLadder[i].word == grade.word) return static_cast<int>(i);
    // The ladder's rank of each level's span.
    static constexpr int kLevelSpan[] = {0, 1, 3, 5, 6};
    if (const auto level = level_rank(grade)) return kLevelSpan[*level];
    return 3;
}

int grade_measure_rank(Single v, const BandValues& c) {
    int rank = 0;  // "超-2s.d.": test 6 is test 1's complement; one of them holds
    if (v >= c[0]) rank = 1;
    if (v >= c[1]) rank = 2;
    if (v > c[2]) rank = 4;
    if (v > c[3]) rank = 5;
    if (v > c[4]) rank = 6;
    if (v < c[0]) rank = 0;
    if (v == c[2]) rank = 3;
    return rank;
}

bool fell_two_grades(const Grade& earlier, const Grade& later) {
    // Levels are spans side by side: two levels down is a fall of two.
    const auto level_before = level_rank(earlier);
    const auto level_now = level_rank(later);
    if (level_before || level_now) return level_before && level_now && *level_before - *level_now >= 2;
    int fall = grade_rank(earlier) - grade_rank(later);
    // +1s.d. and -1s.d. touch at the mean: crossing it is one band.
    if (grade_rank(earlier) > 3 && grade_rank(later) < 3) --fall;
    return fall >= 2;
}

}  // namespace tovrenal
