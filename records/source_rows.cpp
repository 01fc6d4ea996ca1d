/*
 * Checks the cells of one row of another records file at a time, turning them into a ChildKey, a
 * SourceVisit or ChildDetails. For a child or visit row, the first reason it fails is reported in
 * `reason`; every refused detail goes into `reasons`. Child rows need a name, a sex and a
 * whole-number birth date no later than today. Visit rows need a date accepted by
 * check_visit_entry and five finite measures within range. measured_visit turns a kept SourceVisit
 * back into an ungraded Visit.
 */
#include "records/source_rows.h"

#include <cmath>
#include <tuple>

#include "core/child_name.h"
#include "core/iso_date.h"
#include "core/utf8_text.h"
#include "records/details_rules.h"
#include "records/visit_entry.h"

namespace tovrenal::records {
namespace {

constexpr std::array<const char*, 5> kMeasureNames{"体重", "身高", "坐高", "头围", "胸围"};

// A birth field as a whole number from `lowest` to `highest`.
std::optional<int> whole(const std::optional<double>& cell, int lowest, int highest) {
    // Missing, infinite, NaN, fractional or out-of-range cells are refused before the cast, so the
    // cast to int is defined: 12.0 gives 12, while 2.5 and 13 give nothing.
    if (!cell || !std::isfinite(*cell) || std::trunc(*cell) != *cell || *cell < lowest || *cell > highest)
        return std::nullopt;
    return static_cast<int>(*cell);
}

}  // namespace

bool name_fits(std::string_view utf8) {
    std::size_t characters = 0;
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), that is, each
    // character's lead byte: a three-character Chinese name of 9 bytes counts 3. It expects text
    // already checked as UTF-8, which checked_child does first.
    for (const char c : utf8) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters <= kLongestName;
}

std::string longest_name_sentence() { return "姓名最多 " + std::to_string(kLongestName) + " 个字。"; }

std::optional<ChildKey> checked_child(const SourceChildCells& cells, const CivilDate& today, std::string& reason) {
    // The checks run in this order and only the first failure is reported, so a row with both a
    // blank name and a bad sex is counted under the name.
    if (!cells.name || !valid_utf8(*cells.name)) {
        reason = "儿童的姓名不是文字";
        return std::nullopt;
    }
    // A name made only of spaces, tabs, carriage returns and newlines counts as empty.
    if (cells.name->find_first_not_of(" \t\r\n") == std::string::npos) {
        reason = "儿童的姓名是空的";
        return std::nullopt;
    }
    if (has_control_character(*cells.name)) {
        reason = "儿童的姓名" + std::string(kNameHasControlCharacter);
        return std::nullopt;
    }
    if (!name_fits(*cells.name)) {
        reason = "儿童的姓名超过 " + std::to_string(kLongestName) + " 个字";
        return std::nullopt;
    }
    if (!cells.sex || (*cells.sex != kBoy && *cells.sex != kGirl)) {
        reason = "儿童的性别不是“男”或“女”";
        return std::nullopt;
    }
    // The entry form's ranges for month and day; a year from the first
    // one a record may name.
    const auto year = whole(cells.birth_year, kEarliestBirthYear, 9999);
    const auto month = whole(cells.birth_month, 1, 12);
    const auto day = whole(cells.birth_day, 1, 31);
    if (!year || !month || !day) {
        reason = "儿童的出生日期不是合理的年、月、日";
        return std::nullopt;
    }
    // The birth fields go into a ChildRecord only so that born_after can compare them with today.
    ChildRecord birth;
    birth.birth_year = static_cast<Single>(*year);
    birth.birth_month = static_cast<Single>(*month);
    birth.birth_day = static_cast<Single>(*day);
    if (born_after(birth, today)) {
        reason = "儿童的出生日期在今天之后";
        return std::nullopt;
    }
    return ChildKey{*cells.name, *cells.sex, double(*year), double(*month), double(*day)};
}

