#include "core/entry_rules.h"

#include "core/leading_number.h"

namespace tovrenal {

bool matches_pattern(std::string_view text, std::string_view pattern) {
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
    const double base = rule.relative_to_year ? current_year : 0;
    if (v <= base + rule.lower || v > base + rule.upper) return rule.message;
    return std::nullopt;
}

void write_entry(ChildRecord& record, const EntryTexts& texts) {
    record.child_name = texts.name;
    record.child_sex = texts.sex;
    for (std::size_t i = 0; i < kEntryRules.size(); ++i)
        record.*kEntryRules[i].field = to_single(parse_leading_number(texts.numbers[i]));
}

}  // namespace tovrenal
