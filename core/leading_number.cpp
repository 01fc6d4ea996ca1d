#include "core/leading_number.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace tovrenal {
namespace {

bool ignorable(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// Walks the text while skipping the ignorable characters, so the grammar
// below never sees them.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) { skip(); }
    [[nodiscard]] char peek() const { return at_end() ? '\0' : text_[pos_]; }
    [[nodiscard]] bool at_end() const { return pos_ >= text_.size(); }
    void advance() {
        ++pos_;
        skip();
    }

private:
    void skip() {
        while (pos_ < text_.size() && ignorable(text_[pos_])) ++pos_;
    }
    std::string_view text_;
    std::size_t pos_ = 0;
};

// from_chars leaves the value alone when the decimal lies beyond what a
// double can hold; decide by the decimal's order of magnitude whether it ran
// past the largest double (infinity) or below the least (zero).
double out_of_range_value(const std::string& number) {
    const auto e = number.find('e');
    const std::string_view mantissa = std::string_view(number).substr(0, e);
    const auto point = std::min(mantissa.find('.'), mantissa.size());
    const auto first = mantissa.find_first_of("123456789");  // never npos: zero is in range
    long long order = first < point ? static_cast<long long>(point - first)
                                    : -static_cast<long long>(first - point - 1);
    if (e != std::string::npos) {
        long long exponent = 0;
        bool minus = false;
        for (char c : std::string_view(number).substr(e + 1)) {
            if (c == '-') minus = true;
            else if (digit(c) && exponent < 1'000'000'000) exponent = exponent * 10 + (c - '0');
        }
        order += minus ? -exponent : exponent;
    }
    return order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

double parse_leading_number(std::string_view text) {
    Cursor cursor(text);
    std::string number;  // canonical form handed to from_chars
    bool negative = false;
    if (cursor.peek() == '+' || cursor.peek() == '-') {
        negative = cursor.peek() == '-';
        cursor.advance();
    }
    bool seen_digit = false;
    bool seen_point = false;
    while (digit(cursor.peek()) || (cursor.peek() == '.' && !seen_point)) {
        if (cursor.peek() == '.') {
            seen_point = true;
            number += '.';
        } else {
            seen_digit = true;
            number += cursor.peek();
        }
        cursor.advance();
    }
    if (!seen_digit) return 0.0;

    const char marker = cursor.peek();
    if (marker == 'E' || marker == 'e' || marker == 'D' || marker == 'd') {
        // The exponent counts only with at least one digit; "1E" and "1E+" stay 1.
        std::string exponent = "e";
        cursor.advance();
        if (cursor.peek() == '+' || cursor.peek() == '-') {
            exponent += cursor.peek();
            cursor.advance();
        }
        bool exponent_digit = false;
        while (digit(cursor.peek())) {
            exponent_digit = true;
            exponent += cursor.peek();
            cursor.advance();
        }
        if (exponent_digit) number += exponent;
    }

    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) value = out_of_range_value(number);
    return negative ? -value : value;
}

}  // namespace tovrenal
