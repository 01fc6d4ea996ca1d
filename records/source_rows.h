#pragma once
// The rows of a records file from elsewhere, checked one by one before any
// is kept: a child's name, sex and birth date, a visit's date and measures,
// by the rules the entry form and 补录 apply to what a parent types. A row
// that fails is never kept and never mended into a made-up value; it is
// counted under the reason it failed for.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/age.h"
#include "core/numeric_types.h"
#include "records/records_store.h"

namespace tovrenal::records {

// Names longer than this are no child's name (the entry form takes 8
// characters; a class list may hold a longer one). Every place that takes a
// name for the records (the page's name box, a file merged in) holds to it.
inline constexpr std::size_t kLongestName = 64;
// Whether a name (UTF-8) has at most kLongestName characters.
bool name_fits(std::string_view utf8);
// What a name box says of a name longer than that.
std::string longest_name_sentence();
// No child weighs more kilograms or measures more centimetres than this.
inline constexpr double kLargestMeasure = 300;
// The first year a birth date may name.
inline constexpr int kEarliestBirthYear = 1900;

// A child's cells as the file holds them: empty where the cell holds no
// text (a name, a sex) or no number (a birth field).
struct SourceChildCells {
    std::optional<std::string> name, sex;
    std::optional<double> birth_year, birth_month, birth_day;
};

// A visit's cells as the file holds them.
struct SourceVisitCells {
    std::optional<std::string> date;
    std::array<std::optional<double>, 5> measures;  // weight, height, sitting height, head, chest
};

// A child's optional details as the file holds them (a records file of
// version 4 on): each cell NULL (unknown), a number, or anything else.
struct DetailCell {
    bool null = true;
    std::optional<double> number;  // when it holds a number
};
struct SourceDetailCells {
    DetailCell gestation_days, father_cm, mother_cm;
};

// The details the cells hold. A value that is no number or not plausible is
// left out (unknown) and the reason it was, one for each such value, added
// to `reasons`; the other values are kept.
ChildDetails checked_details(const SourceDetailCells& cells, std::vector<std::string>& reasons);

// A visit read and checked: its child (an index into the children read),
// its day and its five measures; small, so a large file fits in memory.
struct SourceVisit {
    std::uint32_t child = 0;
    CivilDate date;
    std::array<Single, 5> measures{};
};

// The child the cells name (a name of text, not blank, with no control
// character and at most kLongestName characters), with the birth date as
// whole numbers; or empty
// with `reason` saying why not (a short sentence a list can count by).
std::optional<ChildKey> checked_child(const SourceChildCells& cells, const CivilDate& today, std::string& reason);

// The visit of `child` the cells hold; or empty with `reason`.
std::optional<SourceVisit> checked_visit(const ChildKey& child, std::uint32_t child_index, const SourceVisitCells& cells,
                                         const CivilDate& today, std::string& reason);

// The Visit a checked one is, with its date and measures only (not graded).
Visit measured_visit(const SourceVisit& visit);

}  // namespace tovrenal::records
