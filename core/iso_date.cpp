/*
 * Writes a CivilDate as YYYY-MM-DD and reads one back, checking both the layout and that the day
 * exists in the Gregorian calendar.
 */
#include "core/iso_date.h"

#include <array>

namespace tovrenal {

std::string iso_date(const CivilDate& date) {
    // Digit by digit: the command-line tool writes one a line.
    std::string out = "0000-00-00";
    // put fills digits right to left, ending at position last, so only the lowest digits remain:
    // year 12345 is written as "2345".
    const auto put = [&](std::size_t last, int value, int digits) {
        for (int i = 0; i < digits; ++i, value /= 10)
            out[last - static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    };
    put(3, date.year, 4);
    put(6, date.month, 2);
    put(9, date.day, 2);
    return out;
}

// Leading blanks and tabs are trimmed, and trailing blanks, tabs and a carriage return (the end of
// a CRLF line).
std::optional<CivilDate> parse_iso_date(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Digits only: no sign, no blank inside.
    const auto number = [&](std::size_t at, std::size_t n, int& out) {
        out = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int y = 0, m = 0, d = 0;
    if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d)) return std::nullopt;
    // Year 0 and a zero month or day are refused.
    if (y < 1 || m < 1 || m > 12 || d < 1) return std::nullopt;
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 and 2000 are leap years and 1900 is not, so 1900-02-29 is refused.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[static_cast<std::size_t>(m - 1)] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
    // The day comes first, then the month and the year.
    return CivilDate{d, m, y};
}

}  // namespace tovrenal
