#include "core/number_text.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tovrenal {

std::string number_text(Integer value) {
    std::string text = value >= 0 ? " " : "";
    text += std::to_string(value);
    return text;
}

std::string number_text(Single value) {
    if (std::isnan(value)) return {};
    if (std::isinf(value)) return value > 0 ? " ∞" : "-∞";
    if (value == 0.0F) return " 0";  // also -0: "0 or more" gets the blank

    // std::to_chars is locale-independent; general format with 7 digits
    // already drops trailing zeros and picks the exponent form outside
    // 1e-4 <= |v| < 1e7.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 7);
    std::string digits(buffer.data(), result.ptr);
    for (char& c : digits)
        if (c == 'e') c = 'E';
    return value > 0 ? " " + digits : digits;
}

}  // namespace tovrenal
