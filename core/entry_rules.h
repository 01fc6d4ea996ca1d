#pragma once
// What the entry form's boxes accept: for each numeric box the record field
// it feeds, its maximum length, the patterns that hand the focus on, the
// next control, the plausible range and the warning outside it. The form
// draws the boxes; these rules need no window.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/child_record.h"

namespace tovrenal {

struct EntryRule {
    std::string_view box;                    // control name, "Text2" .. "Text9"
    Single ChildRecord::*field;              // where OK stores the parsed value
    int max_length;
    std::array<std::string_view, 2> patterns;  // "#" one digit, "." itself; "" unused
    std::string_view next;                   // control that takes the focus on a match
    double lower;                            // exclusive; for the year, years before now
    double upper;                            // inclusive; for the year, years after now
    bool relative_to_year;                   // bounds are offsets from the current year
    std::string_view message;                // warning when the value lies outside
};

inline constexpr int kNameMaxLength = 8;  // Text1, the name: no pattern, no check

inline constexpr std::array<EntryRule, 8> kEntryRules{{
    {"Text2", &ChildRecord::birth_year, 4, {"####", ""}, "Text3", -8, 1, true, "年份输入可能有错！"},
    {"Text3", &ChildRecord::birth_month, 2, {"##", ""}, "Text4", 0, 12, false, "月份输入有错！"},
    {"Text4", &ChildRecord::birth_day, 2, {"##", ""}, "Text5", 0, 31, false, "日期输入可能有错！"},
    {"Text5", &ChildRecord::weight_kg, 4, {"#.#", "##.#"}, "Text6", 3, 35, false, "体重输入可能有错！"},
    {"Text6", &ChildRecord::height_cm, 5, {"###.#", "##.#"}, "Text7", 45, 135, false, "身高输入可能有错！"},
    {"Text7", &ChildRecord::sitting_height_cm, 4, {"##.#", ""}, "Text8", 30, 75, false, "坐高输入可能有错！"},
    {"Text8", &ChildRecord::head_cm, 4, {"##.#", ""}, "Text9", 30, 58, false, "头围输入可能有错！"},
    {"Text9", &ChildRecord::chest_cm, 4, {"##.#", ""}, "Command2", 29, 65, false, "胸围输入可能有错！"},
}};

// Whether the whole text has the pattern's length and every character
// matches: "#" one ASCII digit, any other pattern character only itself.
bool matches_pattern(std::string_view text, std::string_view pattern);

// Whether the text completes one of the rule's patterns (auto-advance).
bool completes_pattern(const EntryRule& rule, std::string_view text);

// The warning a box gives when it loses the focus: none for an empty text,
// the rule's message when the parsed value v has v <= lower or v > upper.
std::optional<std::string_view> range_warning(const EntryRule& rule, std::string_view text, int current_year);

// A numeric box's text with the full-width forms a Chinese input method
// types ("１２．５", U+FF01..U+FF5E, and the ideographic space U+3000)
// turned into their ASCII forms ("12.5"), so patterns, checks and the parse
// see what the parent meant. Everything else, malformed UTF-8 included, is
// kept byte for byte. One character becomes one character.
std::string fold_full_width(std::string_view utf8);

// The texts of the entry form at the moment OK is pressed.
struct EntryTexts {
    std::string name;   // Text1
    std::string sex;    // Label3
    std::array<std::string, 8> numbers;  // Text2 .. Text9, in kEntryRules order
};

// OK's writing step: the name and sex as they stand, every number box by the
// leading-number parse rounded to the nearest Single (empty gives 0).
void write_entry(ChildRecord& record, const EntryTexts& texts);

}  // namespace tovrenal
