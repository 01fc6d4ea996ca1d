#pragma once
// One field of comma-separated text as spreadsheets read it: as it is, or
// in double quotes (quotes doubled) when it holds a separator, a quote or a
// line break.

#include <string>
#include <string_view>

namespace tovrenal {

void append_csv_field(std::string& out, std::string_view field);

}  // namespace tovrenal
