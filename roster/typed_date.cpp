#include "roster/typed_date.h"

#include <string>

#include "core/entry_rules.h"
#include "core/iso_date.h"

namespace tovrenal::roster {
namespace {

// Reads a run of `fewest` to `most` ASCII digits at the front of `s`.
bool take_number(std::string_view& s, std::size_t fewest, std::size_t most, int& value) {
    std::size_t n = 0;
    value = 0;
    while (n < s.size() && n < most + 1 && s[n] >= '0' && s[n] <= '9') value = value * 10 + (s[n++] - '0');
    if (n < fewest || n > most) return false;
    s.remove_prefix(n);
    return true;
}

bool take(std::string_view& s, std::string_view mark) {
    if (!s.starts_with(mark)) return false;
    s.remove_prefix(mark.size());
    return true;
}

// Year, month and day as written, with no check that the day exists.
bool read_parts(std::string_view s, int& year, int& month, int& day) {
    if (!take_number(s, 4, 4, year)) return false;
    for (const std::string_view separator : {"-", "/", "."}) {
        if (!take(s, separator)) continue;
        return take_number(s, 1, 2, month) && take(s, separator) && take_number(s, 1, 2, day) && s.empty();
    }
    // 年, 月, 日; the last one often left off.
    if (!take(s, "\xE5\xB9\xB4") || !take_number(s, 1, 2, month) || !take(s, "\xE6\x9C\x88") || !take_number(s, 1, 2, day))
        return false;
    take(s, "\xE6\x97\xA5");
    return s.empty();
}

}  // namespace

TypedDate read_typed_date(std::string_view text) {
    // Nearly every roster writes its dates as this program does.
    if (const auto day = parse_iso_date(text)) return {day, true};
    std::string folded;
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) {
            folded = fold_full_width(text);
            text = folded;
            break;
        }
    // Blanks around it passed over, as parse_iso_date passes them over.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    text = text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
    int year = 0, month = 0, day = 0;
    if (!read_parts(text, year, month, day)) return {};
    // The same calendar check a YYYY-MM-DD text gets (every part has at
    // most the digits that form writes).
    return {parse_iso_date(iso_date(CivilDate{day, month, year})), true};
}

}  // namespace tovrenal::roster
