#pragma once
// What the page asks of the core for a family's children: one child's
// history as the desktop's history shows it, the child's details read from
// the boxes of 儿童资料, and a visit typed in from the booklet or mended,
// checked as the desktop's form checks it. Each answer a JSON text; every
// word and figure in it is the desktop's own.

#include <array>
#include <string>
#include <string_view>

#include "assessment/growth_over_time.h"
#include "core/age.h"

namespace tovrenal::web {

// A child as the page keys it: name, sex and birth date (YYYY-MM-DD).
struct PageChild {
    std::string name, sex, birth;
};

// The details the page keeps: gestation as "31+6" ("" for none), the
// parents' heights in cm (NaN for none). Values that cannot be kept read as
// none, as the desktop reads a stored value it can no longer keep.
ChildDetails details_of(std::string_view gestation, double father_cm, double mother_cm);

// The history of one child: `csv` holds its visits in the manual page's
// column order (as the page's run reads them), any order. {"heads":[...],
// "rows":[{"date","cells":[{"text","tip"?,"colour"?,"fell"?}...]}],
// "target","notes":[...],"unread":"" or which visits could not be read}:
// the columns and cells in the order the desktop's history shows them (营养状况
// after the grades under a set of printed values, not at all otherwise),
// the rows oldest first.
std::string history_json(std::string_view csv, std::string_view set_key, std::string_view method,
                         const ChildDetails& details, const CivilDate& today);

// The four boxes of 儿童资料 read: {"refused":"..."} or {"gestation","father",
// "mother"} (null for none) with "texts":{weeks,days,father,mother} as the
// boxes show what was kept.
std::string details_json(std::string_view weeks, std::string_view days, std::string_view father, std::string_view mother);

// What the boxes of 儿童资料 show for details as kept: {"weeks","days","father","mother"}.
std::string details_boxes_json(const ChildDetails& details);

// The words of the details' form and of the family's questions that need
// no child: {"hint","names":[3],"saveAnyway","saveAnywayAnswer","replace",
// "deleteVisit","deleteChild"}.
std::string family_words_json();

// A visit typed for `child` (补录, or a visit mended): the date and the five
// measures (weight, height, sitting height, head, chest) as typed.
// {"problem":"..."} when the date cannot be kept, else {"date","measures":[5
// texts as kept],"warnings":[...],"refusal":"" or why a run of it grades
// nothing, "sameDayQuestion","sameDayKept","sameDayRefusal","saved"}.
std::string visit_entry_json(const PageChild& child, std::string_view date, const std::array<std::string, 5>& measures,
                             const CivilDate& today);

// How the child is named in lists, and the questions before deleting,
// naming what goes: {"label":"小明（男，2023-03-10 生）","child":"...","visit":"..."}
// (visit only with a date).
std::string delete_questions_json(const PageChild& child, int visits, std::string_view date);

}  // namespace tovrenal::web