std::optional<SourceVisit> checked_visit(const ChildKey& child, std::uint32_t child_index, const SourceVisitCells& cells,
                                         const CivilDate& today, std::string& reason) {
    // The date by 补录's own check: a real day from the birth to today.
    const VisitEntryCheck check = check_visit_entry(child, {cells.date.value_or(std::string()), {}}, today);
    if (!cells.date || !check.usable()) {
        switch (check.date_fault) {
            case DateFault::before_birth: reason = "测量日期早于出生日期"; break;
            case DateFault::after_today: reason = "测量日期在今天之后"; break;
            default: reason = "测量日期不是真实的一天"; break;
        }
        return std::nullopt;
    }
    SourceVisit visit;
    visit.child = child_index;
    visit.date = *check.date;
    // The first measure that fails decides the reason, named from kMeasureNames in the cells'
    // order: weight, height, sitting height, head, chest.
    for (std::size_t i = 0; i < cells.measures.size(); ++i) {
        const std::optional<double>& m = cells.measures[i];
        // 0 is an empty box, as on the entry form; nothing else stands in for a number.
        if (!m || !std::isfinite(*m)) {
            reason = std::string(kMeasureNames[i]) + "不是数字";
            return std::nullopt;
        }
        // Both bounds are inclusive: 0 and kLargestMeasure (300) are kept, while -0.1 and 300.1
        // are refused.
        if (*m < 0 || *m > kLargestMeasure) {
            reason = std::string(kMeasureNames[i]) + "小于 0 或大得不合理";
            return std::nullopt;
        }
        visit.measures[i] = to_single(*m);
    }
    return visit;
}

ChildDetails checked_details(const SourceDetailCells& cells, std::vector<std::string>& reasons) {
    // Each value by the rule the details dialog applies, worded as the
    // merge counts a row it leaves out.
    const auto refused_because = [&](const ChildDetails& one) {
        if (const auto out = detail_out_of_range(one)) {
            reasons.push_back("儿童的" + std::string(detail_name(out->field)) + out->range + "（这一项没有取用）");
            return true;
        }
        return false;
    };
    ChildDetails details;
    if (!cells.gestation_days.null) {
        // Whole days, as the records keep them; bounded before any cast.
        const auto& days = cells.gestation_days.number;
        // The 1e6 bound keeps the cast to int defined; a fractional or non-numeric cell is refused
        // rather than rounded.
        if (!days || !std::isfinite(*days) || std::trunc(*days) != *days || std::fabs(*days) > 1e6) {
            reasons.push_back("儿童的出生孕周不是整天数（这一项没有取用）");
        } else {
            const int d = static_cast<int>(*days);
            ChildDetails one;
            // Days become weeks and days: 223 days give 31 weeks and 6 days (31 × 7 = 217).
            one.gestation = Gestation{d / 7, d % 7};
            if (!refused_because(one)) details.gestation = one.gestation;  // a negative count: negative days, refused
        }
    }
    // Father and mother share one loop; each pairs its cell with the ChildDetails member it fills
    // and the word used in its reason.
    for (const auto& [cell, field, word] :
         {std::tuple{&cells.father_cm, &ChildDetails::father_cm, "父亲身高"},
          std::tuple{&cells.mother_cm, &ChildDetails::mother_cm, "母亲身高"}}) {
        // A NULL cell is unknown and adds no reason; a non-NULL cell without a finite number does.
        if (cell->null) continue;
        if (!cell->number || !std::isfinite(*cell->number)) {
            reasons.push_back(std::string("儿童的") + word + "不是数字（这一项没有取用）");
            continue;
        }
        ChildDetails one;
        one.*field = *cell->number;
        if (!refused_because(one)) details.*field = *cell->number;
    }
    return details;
}

Visit measured_visit(const SourceVisit& s) {
    // The age texts, grid rows and reference stay at Visit's defaults, and the id stays 0.
    Visit v;
    v.date = iso_date(s.date);
    v.weight_kg = s.measures[0], v.height_cm = s.measures[1], v.sitting_height_cm = s.measures[2];
    v.head_cm = s.measures[3], v.chest_cm = s.measures[4];
    return v;
}

}  // namespace tovrenal::records
