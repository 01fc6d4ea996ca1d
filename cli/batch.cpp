#include "cli/batch.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/csv_text.h"
#include "core/iso_date.h"
#include "core/numeric_types.h"

namespace tovrenal::cli {
namespace {

constexpr std::array<std::string_view, 6> kRowKeys{"height", "weight", "sitting_height",
                                                   "chest",  "head",   "weight_for_height"};
constexpr std::array<std::string_view, 7> kCellKeys{"minus2sd", "minus1sd", "mean", "plus1sd",
                                                    "plus2sd",  "value",    "grade"};
constexpr std::string_view kOverAgeMessage = "本软件只适用于七岁以下儿童。";

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > s.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        if (length == 2 && c < 0xC2) return false;
        const auto c1 = static_cast<unsigned char>(length > 1 ? s[i + 1] : 0);
        if (length == 3 && ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0))) return false;
        if (length == 4 && ((c == 0xF0 && c1 < 0x90) || c > 0xF4 || (c == 0xF4 && c1 >= 0x90))) return false;
        i += length;
    }
    return true;
}

// A measure as a decimal number; empty counts 0, as an empty box does.
bool parse_measure(std::string_view text, Single& value) {
    text = trimmed(text);
    if (text.empty()) {
        value = 0;
        return true;
    }
    if (text.front() == '+') text.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v)) return false;
    value = to_single(v);
    return true;
}

std::string quoted(std::string_view s) { return "“" + std::string(s) + "”"; }

