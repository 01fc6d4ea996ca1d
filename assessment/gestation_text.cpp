/*
 * Reads a gestation by folding full-width characters to ASCII and lowering A to Z, then walking
 * one string_view through weeks, an optional week word, an optional plus and the days. Each helper
 * consumes text only when it matches.
 */
#include "assessment/gestation_text.h"

#include "core/entry_rules.h"

namespace tovrenal {
namespace {

void skip_blanks(std::string_view& s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
}

// Leading decimal digits, at most three (no gestation has more).
std::optional<int> digits(std::string_view& s) {
    int value = 0;
    std::size_t n = 0;
    for (; n < s.size() && s[n] >= '0' && s[n] <= '9'; ++n) {
        // A fourth digit rejects the text, so "1000" gives nothing rather than 100 with text left
        // over.
        if (n == 3) return std::nullopt;
        value = value * 10 + (s[n] - '0');
    }
    if (n == 0) return std::nullopt;
    s.remove_prefix(n);
    return value;
}

bool take(std::string_view& s, std::string_view word) {
    if (!s.starts_with(word)) return false;
    s.remove_prefix(word.size());
    return true;
}

}  // namespace

std::string gestation_text(const Gestation& g) { return std::to_string(g.weeks) + "+" + std::to_string(g.days); }

std::optional<Gestation> read_gestation(std::string_view text) {
    const std::string folded = fold_full_width(text);
    std::string lowered;
    // Lowering after folding lets a full-width W or D read as w or d.
    for (const char c : folded) lowered += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    std::string_view s = lowered;
    skip_blanks(s);
    const auto weeks = digits(s);
    if (!weeks) return std::nullopt;
    skip_blanks(s);
    int days = 0;
    // The week word is tried before the plus, so "31周+6天" takes both.
    const bool week_word = take(s, "周") || take(s, "w");
    skip_blanks(s);
    const bool plus = take(s, "+");
    skip_blanks(s);
    if (!s.empty()) {
        // Days follow a "+" or a week word, never the weeks' digits alone.
        if (!plus && !week_word) return std::nullopt;
        const auto d = digits(s);
        if (!d) return std::nullopt;
        days = *d;
        skip_blanks(s);
        if (!take(s, "天")) take(s, "d");
        skip_blanks(s);
    } else if (plus) {
        return std::nullopt;  // "31+": the days left out
    }
    // Leftover text or days past 6 reject the whole, as in "31+7" or "31+6x".
    if (!s.empty() || days > 6) return std::nullopt;
    return Gestation{*weeks, days};
}

}  // namespace tovrenal
