/*
 * Tells which known column a roster's header cell names, and where each column stands. Each cell
 * is first normalised: blanks (including U+3000) are trimmed, full-width characters folded, a
 * leading byte-order mark dropped, letters lowercased, and a unit in brackets, after "/" or as a
 * "_kg"/"_cm" suffix cut off. The result is then compared with kColumnNames or kDetailColumnNames.
 * ColumnMap::from_header keeps the first index of each column, works out the record width and
 * fails when a required column is absent. DetailColumnMap::from_header does the same for the
 * optional details, with no error.
 */
#include "roster/roster_columns.h"

#include "core/entry_rules.h"

namespace tovrenal::roster {
namespace {

// Repeatedly drops one blank from an end; blank() returns how many bytes that blank takes there, 1
// for ASCII and 3 for U+3000.
std::string_view trim(std::string_view s) {
    const auto blank = [](std::string_view t, bool front) {
        if (t.empty()) return std::size_t{0};
        const std::string_view end = front ? t : t.substr(t.size() - 1);
        if (end.front() == ' ' || end.front() == '\t' || end.front() == '\r' || end.front() == '\n') return std::size_t{1};
        // The ideographic space, U+3000, as a Chinese input method types it.
        if (t.size() >= 3 && (front ? t.substr(0, 3) : t.substr(t.size() - 3)) == "\xE3\x80\x80") return std::size_t{3};
        return std::size_t{0};
    };
    for (std::size_t n; (n = blank(s, true)) > 0;) s.remove_prefix(n);
    for (std::size_t n; (n = blank(s, false)) > 0;) s.remove_suffix(n);
    return s;
}

// The cell with its unit left off: "体重(kg)", "体重（千克）", "体重/kg",
// "weight_kg" all become their measure's word.
std::string bare_name(std::string_view cell) {
    // Folding comes first, so "体重（千克）" already has ASCII brackets when the cut below looks for
    // "(".
    std::string folded = fold_full_width(trim(cell));  // full-width brackets and letters to ASCII
    if (folded.rfind("\xEF\xBB\xBF", 0) == 0) folded.erase(0, 3);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // A cut happens only when something precedes the opener, so "体重/kg" becomes "体重", while a cell
    // like "(kg)" is kept whole and matches nothing.
    for (const char* opener : {"(", "[", "/"}) {
        const auto at = folded.find(opener);
        if (at != std::string::npos && at > 0) folded.erase(at);
    }
    std::string_view s = trim(folded);
    // The suffix is dropped only when text remains before it: "weight_kg" becomes "weight", and
    // "_kg" stays as it is.
    for (const std::string_view unit : {"_kg", "_cm"})
        if (s.size() > unit.size() && s.substr(s.size() - unit.size()) == unit) s.remove_suffix(unit.size());
    return std::string(trim(s));
}

// The table's English names get the same suffix cut, so a header "weight_kg" and a header "weight"
// both match the entry "weight_kg".
std::string_view english_stem(std::string_view english) {
    for (const std::string_view unit : {"_kg", "_cm"})
        if (english.size() > unit.size() && english.substr(english.size() - unit.size()) == unit)
            return english.substr(0, english.size() - unit.size());
    return english;
}

}  // namespace

std::optional<Column> column_named(std::string_view header_cell) {
    const std::string name = bare_name(header_cell);
    if (name.empty()) return std::nullopt;
    for (const ColumnName& c : kColumnNames)
        if (name == english_stem(c.english) || name == c.chinese || (!c.output.empty() && name == c.output))
            return c.column;
    return std::nullopt;
}

std::optional<DetailColumn> detail_column_named(std::string_view header_cell) {
    const std::string name = bare_name(header_cell);
    if (name.empty()) return std::nullopt;
    for (const DetailColumnName& c : kDetailColumnNames)
        if (name == english_stem(c.english) || name == c.chinese[0] || (!c.chinese[1].empty() && name == c.chinese[1]))
            return c.column;
    return std::nullopt;
}

DetailColumnMap DetailColumnMap::from_header(const std::vector<std::string>& cells) {
    DetailColumnMap map;
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (const auto column = detail_column_named(cells[i])) {
            auto& at = map.index[static_cast<std::size_t>(*column)];
            // With a repeated detail column, the first stays.
            if (!at) at = i;
        }
    return map;
}

std::optional<ColumnMap> ColumnMap::from_header(const std::vector<std::string>& cells, std::string& error) {
    ColumnMap map;
    map.indices_.fill(kAbsent);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto column = column_named(cells[i]);
        if (!column) continue;
        std::size_t& at = map.indices_[static_cast<std::size_t>(*column)];
        if (at == kAbsent) at = i;  // a repeated column: the first counts
    }
    std::string found, missing;
    for (const ColumnName& c : kColumnNames) {
        const bool here = map.indices_[static_cast<std::size_t>(c.column)] != kAbsent;
        if (here) {
            found += (found.empty() ? "" : "、") + std::string(c.chinese);
            // Width is one past the highest index found; for example, columns found at 0, 2 and 7
            // give a width of 8.
            map.width_ = std::max(map.width_, map.indices_[static_cast<std::size_t>(c.column)] + 1);
        } else if (c.required) {
            missing += (missing.empty() ? "" : "、") + std::string(c.chinese) + "（" + std::string(c.english) + "）";
        }
    }
    // With nothing recognised, only the missing required columns are listed, since there is
    // nothing found to report.
    if (found.empty()) {
        error = "第一行应是表头，列出各列的名称，但没有认出任何一列；缺少的列：" + missing;
        return std::nullopt;
    }
    if (!missing.empty()) {
        error = "表头缺少必需的列：" + missing + "；认出的列：" + found;
        return std::nullopt;
    }
    return map;
}

ColumnMap ColumnMap::in_manual_order() {
    ColumnMap map;
    // Every column is present here, at its manual-page position, so kAbsent never appears.
    for (std::size_t i = 0; i < kColumnCount; ++i) map.indices_[i] = i;
    map.width_ = kColumnCount;
    return map;
}

}  // namespace tovrenal::roster
