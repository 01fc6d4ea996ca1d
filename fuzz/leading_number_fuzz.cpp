// The leading-number parse against a plain model of the same grammar:
// the same text must give the same double, bit for bit.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/leading_number.h"

namespace {

// The grammar written out the long way: drop blanks, tabs and line feeds,
// then read sign, digits with one point, and an exponent with at least one
// digit; hand the canonical decimal to the C library in the "C" locale.
double model(std::string_view text) {
    std::string s;
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\n') s += c;
    std::size_t i = 0;
    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
    bool digits = false;
    bool point = false;
    while (i < s.size()) {
        if (s[i] >= '0' && s[i] <= '9') {
            digits = true;
            number += s[i++];
        } else if (s[i] == '.' && !point) {
            point = true;
            number += s[i++];
        } else {
            break;
        }
    }
    if (!digits) return 0.0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
        bool exponent_digits = false;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            exponent_digits = true;
            exponent += s[j++];
        }
        if (exponent_digits) number += exponent;
    }
    errno = 0;
    return std::strtod(number.c_str(), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double ours = tovrenal::parse_leading_number(text);
    const double theirs = model(text);
    if (std::memcmp(&ours, &theirs, sizeof ours) != 0 && !(ours == 0 && theirs == 0)) __builtin_trap();
    return 0;
}
