// Number text against the general 7-digit formatter for any float.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/number_text.h"

// Reads the first four bytes as a float and skips infinities, NaN and both zeros, then requires
// number_text to equal to_chars' 7-digit general text of the magnitude, led by a space or a minus,
// with 'e' written 'E': 1e-10F gives " 1E-10".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(float)) return 0;
    float value = 0;
    std::memcpy(&value, data, sizeof value);
    if (!std::isfinite(value) || value == 0) return 0;
    std::array<char, 32> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::general, 7);
    std::string expected(value > 0 ? " " : "-");
    for (const char* p = buffer.data(); p != result.ptr; ++p) expected += *p == 'e' ? 'E' : *p;
    if (tovrenal::number_text(value) != expected) __builtin_trap();
    return 0;
}
