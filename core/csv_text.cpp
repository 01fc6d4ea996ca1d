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

}  // namespace tovrenal
