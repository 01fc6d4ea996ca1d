#include "records/visit_texts.h"

#include <cmath>
#include <vector>

#include "core/iso_date.h"
#include "core/number_text.h"

namespace tovrenal::records {
namespace {

// The grid's 42 texts (six rows of five bands, value and grade) in one
// column, separated by the unit separator, which no caption holds.
constexpr char kSeparator = '\x1F';

}  // namespace

std::string pack_shown(const std::array<RowTexts, 6>& rows) {
    std::string out;
    for (const RowTexts& row : rows) {
        for (const std::string& band : row.bands) out += band + kSeparator;
        out += row.value + kSeparator + row.grade + kSeparator;
    }
    return out;
}

std::array<RowTexts, 6> unpack_shown(const std::string& packed) {
    std::array<RowTexts, 6> rows{};
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = packed.find(kSeparator, from)) != std::string::npos; from = at + 1)
        parts.push_back(packed.substr(from, at - from));
    if (parts.size() != rows.size() * 7) return rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < 5; ++c) rows[r].bands[c] = parts[r * 7 + c];
        rows[r].value = parts[r * 7 + 5];
        rows[r].grade = parts[r * 7 + 6];
    }
    return rows;
}

std::string birth_date_text(const ChildKey& child) {
    // The year as typed (a whole year has four digits); month and day two.
    std::string year = number_text(to_single(child.birth_year));
    if (!year.empty() && year.front() == ' ') year.erase(0, 1);
    // Month and day are whole numbers below 100 in any sound record; a field
    // saved otherwise is written as its number, never cast to an int it
    // may not fit.
    const auto two = [](double v) {
        if (v >= 0 && v < 100 && std::trunc(v) == v) {
            const int n = static_cast<int>(v);
            return (n < 10 ? "0" : "") + std::to_string(n);
        }
        std::string text = number_text(to_single(v));
        if (!text.empty() && text.front() == ' ') text.erase(0, 1);
        return text;
    };
    return year + "-" + two(child.birth_month) + "-" + two(child.birth_day);
}

ChildKey child_of(const ChildRecord& r) {
    return {r.child_name, r.child_sex, double(r.birth_year), double(r.birth_month), double(r.birth_day)};
}

Visit visit_of(const ProgramState& state, const CivilDate& date, ReferenceSet set) {
    const ChildRecord& r = state.record;
    Visit v;
    v.reference = std::string(reference_set_info(set).key);
    v.date = iso_date(date);
    v.weight_kg = r.weight_kg, v.height_cm = r.height_cm, v.sitting_height_cm = r.sitting_height_cm,
    v.head_cm = r.head_cm, v.chest_cm = r.chest_cm;
    v.age_years = state.grid.cell(kYearsCell).caption;
    v.age_months = state.grid.cell(kMonthsCell).caption;
    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        const GridRow& row = kGridRows[i];
        for (int c = 0; c < 5; ++c) v.rows[i].bands[c] = state.grid.cell(row.first_band + c).caption;
        v.rows[i].value = state.grid.cell(row.measured_value).caption;
        v.rows[i].grade = state.grid.cell(row.grade).caption;
    }
    return v;
}

bool restore(const ChildKey& child, const Visit& visit, ChildRecord& record, CivilDate& date) {
    const auto on = parse_iso_date(visit.date);
    if (!on) return false;
    date = *on;
    record.child_name = child.name;
    record.child_sex = child.sex;
    record.birth_year = to_single(child.birth_year);
    record.birth_month = to_single(child.birth_month);
    record.birth_day = to_single(child.birth_day);
    record.weight_kg = visit.weight_kg, record.height_cm = visit.height_cm;
    record.sitting_height_cm = visit.sitting_height_cm, record.head_cm = visit.head_cm, record.chest_cm = visit.chest_cm;
    return true;
}

}  // namespace tovrenal::records
