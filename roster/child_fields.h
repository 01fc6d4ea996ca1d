#pragma once
// One roster line read into what a run needs: the child's record and the
// day it was measured, or why the line cannot be graded and which column to
// mend. The command-line tool and the class window read rosters alike.

#include <optional>
#include <string>
#include <string_view>

#include "assessment/growth_over_time.h"
#include "core/age.h"
#include "core/child_record.h"
#include "core/utf8_text.h"
#include "roster/csv_reader.h"
#include "roster/roster_columns.h"

namespace tovrenal::roster {

// A record read into what a run needs, or why it cannot be.
struct ParsedChild {
    ChildRecord record;
    CivilDate measured_on;
    std::string birth_date;     // YYYY-MM-DD, however it was typed
    std::string measured_date;  // the same, or today's
    std::string error;          // empty when the record is good
    // The column whose field is wrong, when one is (not for a short line
    // or an unclosed quote).
    std::optional<Column> bad_column;
};

// Checks one record's fields, found by `columns`: the sex "男" or "女",
// dates as real days in any form roster/typed_date.h reads (an empty
// measurement date is `today`), the
// birth no later than the measurement, every measure a decimal number of 0
// or more (empty counts 0, as an empty box does; full-width digits read as
// the entry form reads them), the name valid UTF-8 without a control
// character (core/child_name.h). Extra columns are ignored.
ParsedChild parse_child(const CsvRecord& record, const ColumnMap& columns, const CivilDate& today,
                        bool raw_text = false);
// The same for a record seen where it lies.
ParsedChild parse_child(const RecordView& record, const ColumnMap& columns, const CivilDate& today,
                        bool raw_text = false);

// A child's details read from a roster's optional columns: the gestation as
// read_gestation reads it ("31+6", "31周6天", "31" for 31+0); each parent's
// height a number of cm; each in the range the records keep
// (records::detail_out_of_range, worded as there). An empty field is
// unknown. A field that reads otherwise gives `error` and names its field;
// nothing is then kept.
struct ParsedDetails {
    ChildDetails details;
    std::string error;
    std::optional<std::size_t> bad_field;
};
ParsedDetails parse_details(const CsvRecord& record, const DetailColumnMap& columns);

}  // namespace tovrenal::roster
