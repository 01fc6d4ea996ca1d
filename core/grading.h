#pragma once
// Band grading: where one measured value falls among its five reference
// band values (-2 s.d., -1 s.d., mean, +1 s.d., +2 s.d.).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/numeric_types.h"

namespace tovrenal {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

namespace colours {
inline constexpr Rgb red{255, 0, 0};
inline constexpr Rgb light_red{255, 128, 128};
inline constexpr Rgb blue{0, 0, 255};
inline constexpr Rgb green{0, 192, 0};
}  // namespace colours

// The five band values of one reference row, ReferenceColumn 1..5 in order.
using BandValues = std::array<Single, 5>;

// Whether a row holds reference values at all. The tables leave unfilled
// rows at 0 (month 12 of every year, heights below the first listed row);
// such a row is no reference and is never shown or graded against.
constexpr bool is_filled(const BandValues& band) {
    for (const Single v : band)
        if (v != 0) return true;
    return false;
}

struct Grade {
    std::string_view word;
    Rgb colour;
    friend constexpr bool operator==(const Grade&, const Grade&) = default;
};

namespace grades {
inline constexpr Grade below_minus2{"超-2s.d.", colours::red};
inline constexpr Grade minus2{"-2s.d.", colours::light_red};
inline constexpr Grade minus1{"-1s.d.", colours::blue};
inline constexpr Grade mean{"均值", colours::green};
inline constexpr Grade plus1{"+1s.d.", colours::blue};
inline constexpr Grade plus2{"+2s.d.", colours::light_red};
inline constexpr Grade above_plus2{"超+2s.d.", colours::red};

// The seven from "超-2s.d." up: a grade's place here is its rank.
inline constexpr std::array<Grade, 7> kLadder{below_minus2, minus2, minus1, mean, plus1, plus2, above_plus2};

// The five growth levels of a standard graded by spans (上 at or above +2 SD
// or P97 ... 下 below -2 SD or P3), each in the colour of the grade on the
// ladder above for the same span: the outer spans red, the next light red,
// the middle one, which holds the mean, green.
inline constexpr Grade level_bottom{"下", colours::red};
inline constexpr Grade level_lower{"中下", colours::light_red};
inline constexpr Grade level_middle{"中", colours::green};
inline constexpr Grade level_upper{"中上", colours::light_red};
inline constexpr Grade level_top{"上", colours::red};

// From "下" up: a level's place here is its level rank.
inline constexpr std::array<Grade, 5> kLevels{level_bottom, level_lower, level_middle, level_upper, level_top};
}  // namespace grades

// The grade a word names ("均值", "-2s.d." ..., or a level "上" .. "下");
// empty for any other text.
std::optional<Grade> grade_named(std::string_view word);

// A level's place from "下" (0) to "上" (4); empty for a grade of the ladder.
std::optional<int> level_rank(const Grade& grade);

// The seven-test cascade. Every test is made, in order, and a later test
// that holds overrides an earlier one; so with ascending bands c1 and c2
// belong to the band above them, c4 and c5 to the band below, and "均值"
// needs v exactly equal to the mean. Comparisons are exact, as Singles.
// Bands that do not ascend (or are all 0) are decided by the same cascade.
// It is made out of line as the grade's rank on the ladder (0 for
// "超-2s.d." .. 6): an int comes back from the call in a register, where a
// Grade is written to memory and read back at once, a read the processor
// cannot take from the writes in flight.
int grade_measure_rank(Single v, const BandValues& c);
inline Grade grade_measure(Single v, const BandValues& c) {
    return grades::kLadder[static_cast<std::size_t>(grade_measure_rank(v, c))];
}

// A grade's place on the ladder from "超-2s.d." (0) to "超+2s.d." (6); a
// level counts as the grade of its span ("下" 0, "中下" 1, "中" 3, "中上" 5,
// "上" 6), so both sort alike; any other word counts as "均值" (3).
int grade_rank(const Grade& grade);

// Whether a grade lies in an outermost span, beyond -2 or +2 s.d. (or at
// or beyond -2/+2 SD as the levels 下 and 上 count it): what needs a look.
inline bool outermost(const Grade& grade) {
    const int rank = grade_rank(grade);
    return rank == 0 || rank == 6;
}

// Whether `later` lies two or more grades below `earlier` on the ladder of
// the seven grades (均值 -> -2s.d., -1s.d. -> 超-2s.d.). Going from +1s.d. to
// -1s.d. crosses the mean without touching it: those two bands touch, so
// that step counts as one grade, not two. Growth levels (上 .. 下) fall by
// two when they go two levels down (中上 -> 中下); a level beside a grade
// of the ladder (visits graded under different sets) is no fall.
bool fell_two_grades(const Grade& earlier, const Grade& later);

}  // namespace tovrenal
