#pragma once
// Whether a text from a file is UTF-8 at all, before it is shown, compared
// or kept: rosters, spreadsheets and records files from elsewhere alike.

#include <string_view>

namespace tovrenal {

// Whether `s` is well-formed UTF-8 (no overlong forms, no surrogates).
bool valid_utf8(std::string_view s);

}  // namespace tovrenal
