#pragma once
// One field of comma-separated text as spreadsheets read it: as it is, or
// in double quotes (quotes doubled) when it holds a separator, a quote or a
// line break.
//
// Spreadsheet programs take a cell that begins with "=", "+", "-", "@", a
// tab or a carriage return for a formula, and a crafted formula can open a
// link or start a program on the machine of whoever opens the file. A text
// that comes from a person (a child's name, a roster's cell) is therefore
// written with an apostrophe before it, inside quotes: spreadsheets show it
// as text and hide the apostrophe. Numbers are written as numbers.

#include <string>
#include <string_view>

namespace tovrenal {

// The field as it stands, quoted where needed.
void append_csv_field(std::string& out, std::string_view field);

// A text field for a spreadsheet: as append_csv_field, but a text a
// spreadsheet would run as a formula is guarded by a leading apostrophe.
void append_csv_text(std::string& out, std::string_view field);

// The same written at `at`, for a writer that made room once: at most
// 2 × size + 3 bytes. Returns the end of what was written.
char* put_csv_field(char* at, std::string_view field);
char* put_csv_text(char* at, std::string_view field);

// Whether a spreadsheet would take this text for a formula.
bool looks_like_formula(std::string_view text);

// A text read back from such a file: the guarding apostrophe dropped where
// append_csv_text would have added it, anything else as it stands.
std::string_view without_formula_guard(std::string_view text);

}  // namespace tovrenal
