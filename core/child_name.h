#pragma once
// What a child's name may hold, wherever it comes from: the entry form, a
// class list, the tool's input or a records file from elsewhere. A name is
// shown on one line, printed, and written to files other programs read; a
// control character (a line break, a tab, a NUL) breaks each of them and is
// never part of a name, so every way in applies this one rule.

#include <string>
#include <string_view>

namespace tovrenal {

// Why a name with such a character is refused, as words after "姓名".
inline constexpr std::string_view kNameHasControlCharacter = "含有换行、制表符等控制字符";

// Whether the text holds a control character, U+0000..U+001F or U+007F.
// In UTF-8 each is one byte that is never part of a longer character, so
// any text, well-formed or not, is looked at byte by byte.
bool has_control_character(std::string_view text);

// The text with its control characters left out: what a box keeps of a
// name pasted with a line break or a tab.
std::string without_control_characters(std::string_view text);

}  // namespace tovrenal
