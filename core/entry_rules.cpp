/*
 * Applies the entry form's box rules to typed text: exact-length patterns for auto-advance, the
 * range warning when a box loses the focus, folding full-width input to ASCII, and OK's write into
 * the record. The warning and the write both use parse_leading_number, so a box is judged on the
 * same value it stores.
 */
#include "core/entry_rules.h"

#include "core/leading_number.h"

namespace tovrenal {

bool matches_pattern(std::string_view text, std::string_view pattern) {
    // An empty pattern (the unused second slot) never matches, even an empty text.
    if (pattern.empty() || text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool ok = pattern[i] == '#' ? (text[i] >= '0' && text[i] <= '9') : text[i] == pattern[i];
        if (!ok) return false;
    }
    return true;
}

bool completes_pattern(const EntryRule& rule, std::string_view text) {
    for (const std::string_view pattern : rule.patterns)
        if (matches_pattern(text, pattern)) return true;
    return false;
}

std::optional<std::string_view> range_warning(const EntryRule& rule, std::string_view text, int current_year) {
    if (text.empty()) return std::nullopt;
    const double v = parse_leading_number(text);
    // For the year the bounds are offsets from now: in 2024 the rule -8..1 warns for 2016 or
    // earlier and for 2026 or later.
    const double base = rule.relative_to_year ? current_year : 0;
    if (v <= base + rule.lower || v > base + rule.upper) return rule.message;
    return std::nullopt;
}

std::string fold_full_width(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // Full-width forms are three bytes: EF BC 81..BF (U+FF01..U+FF3F) and
        // EF BD 80..9E (U+FF40..U+FF5E); the ideographic space is E3 80 80.
        if (i + 2 < utf8.size()) {
            const auto b0 = static_cast<unsigned char>(utf8[i]);
            const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
            const auto b2 = static_cast<unsigned char>(utf8[i + 2]);
            if (b0 == 0xEF && b1 == 0xBC && b2 >= 0x81 && b2 <= 0xBF) {
                // U+FF15 "５" is EF BC 95, and 0x95 - 0x81 + 0x21 = 0x35, which is "5".
                out += static_cast<char>(b2 - 0x81 + 0x21);  // U+FF01 is "!"
                i += 3;
                continue;
            }
            if (b0 == 0xEF && b1 == 0xBD && b2 >= 0x80 && b2 <= 0x9E) {
                out += static_cast<char>(b2 - 0x80 + 0x60);  // U+FF40 is "`"
                i += 3;
                continue;
            }
            if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) {
                out += ' ';
                i += 3;
                continue;
            }
        }
        // Any other byte, or a tail shorter than three bytes, is copied unchanged.
        out += utf8[i++];
    }
    return out;
}

void write_entry(ChildRecord& record, const EntryTexts& texts) {
    record.child_name = texts.name;
    record.child_sex = texts.sex;
    // kEntryRules and texts.numbers share one order, so box i's text reaches rule i's field
    // through its member pointer.
    for (std::size_t i = 0; i < kEntryRules.size(); ++i)
        record.*kEntryRules[i].field = to_single(parse_leading_number(texts.numbers[i]));
}

}  // namespace tovrenal
