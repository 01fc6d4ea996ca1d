#pragma once
// A small writer of JSON text for the page's answers: values appended in
// order, commas placed by the writer. The page parses what it writes with
// JSON.parse; nothing here reads JSON.

#include <string>
#include <string_view>
#include <vector>

namespace tovrenal::web {

class JsonWriter {
public:
    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    // An object member's name; the value written next belongs to it.
    JsonWriter& key(std::string_view name);
    void string(std::string_view text);  // UTF-8 as it stands; control characters escaped
    void number(double value);           // to 12 significant digits; null when not finite
    void integer(long value);
    void boolean(bool value);
    void null();

    [[nodiscard]] const std::string& text() const { return out_; }

private:
    void separate();
    std::string out_;
    // For each open object or array: whether a value was written in it yet.
    std::vector<bool> has_value_;
    bool after_key_ = false;
};

}  // namespace tovrenal::web
