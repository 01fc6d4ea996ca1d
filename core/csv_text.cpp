#include "core/csv_text.h"

#include <array>
#include <cstring>

namespace tovrenal {

namespace {

// One pass over the bytes, one lookup a byte: find_first_of with a set of
// five searches the set once for every byte, which costs more than the rest
// of an output line.
constexpr std::array<bool, 256> kNeedsQuotes = [] {
    std::array<bool, 256> needs{};
    for (const char c : {',', '"', '\r', '\n', '\t'}) needs[static_cast<unsigned char>(c)] = true;
    return needs;
}();

bool needs_quotes(std::string_view field) {
    for (const char c : field)
        if (kNeedsQuotes[static_cast<unsigned char>(c)]) return true;
    return false;
}

// The field's bytes with every quote doubled.
char* put_doubling_quotes(char* at, std::string_view field) {
    for (const char c : field) {
        *at++ = c;
        if (c == '"') *at++ = '"';
    }
    return at;
}

char* put_plain(char* at, std::string_view field) {
    if (field.empty()) return at;  // an empty view may hold no pointer at all
    std::memcpy(at, field.data(), field.size());
    return at + field.size();
}

// Room for the field at its longest, written and cut back to what it took.
template <char* (*Put)(char*, std::string_view)>
void append_by(std::string& out, std::string_view field) {
    const std::size_t from = out.size();
    out.resize(from + 2 * field.size() + 3);
    out.resize(static_cast<std::size_t>(Put(out.data() + from, field) - out.data()));
}

}  // namespace

char* put_csv_field(char* at, std::string_view field) {
    if (field.empty()) return at;  // most notes of a line
    if (!needs_quotes(field)) return put_plain(at, field);
    *at++ = '"';
    at = put_doubling_quotes(at, field);
    *at++ = '"';
    return at;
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

char* put_csv_text(char* at, std::string_view field) {
    if (field.empty()) return at;
    if (!looks_like_formula(field)) return put_csv_field(at, field);
    // Always quoted: some spreadsheet programs keep the apostrophe of an
    // unquoted field as part of the text.
    *at++ = '"';
    *at++ = '\'';
    at = put_doubling_quotes(at, field);
    *at++ = '"';
    return at;
}

void append_csv_field(std::string& out, std::string_view field) {
    if (!needs_quotes(field)) {
        out += field;
        return;
    }
    append_by<put_csv_field>(out, field);
}

void append_csv_text(std::string& out, std::string_view field) {
    if (!looks_like_formula(field) && !needs_quotes(field)) {
        out += field;
        return;
    }
    append_by<put_csv_text>(out, field);
}

std::string_view without_formula_guard(std::string_view text) {
    if (text.size() >= 2 && text.front() == '\'' && looks_like_formula(text.substr(1))) text.remove_prefix(1);
    return text;
}

}  // namespace tovrenal
