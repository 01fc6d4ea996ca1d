#pragma once
// A text as a JSON string: quoted, with the quote, the backslash and every
// control character escaped; UTF-8 passes as it stands. One writer for the
// tool's JSON Lines and the page's answers.

#include <string>
#include <string_view>

namespace tovrenal {

void append_json_string(std::string& out, std::string_view text);

}  // namespace tovrenal
