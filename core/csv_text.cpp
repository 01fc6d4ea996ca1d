#include "core/csv_text.h"

namespace tovrenal {

void append_csv_field(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n\t") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

bool looks_like_formula(std::string_view text) {
    if (text.empty()) return false;
    switch (text.front()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            return true;
        default:
            return false;
    }
}

void append_csv_text(std::string& out, std::string_view field) {
    if (!looks_like_formula(field)) {
        append_csv_field(out, field);
        return;
    }
    // Always quoted: some spreadsheet programs keep the apostrophe of an
    // unquoted field as part of the text.
    out += "\"'";
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::string_view without_formula_guard(std::string_view text) {
    if (text.size() >= 2 && text.front() == '\'' && looks_like_formula(text.substr(1))) text.remove_prefix(1);
    return text;
}

}  // namespace tovrenal
