#pragma once
// Which of a child's details may be kept, and how a value outside that is
// told: one rule and one wording for every place details come from (the
// details dialog, a class roster, a records file merged in), so that the
// bounds the program checks and the bounds it names cannot part.

#include <optional>
#include <string>
#include <string_view>

#include "assessment/growth_over_time.h"

namespace tovrenal::records {

enum class DetailField { gestation, father_height, mother_height };

// "出生孕周", "父亲身高", "母亲身高".
std::string_view detail_name(DetailField field);

// The first field given (in the order above) that may not be kept, with the
// range it must lie in, worded to follow the field's name and, where the
// caller shows it, the value as typed: "应在 22+0 到 44+6 周之间",
// "应在 120 到 230 厘米之间". Empty when every field given may be kept.
struct DetailOutOfRange {
    DetailField field = DetailField::gestation;
    std::string range;
};
std::optional<DetailOutOfRange> detail_out_of_range(const ChildDetails& details);

// Whether details may be kept: each field empty or plausible. Otherwise the
// reason as a sentence naming the field: "出生孕周应在 22+0 到 44+6 周之间。"
std::optional<std::string> details_refused(const ChildDetails& details);

// Details from elsewhere (a records file merged in, a later row of the same
// child in it) joined to those `kept`, each field on its own: a field empty
// in `kept` takes the other's value, a field set in `kept` stays. True when
// some field is set in both with different values (the kept one stays).
bool fill_empty_details(ChildDetails& kept, const ChildDetails& other);

// A child's details here merged with those of a file from elsewhere, by
// fill_empty_details: `differed` tells that the file held another value
// for a field set here.
struct MergedDetails {
    ChildDetails details;
    bool differed = false;
};
MergedDetails merged_details(const ChildDetails& mine, const ChildDetails& theirs);

}  // namespace tovrenal::records
