#include "records/details_rules.h"

#include "assessment/gestation_text.h"

namespace tovrenal::records {
namespace {

std::string between(const std::string& low, const std::string& high, std::string_view unit) {
    return "应在 " + low + " 到 " + high + " " + std::string(unit) + "之间";
}

std::string parent_height_range() {
    return between(std::to_string(int(kLowestParentHeight)), std::to_string(int(kHighestParentHeight)), "厘米");
}

// Takes the file's value into a field empty here; true when both hold
// values that differ (the one here is kept).
template <typename T>
bool fill_differs(std::optional<T>& mine, const std::optional<T>& theirs) {
    if (!theirs) return false;
    if (!mine) {
        mine = theirs;
        return false;
    }
    return *mine != *theirs;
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

MergedDetails merged_details(const ChildDetails& mine, const ChildDetails& theirs) {
    MergedDetails merged{mine, false};
    merged.differed = fill_differs(merged.details.gestation, theirs.gestation);
    merged.differed = fill_differs(merged.details.father_cm, theirs.father_cm) || merged.differed;
    merged.differed = fill_differs(merged.details.mother_cm, theirs.mother_cm) || merged.differed;
    return merged;
}

}  // namespace tovrenal::records
