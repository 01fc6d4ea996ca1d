#include "roster/child_fields.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <tuple>

#include "assessment/gestation_text.h"
#include "core/child_name.h"
#include "core/csv_text.h"
#include "core/entry_rules.h"
#include "core/iso_date.h"
#include "core/numeric_types.h"
#include "records/details_rules.h"
#include "roster/typed_date.h"

namespace tovrenal::roster {
namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The common form of a measure, "-ddd.dd" with at most 15 digits, read
// without the general parser: the digits make an integer below 2^53 and the
// decimals a power of ten that is exact as a double, so the one division is
// correctly rounded, the very double the general parser gives. Anything
// else is left to that parser.
std::optional<double> plain_decimal(std::string_view text) {
    static constexpr std::array<double, 16> kPowers{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* at = text.data();
    const char* const end = at + text.size();
    const bool negative = at != end && *at == '-';
    if (negative) ++at;
    std::uint64_t digits = 0;
    const auto take_digits = [&] {
        const char* const from = at;
        for (; at != end && static_cast<unsigned char>(*at - '0') < 10; ++at)
            digits = digits * 10 + static_cast<unsigned>(*at - '0');
        return static_cast<std::size_t>(at - from);
    };
    const std::size_t whole = take_digits();
    std::size_t decimals = 0;
    if (at != end && *at == '.') {
        ++at;
        decimals = take_digits();
        if (decimals == 0) return std::nullopt;
    }
    if (at != end || whole == 0 || whole + decimals > 15) return std::nullopt;
    const double v = static_cast<double>(digits) / kPowers[decimals];
    return negative ? -v : v;
}

// A measure as a decimal number; empty counts 0, as an empty box does.
bool parse_measure(std::string_view text, Single& value) {
    text = trimmed(text);
    if (text.empty()) {
        value = 0;
        return true;
    }
    if (text.front() == '+') text.remove_prefix(1);
    if (const auto v = plain_decimal(text)) {
        value = to_single(*v);
        return true;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v)) return false;
    value = to_single(v);
    return true;
}

// A field with the full-width digits, point and signs of a Chinese input
// method folded to ASCII; an ASCII field is handed back as it is, with no copy.
std::string_view folded(std::string_view s, std::string& scratch) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) {
            scratch = fold_full_width(s);
            return scratch;
        }
    return s;
}

std::string quoted(std::string_view s) { return "“" + std::string(s) + "”"; }

// Why a date field reads as no day: typed in no form a date is, or a day
// the calendar lacks.
std::string date_error(std::string_view word, std::string_view text, const TypedDate& date) {
    return std::string(word) + (valid_utf8(text) ? quoted(trimmed(text)) : std::string()) +
           (date.date_form ? "不是真实的日期" : "不是 YYYY-MM-DD 格式的日期");
}