void json_string(std::string& out, std::string_view s) {
    out += '"';
    for (const char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[(c >> 4) & 0xF];
                    out += kHex[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Whether a grid text is a JSON number as it stands ("10.2", "-1", "1.5E-05").
bool json_number(std::string_view s) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i > from;
    };
    if (i < s.size() && s[i] == '-') ++i;
    if (!digits()) return false;
    if (i < s.size() && s[i] == '.' && (++i, !digits())) return false;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == s.size();
}

void json_value(std::string& out, std::string_view text) {
    if (text.empty()) {
        out += "null";
    } else if (json_number(text)) {
        out += text;
    } else {
        json_string(out, text);
    }
}

// A grid text as the output writes it: without the number's sign blank.
std::string_view shown(const ResultGrid& grid, int label) {
    std::string_view s = grid.cell(label).caption;
    if (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

void write_bad(long line, const CsvRecord& record, const std::string& message, Format format, std::string& out) {
    const std::string_view name = !record.fields.empty() && valid_utf8(record.fields[0]) ? std::string_view(record.fields[0])
                                                                                         : std::string_view();
    if (format == Format::json) {
        out += "{\"line\":" + std::to_string(line) + ",\"name\":";
        json_string(out, name);
        out += ",\"status\":\"error\",\"message\":";
        json_string(out, message);
        out += "}\n";
        return;
    }
    out += std::to_string(line);
    out += ',';
    append_csv_field(out, name);
    out.append(5 + kRowKeys.size() * kCellKeys.size(), ',');
    out += ",error,";
    append_csv_field(out, message);
    out += '\n';
}

}  // namespace

std::string output_header() {
    std::string header = "line,name,sex,birth_date,measurement_date,age_years,age_months";
    for (const std::string_view row : kRowKeys)
        for (const std::string_view cell : kCellKeys) {
            header += ',';
            header += row;
            header += '_';
            header += cell;
        }
    header += ",status,message\n";
    return header;
}

ParsedChild parse_child(const CsvRecord& record, const CivilDate& today) {
    ParsedChild child;
    const auto& f = record.fields;
    if (record.unterminated) {
        child.error = "引号没有闭合";
        return child;
    }
    if (f.size() < 9) {
        child.error = "缺少列：应有 9 列（" + std::string(kInputColumns) + "），只有 " + std::to_string(f.size()) + " 列";
        return child;
    }
    if (!valid_utf8(f[0])) {
        child.error = "姓名不是有效的 UTF-8 文本";
        return child;
    }
    const std::string_view sex = trimmed(f[1]);
    if (sex != kBoy && sex != kGirl) {
        child.error = "性别" + (valid_utf8(sex) ? quoted(sex) : std::string()) + "无法识别，应为“男”或“女”";
        return child;
    }
    const auto birth_day = parse_iso_date(f[2]);
    if (!birth_day) {
        child.error = "出生日期" + (valid_utf8(f[2]) ? quoted(trimmed(f[2])) : std::string()) + "不是 YYYY-MM-DD 格式的日期";
        return child;
    }
    child.measured_on = today;
    if (const auto measured = parse_iso_date(f[3]); measured) {
        child.measured_on = *measured;
    } else if (!trimmed(f[3]).empty()) {
        child.error = "测量日期" + (valid_utf8(f[3]) ? quoted(trimmed(f[3])) : std::string()) + "不是 YYYY-MM-DD 格式的日期";
        return child;
    }
    constexpr std::array<std::pair<Single ChildRecord::*, const char*>, 5> kMeasures{{
        {&ChildRecord::weight_kg, "体重"},
        {&ChildRecord::height_cm, "身高"},
        {&ChildRecord::sitting_height_cm, "坐高"},
        {&ChildRecord::head_cm, "头围"},
        {&ChildRecord::chest_cm, "胸围"},
    }};
    for (std::size_t i = 0; i < kMeasures.size(); ++i) {
        if (!parse_measure(f[4 + i], child.record.*kMeasures[i].first)) {
            const std::string_view given = trimmed(f[4 + i]);
            child.error = std::string(kMeasures[i].second) + (valid_utf8(given) ? quoted(given) : std::string()) +
                          "不是数字";
            return child;
        }
    }
    child.record.child_name = f[0];
    child.record.child_sex = std::string(sex);
    child.record.birth_year = static_cast<Single>(birth_day->year);
    child.record.birth_month = static_cast<Single>(birth_day->month);
    child.record.birth_day = static_cast<Single>(birth_day->day);
    child.birth_date = std::string(trimmed(f[2]));
    child.measured_date = iso_date(child.measured_on);
    return child;
}

void assess_child(ProgramState& state, const ParsedChild& child, long line, Format format, std::string& out) {
    state.record = child.record;
    const RunOutcome outcome = evaluate_run(state, child.measured_on);
    const ResultGrid& grid = state.grid;
    const std::string_view status = outcome == RunOutcome::over_age ? "over_age" : "ok";
    const std::string_view message = outcome == RunOutcome::over_age ? kOverAgeMessage : std::string_view();

    if (format == Format::json) {
        out += "{\"line\":" + std::to_string(line) + ",\"name\":";
        json_string(out, child.record.child_name);
        out += ",\"sex\":";
        json_string(out, child.record.child_sex);
        out += ",\"birth_date\":\"" + child.birth_date + "\",\"measurement_date\":\"" + child.measured_date + "\"";
        out += ",\"age\":";
        if (state.facts.age_reckoned) {
            out += "{\"years\":";
            json_value(out, shown(grid, kYearsCell));
            out += ",\"months\":";
            json_value(out, shown(grid, kMonthsCell));
            out += '}';
        } else {
            out += "null";
        }
        for (std::size_t r = 0; r < kGridRows.size(); ++r) {
            const GridRow& row = kGridRows[r];
            out += ",\"";
            out += kRowKeys[r];
            out += "\":{\"bands\":[";
            for (int column = 0; column < 5; ++column) {
                if (column > 0) out += ',';
                json_value(out, shown(grid, row.first_band + column));
            }
            out += "],\"value\":";
            json_value(out, shown(grid, row.measured_value));
            out += ",\"grade\":";
            json_value(out, shown(grid, row.grade));
            out += '}';
        }
        out += ",\"status\":\"";
        out += status;
        out += '"';
        if (!message.empty()) {
            out += ",\"message\":";
            json_string(out, message);
        }
        out += "}\n";
        return;
    }

    out += std::to_string(line);
    out += ',';
    append_csv_field(out, child.record.child_name);
    out += ',';
    out += child.record.child_sex;
    out += ',';
    out += child.birth_date;
    out += ',';
    out += child.measured_date;
    out += ',';
    out += shown(grid, kYearsCell);
    out += ',';
    out += shown(grid, kMonthsCell);
    for (const GridRow& row : kGridRows) {
        for (int n = row.first_band; n <= row.grade; ++n) {
            out += ',';
            out += shown(grid, n);
        }
    }
    out += ',';
    out += status;
    out += ',';
    out += message;
    out += '\n';
}

BatchCounts assess_all(CsvReader& reader, Format format, const CivilDate& today,
                       const std::function<void(std::string_view)>& write,
                       const std::function<void(std::string_view)>& report) {
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    BatchCounts counts;
    CsvRecord record;
    std::string out;
    out.reserve(1 << 17);
    if (format == Format::csv) out += output_header();
    bool header = true;
    while (reader.next(record)) {
        if (header) {  // the input's own header row
            header = false;
            continue;
        }
        const ParsedChild child = parse_child(record, today);
        if (!child.error.empty()) {
            ++counts.bad;
            report("第 " + std::to_string(record.line) + " 行：" + child.error);
            write_bad(record.line, record, child.error, format, out);
        } else {
            ++counts.assessed;
            assess_child(*state, child, record.line, format, out);
        }
        if (out.size() >= (1 << 16)) {
            write(out);
            out.clear();
        }
    }
    if (!out.empty()) write(out);
    return counts;
}

}  // namespace tovrenal::cli
