#pragma once
// What the page needs of the desktop program's records layer to write and
// read its records files: the tables' SQL, a saved visit's row exactly as
// the desktop program saves it (the grid's texts included), the rows of a
// file from elsewhere gathered by the desktop merge's own checks, and every
// word the page says of a records file. The page runs SQLite itself;
// nothing here touches a file.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/age.h"
#include "core/numeric_types.h"
#include "roster/child_fields.h"
#include "records/backup.h"
#include "records/merge_source.h"

namespace tovrenal::web {

// A measure as the page keeps it: the number as the grid writes it (no
// blank before it), "" for 0, the empty box it stands for. The same number
// gives the same text, whatever digits it was typed with.
std::string kept_measure_text(Single value);

// Why a record read by roster::parse_child cannot be kept as a visit on
// `today`, in the program's words: its field that cannot be read, or a
// measurement date outside birth to today (the desktop's entry form's check
// and message); "" when it can. The second reads `csv` (one record, in the
// manual page's column order) first.
std::string visit_refusal(const roster::ParsedChild& child, const CivilDate& today);
std::string visit_refusal(std::string_view csv, const CivilDate& today);

// The SQL that makes an empty records file of the version the desktop
// program writes (the same statements it runs).
std::string records_schema_sql();

// How far the page reads a file from elsewhere: the desktop merge's bounds,
// the file's size and the time lower (a phone holds a family's records,
// not a town's). {"bytes","children","visits","seconds"}.
records::MergeLimits page_merge_limits();
std::string page_merge_limits_json();

// The rows one saved visit is kept as: `csv` holds one record in the manual
// page's column order (as the page's run reads it), graded under `set_key`
// on its measurement date, at the corrected age when `gestation` says the
// child was born early (as the desktop program saves such a run).
// {"name","sex","birthYear","birthMonth","birthDay","date","measures":[5
// exact numbers as texts],"ageYears","ageMonths","shown","reference"}, or
// {"error":"...","left":"<name> <date>：<why>"} when the record cannot be
// kept (a name longer than the records take among them).
std::string saved_visit_json(std::string_view csv, std::string_view set_key,
                             const std::optional<Gestation>& gestation, const CivilDate& today);

// A child's row of a file, with its details: {"name","sex","birthYear",
// "birthMonth","birthDay","gestationDays","fatherCm","motherCm"} (a detail
// null when unknown, the heights as exact texts; a detail the records would
// not keep left out and said in "left"), or {"error","left"} when the
// records would not keep the child.
std::string child_row_json(std::string_view name, std::string_view sex, std::string_view birth,
                           const ChildDetails& details, const CivilDate& today);

// What a merge of the file has read (records::SourceReading::source()):
// {"children":[{"name","sex","birth","gestation":"31+6"|"","father",
// "mother"}],"visits":[{"child","date","measures":[5 texts,
// "" for 0]}],"refused":[{"reason","rows"}]}. The heights are exact texts.
std::string read_source_json(const records::MergeSource& source);

// The file's details merged with the device's, as the desktop merge merges
// them: {"gestation":"31+6"|"","father","mother","differed"}. The details
// come and go in the shape the page keeps them (details_of); the heights
// are exact texts or null.
std::string merged_details_json(const ChildDetails& mine, const ChildDetails& theirs);

// Why a file is not read, in the desktop merge's sentence: `why` is the
// name of a records::FileRefusal ("too_large", "runs_code", ...).
std::string file_refusal_text(std::string_view file, std::string_view why, std::int64_t found, std::int64_t limit);

// The summary of a merge on the page, with the rows left out of `source`.
std::string merge_report_text(const records::MergeSource& source, const records::MergeReport& counts);

// What the export says once written: {"done"} how many children and
// visits went to `file`, and the headings over the visits and the children
// it could not keep ("visitsLeft", "childrenLeft", when there are any).
std::string exported_json(int children, int visits, std::string_view file, int left_visits, int left_children);

// The page's fixed words of the records file (progress, prefixes, the
// answers to a day both have), as one JSON object.
std::string records_words_json();

// "" when the name box's text may be kept, else what the box says.
std::string name_warning_text(std::string_view name);

}  // namespace tovrenal::web
