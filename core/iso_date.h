#pragma once
// Calendar dates as text, YYYY-MM-DD: how the records, the command-line
// tool and the report write a day, and how the tool reads one.

#include <optional>
#include <string>
#include <string_view>

#include "core/age.h"

namespace tovrenal {

// "2024-03-10". Years are written with four digits (the last four).
std::string iso_date(const CivilDate& date);

// The day a YYYY-MM-DD text names, blanks around it allowed; empty for any
// other text and for days no calendar has (2023-02-29, 2024-13-01).
std::optional<CivilDate> parse_iso_date(std::string_view text);

}  // namespace tovrenal
