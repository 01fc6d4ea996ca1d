/*
 * Small helpers over raw workbook data: recognising a workbook by its leading bytes, writing a
 * column number as a spreadsheet's letters, and turning a serial day number into a calendar date
 * through a count of days from 1970-01-01.
 */
#include "roster/sheet.h"

#include <cmath>

namespace tovrenal::roster {

bool looks_like_zip(std::string_view bytes) { return bytes.starts_with(std::string_view("PK\x03\x04", 4)); }

bool looks_like_workbook(std::string_view bytes) {
    return looks_like_zip(bytes) || bytes.starts_with(std::string_view("\xD0\xCF\x11\xE0", 4));
}

std::string column_letters(std::size_t column) {
    std::string letters;
    // Letters are built from the right in base 26 with digits 1 to 26: column 27 gives n = 28, so
    // 'B', then n = 1, so 'A', which makes "AB".
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

std::optional<CivilDate> date_of_serial(double serial, bool date1904) {
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) return std::nullopt;
    long days = static_cast<long>(std::floor(serial));
    // Days from 1970-01-01.
    if (date1904) {
        days -= 24107;  // 1904-01-01
    } else {
        if (days < 1 || days == 60) return std::nullopt;  // "1900-01-00" and the leap day 1900 never had
        // Serials below 60 move up one day to make up for the day refused above: 59 becomes 60 and
        // ends as 1900-02-28, while 61 lands on 1900-03-01.
        if (days < 60) ++days;
        days -= 25569;  // 1899-12-30 plus Excel's day that never was
    }
    // Howard Hinnant's civil_from_days.
    const long z = days + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    if (year > 9999) return std::nullopt;
    return CivilDate{day, month, year};
}

}  // namespace tovrenal::roster
