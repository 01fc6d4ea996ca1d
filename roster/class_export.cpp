/*
 * Writes a class as CSV text. It starts with a byte-order mark and a heading row from
 * column_heading, then gives each child one row from cell_text over the same columns, with every
 * field passed through append_csv_text and every row ending in CRLF.
 */
#include "roster/class_export.h"

#include "core/csv_text.h"
#include "roster/class_columns.h"

namespace tovrenal::roster {

std::string class_csv(const ClassRoll& roll) {
    std::string out = "\xEF\xBB\xBF";
    const std::vector<ClassColumn> columns = file_columns(roll);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) out += ',';
        append_csv_text(out, column_heading(columns[c]));
    }
    out += "\r\n";
    for (const ClassChild& child : roll.children) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0) out += ',';
            append_csv_text(out, cell_text(child, columns[c]));
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace tovrenal::roster
