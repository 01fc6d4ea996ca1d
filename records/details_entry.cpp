/*
 * Turns the four typed boxes into `ChildDetails`: each text is folded and trimmed, read as a whole
 * number or a height, and the result is checked by `details_refused`. Text that cannot be read is
 * not refused here; it becomes a value out of range (-1, or not a number), so that the range check
 * words the refusal.
 */
#include "records/details_entry.h"

#include <charconv>
#include <limits>
#include <optional>

#include "core/entry_rules.h"
#include "records/details_rules.h"

namespace tovrenal::records {
namespace {

// Trims only space, tab, CR and LF from both ends, and does so after the full-width folding.
std::string folded(std::string_view typed) {
    std::string s = fold_full_width(typed);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.back())) s.pop_back();
    std::size_t first = 0;
    while (first < s.size() && blank(s[first])) ++first;
    return s.substr(first);
}

// A whole number typed in a box; -1 when it is none (refused as out of range).
int whole(std::string_view typed) {
    // The leading '+' is skipped before `from_chars`; success needs at least one digit and the
    // whole text used, so "+38" gives 38, while "" or "38a" or a number too big for int gives -1.
    const std::string s = folded(typed);
    const char* begin = s.data() + (!s.empty() && s.front() == '+' ? 1 : 0);
    int n = 0;
    const auto [end, error] = std::from_chars(begin, s.data() + s.size(), n);
    return error == std::errc() && end == s.data() + s.size() && begin != end ? n : -1;
}

// A height typed in a box; not a number when it is none (refused as out of range).
std::optional<double> height(std::string_view typed) {
    const std::string s = folded(typed);
    // An empty box is unknown, while a non-empty box that is not a number is kept as not a number.
    if (s.empty()) return std::nullopt;
    const char* begin = s.data() + (s.front() == '+' ? 1 : 0);
    double cm = 0;
    const auto [end, error] = std::from_chars(begin, s.data() + s.size(), cm);
    if (error != std::errc() || end != s.data() + s.size() || begin == end) return std::numeric_limits<double>::quiet_NaN();
    return cm;
}

}  // namespace

DetailsFromTexts details_from_texts(std::string_view weeks, std::string_view days, std::string_view father,
                                    std::string_view mother) {
    DetailsFromTexts out;
    const bool has_weeks = !folded(weeks).empty();
    const bool has_days = !folded(days).empty();
    // Days without weeks are refused before anything is read; with both boxes empty, `gestation`
    // stays unset.
    if (has_days && !has_weeks) {
        out.refused = "请填写出生孕周的周数，或把天数也空着。";
        return out;
    }
    // Empty days count as 0, so "36" with an empty days box gives 36 weeks 0 days.
    if (has_weeks) out.details.gestation = Gestation{whole(weeks), has_days ? whole(days) : 0};
    out.details.father_cm = height(father);
    out.details.mother_cm = height(mother);
    // Only the first field found out of range is reported.
    if (const auto why = details_refused(out.details)) out.refused = *why;
    return out;
}

}  // namespace tovrenal::records
