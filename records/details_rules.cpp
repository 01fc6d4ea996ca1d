/*
 * Words the allowed ranges of a child's details and merges two sets of details.
 * `detail_out_of_range` checks gestation, then the father's height, then the mother's, and returns
 * the first that fails along with its range phrase; `details_refused` joins the field's name, that
 * phrase and a full stop. `merged_details` and `fill_empty_details` fill the empty fields from the
 * other set and tell whether any field set on both sides disagreed.
 */
#include "records/details_rules.h"

#include "assessment/gestation_text.h"

namespace tovrenal::records {
namespace {

std::string between(const std::string& low, const std::string& high, std::string_view unit) {
    return "应在 " + low + " 到 " + high + " " + std::string(unit) + "之间";
}

std::string parent_height_range() {
    // `int()` drops any fraction of the limits, so the phrase shows whole centimetres.
    return between(std::to_string(int(kLowestParentHeight)), std::to_string(int(kHighestParentHeight)), "厘米");
}

// Fills one field when it is empty; true when both hold different values.
template <typename T>
bool fill_field(std::optional<T>& kept, const std::optional<T>& other) {
    // Other empty: nothing to fill and no difference. Kept empty: it takes the other's value,
    // which is not a difference. Both set: kept stays as it is, so a father of 175 here against
    // 178 there keeps 175 and returns true.
    if (!other) return false;
    if (!kept) {
        kept = other;
        return false;
    }
    return *kept != *other;
}

}  // namespace

std::string_view detail_name(DetailField field) {
    switch (field) {
        case DetailField::gestation: return "出生孕周";
        case DetailField::father_height: return "父亲身高";
        case DetailField::mother_height: return "母亲身高";
    }
    return {};
}

std::optional<DetailOutOfRange> detail_out_of_range(const ChildDetails& details) {
    if (details.gestation && !plausible_gestation(*details.gestation))
        return DetailOutOfRange{DetailField::gestation,
                                between(gestation_text(kEarliestGestation), gestation_text(kLatestGestation), "周")};
    if (details.father_cm && !plausible_parent_height(*details.father_cm))
        return DetailOutOfRange{DetailField::father_height, parent_height_range()};
    if (details.mother_cm && !plausible_parent_height(*details.mother_cm))
        return DetailOutOfRange{DetailField::mother_height, parent_height_range()};
    return std::nullopt;
}

std::optional<std::string> details_refused(const ChildDetails& details) {
    const auto out = detail_out_of_range(details);
    if (!out) return std::nullopt;
    return std::string(detail_name(out->field)) + out->range + "。";
}

bool fill_empty_details(ChildDetails& kept, const ChildDetails& other) {
    // Every field is looked at, whatever the one before it gave.
    const bool gestation = fill_field(kept.gestation, other.gestation);
    const bool father = fill_field(kept.father_cm, other.father_cm);
    const bool mother = fill_field(kept.mother_cm, other.mother_cm);
    // True when any field set in both sets differed, even if another field was filled.
    return gestation || father || mother;
}

MergedDetails merged_details(const ChildDetails& mine, const ChildDetails& theirs) {
    // Starting from `mine` means every field set here wins, and only fields empty here take
    // `theirs`.
    MergedDetails merged{mine, false};
    merged.differed = fill_empty_details(merged.details, theirs);
    return merged;
}

}  // namespace tovrenal::records
