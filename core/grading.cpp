#include "core/grading.h"

namespace tovrenal {

std::optional<Grade> grade_named(std::string_view word) {
    for (const Grade& g : grades::kLadder)
        if (g.word == word) return g;
    return std::nullopt;
}

int grade_rank(const Grade& grade) {
    for (std::size_t i = 0; i < grades::kLadder.size(); ++i)
        if (grades::kLadder[i].word == grade.word) return static_cast<int>(i);
    return 3;
}

Grade grade_measure(Single v, const BandValues& c) {
    Grade grade = grades::below_minus2;  // test 6 is test 1's complement; one of them holds
    if (v >= c[0]) grade = grades::minus2;
    if (v >= c[1]) grade = grades::minus1;
    if (v > c[2]) grade = grades::plus1;
    if (v > c[3]) grade = grades::plus2;
    if (v > c[4]) grade = grades::above_plus2;
    if (v < c[0]) grade = grades::below_minus2;
    if (v == c[2]) grade = grades::mean;
    return grade;
}

}  // namespace tovrenal