// Either form of a record: its fields are strings, or views of them.
template <typename Record>
ParsedChild parse_record(const Record& record, const ColumnMap& columns, const CivilDate& today, bool raw_text) {
    ParsedChild child;
    const auto& f = record.fields;
    if (record.unterminated) {
        child.error = "引号没有闭合（这一行的引号在行内没有配对的引号）";
        return child;
    }
    if (f.size() < columns.width()) {
        child.error = "缺少列：表头有 " + std::to_string(columns.width()) + " 列，这一行只有 " + std::to_string(f.size()) + " 列";
        return child;
    }
    // A formula without its result would read as an empty cell, a measure
    // of 0: the cell is named instead, where the roster reads it.
    for (const std::size_t at : record.unsaved_formulas)
        for (const ColumnName& c : kColumnNames)
            if (columns.index(c.column) == at) {
                child.bad_column = c.column;
                child.error = "公式没有保存的结果，请在表格程序里保存后再打开";
                return child;
            }
    const auto field = [&](Column c) { return columns.field(f, c); };
    const std::string_view name = raw_text ? field(Column::name) : without_formula_guard(field(Column::name));
    if (!valid_utf8(name)) {
        child.error = "姓名不是有效的 UTF-8 文本";
        child.bad_column = Column::name;
        return child;
    }
    if (has_control_character(name)) {
        child.error = "姓名" + std::string(kNameHasControlCharacter);
        child.bad_column = Column::name;
        return child;
    }
    // Every field is read as it stands first, and folded only when it does
    // not read so: a field that reads as it stands holds nothing to fold
    // (the readers take ASCII, or the sex itself), and most are typed so.
    std::string scratch;
    std::string_view sex = trimmed(field(Column::sex));
    if (sex != kBoy && sex != kGirl) sex = trimmed(folded(field(Column::sex), scratch));
    if (sex != kBoy && sex != kGirl) {
        child.bad_column = Column::sex;
        child.error = "性别" + (valid_utf8(sex) ? quoted(sex) : std::string()) + "无法识别，应为“男”或“女”";
        return child;
    }
    child.record.child_sex = std::string(sex);  // before `scratch` is reused
    const std::string_view birth_text = field(Column::birth_date);
    const TypedDate birth = read_typed_date(birth_text);
    if (!birth.day) {
        child.bad_column = Column::birth_date;
        child.error = date_error("出生日期", birth_text, birth);
        return child;
    }
    const CivilDate birth_day = *birth.day;
    child.measured_on = today;
    const std::string_view measured_text = field(Column::measurement_date);
    const TypedDate measured = trimmed(measured_text).empty() ? TypedDate{} : read_typed_date(measured_text);
    if (measured.day) {
        child.measured_on = *measured.day;
    } else if (!trimmed(measured_text).empty()) {
        child.bad_column = Column::measurement_date;
        child.error = date_error("测量日期", measured_text, measured);
        return child;
    }
    if (child.measured_on < birth_day) {
        child.bad_column = Column::birth_date;
        child.error = "出生日期 " + iso_date(birth_day) + " 晚于测量日期 " + iso_date(child.measured_on);
        return child;
    }
    static constexpr std::array<std::tuple<Column, Single ChildRecord::*, const char*>, 5> kMeasures{{
        {Column::weight, &ChildRecord::weight_kg, "体重"},
        {Column::height, &ChildRecord::height_cm, "身高"},
        {Column::sitting_height, &ChildRecord::sitting_height_cm, "坐高"},
        {Column::head, &ChildRecord::head_cm, "头围"},
        {Column::chest, &ChildRecord::chest_cm, "胸围"},
    }};
    for (const auto& [column, member, word] : kMeasures) {
        std::string_view text = field(column);
        Single& value = child.record.*member;
        bool read = parse_measure(text, value);
        if (!read) {
            text = folded(text, scratch);
            read = parse_measure(text, value);
        }
        if (!read || value < 0) {
            const std::string_view given = trimmed(text);
            child.bad_column = column;
            child.error = !read ? std::string(word) + (valid_utf8(given) ? quoted(given) : std::string()) + "不是数字"
                                : std::string(word) + quoted(given) + "不能是负数";
            return child;
        }
    }
    child.record.child_name = std::string(name);
    child.record.birth_year = static_cast<Single>(birth_day.year);
    child.record.birth_month = static_cast<Single>(birth_day.month);
    child.record.birth_day = static_cast<Single>(birth_day.day);
    // Written back as this program writes a day, however it was typed.
    child.birth_date = iso_date(birth_day);
    child.measured_date = iso_date(child.measured_on);
    return child;
}

}  // namespace

ParsedDetails parse_details(const CsvRecord& record, const DetailColumnMap& columns) {
    ParsedDetails parsed;
    const auto field = [&](DetailColumn c) {
        const auto& at = columns[c];
        return at && *at < record.fields.size() ? trimmed(record.fields[*at]) : std::string_view();
    };
    const auto refuse = [&](DetailColumn c, std::string error) {
        parsed.bad_field = columns[c];
        parsed.error = std::move(error);
        parsed.details = {};
        return parsed;
    };
    const auto shown = [](std::string_view text) { return valid_utf8(text) ? quoted(text) : std::string(); };
    const auto name = [](records::DetailField f) { return std::string(records::detail_name(f)); };
    // Which values lie out of range, and how the range is worded, is the
    // records' rule: the roster adds only the value as typed.
    const auto refuse_range = [&](DetailColumn c, std::string_view text, const records::DetailOutOfRange& out) {
        return refuse(c, name(out.field) + shown(text) + out.range);
    };
    if (const std::string_view text = field(DetailColumn::gestation); !text.empty()) {
        const auto g = read_gestation(text);
        if (!g)
            return refuse(DetailColumn::gestation,
                          name(records::DetailField::gestation) + shown(text) + "无法识别，应写作 31+6、31周6天 或 31");
        if (const auto out = records::detail_out_of_range({g, std::nullopt, std::nullopt}))
            return refuse_range(DetailColumn::gestation, text, *out);
        parsed.details.gestation = g;
    }
    for (const auto& [column, member, detail] :
         {std::tuple{DetailColumn::father_height, &ChildDetails::father_cm, records::DetailField::father_height},
          std::tuple{DetailColumn::mother_height, &ChildDetails::mother_cm, records::DetailField::mother_height}}) {
        std::string_view text = field(column);
        if (text.empty()) continue;
        Single cm = 0;
        std::string scratch;
        if (!parse_measure(text, cm) && !parse_measure(folded(text, scratch), cm))
            return refuse(column, name(detail) + shown(text) + "不是数字");
        ChildDetails one;
        one.*member = cm;
        if (const auto out = records::detail_out_of_range(one)) return refuse_range(column, text, *out);
        parsed.details.*member = cm;
    }
    return parsed;
}

ParsedChild parse_child(const CsvRecord& record, const ColumnMap& columns, const CivilDate& today, bool raw_text) {
    return parse_record(record, columns, today, raw_text);
}

ParsedChild parse_child(const RecordView& record, const ColumnMap& columns, const CivilDate& today, bool raw_text) {
    return parse_record(record, columns, today, raw_text);
}

}  // namespace tovrenal::roster
