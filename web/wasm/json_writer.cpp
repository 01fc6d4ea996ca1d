/*
 * Appends JSON text to out_ as calls arrive and places the commas itself. has_value_ holds one
 * flag per open object or array, and after_key_ lets the value after a key skip the comma. Calls
 * must nest, and each end must match a begin.
 */
#include "json_writer.h"

#include <cmath>
#include <cstdio>

#include "core/json_text.h"

namespace tovrenal::web {

// In [1,2], the 1 finds its array's flag false and only sets it, while the 2 finds it true and
// gets a comma. The value right after a key gets no comma, because the key already took that
// place.
void JsonWriter::separate() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (!has_value_.empty()) {
        if (has_value_.back()) out_ += ',';
        has_value_.back() = true;
    }
}

void JsonWriter::begin_object() {
    separate();
    out_ += '{';
    has_value_.push_back(false);
}

void JsonWriter::end_object() {
    out_ += '}';
    has_value_.pop_back();
}

void JsonWriter::begin_array() {
    separate();
    out_ += '[';
    has_value_.push_back(false);
}

void JsonWriter::end_array() {
    out_ += ']';
    has_value_.pop_back();
}

JsonWriter& JsonWriter::key(std::string_view name) {
    // The name goes through string(), so it gets the comma placement; after_key_ then spares the
    // value that follows.
    string(name);
    out_ += ':';
    after_key_ = true;
    return *this;
}

void JsonWriter::string(std::string_view text) {
    separate();
    append_json_string(out_, text);
}

void JsonWriter::number(double value) {
    // JSON has no NaN or Infinity, so such values are written as null.
    if (!std::isfinite(value)) {
        null();
        return;
    }
    separate();
    // Twelve digits: far past what a chart is drawn to, short enough to
    // keep a chart's hundreds of points small.
    char buffer[32];
    // %.12g drops the binary noise, so 0.1 + 0.2 is written as 0.3.
    const int length = std::snprintf(buffer, sizeof buffer, "%.12g", value);
    out_.append(buffer, static_cast<std::size_t>(length));
}

void JsonWriter::integer(long value) {
    separate();
    out_ += std::to_string(value);
}

void JsonWriter::boolean(bool value) {
    separate();
    out_ += value ? "true" : "false";
}

void JsonWriter::null() {
    separate();
    out_ += "null";
}

}  // namespace tovrenal::web
