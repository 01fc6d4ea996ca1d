#include "core/csv_text.h"

namespace tovrenal {

namespace {

// One pass over the bytes: find_first_of with a set of five searches the set
// once for every byte, which costs more than the rest of an output line.
bool needs_quotes(std::string_view field) {
    for (const char c : field)
        if (c == ',' || c == '"' || c == '\r' || c == '\n' || c == '\t') return true;
    return false;
}

// The field's bytes with every quote doubled, copied in runs between quotes.
void append_doubling_quotes(std::string& out, std::string_view field) {
    for (std::size_t from = 0;;) {
        const std::size_t quote = field.find('"', from);
        if (quote == std::string_view::npos) {
            out.append(field.substr(from));
            return;
        }
        out.append(field.substr(from, quote + 1 - from));
        out += '"';
        from = quote + 1;
    }
}

}  // namespace

void append_csv_field(std::string& out, std::string_view field) {
    if (!needs_quotes(field)) {
        out += field;
        return;
    }
    out += '"';
    append_doubling_quotes(out, field);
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
    append_doubling_quotes(out, field);
    out += '"';
}

std::string_view without_formula_guard(std::string_view text) {
    if (text.size() >= 2 && text.front() == '\'' && looks_like_formula(text.substr(1))) text.remove_prefix(1);
    return text;
}

}  // namespace tovrenal
