#pragma once
// Debian 12's emscripten (3.1.6) ships libc++ 13, which lacks three things
// of C++17/20 the core uses: std::bit_cast, and std::from_chars and
// std::to_chars for floating point. This header is forced into every source
// of the WebAssembly build (-include) and gives them with the meaning the
// standard defines, on top of musl's correctly rounded strtod and printf:
// - to_chars(first, last, value, fmt, precision) is printf's %.*e / %.*f /
//   %.*g in the C locale, as the standard says it is; to_chars(first, last,
//   value) the shortest form that reads back (the sheet reader's);
// - from_chars parses the longest prefix of the subject pattern (no leading
//   blank, no '+', no hex under fixed, scientific or general) and reads it
//   with strtod; out of range leaves the value untouched.
// The node tests prove the wasm run byte-identical to the native one.
// A later libc++ (_LIBCPP_VERSION >= 14000 has bit_cast; the floating
// charconv came in 17) makes this header step aside.

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

namespace std {

template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

namespace tovrenal_compat {

inline to_chars_result printf_chars(char* first, char* last, double value, chars_format fmt, int precision) {
    const char* format = fmt == chars_format::scientific ? "%.*e" : fmt == chars_format::fixed ? "%.*f" : "%.*g";
    char buffer[400];
    const int length = std::snprintf(buffer, sizeof buffer, format, precision, value);
    if (length < 0 || length >= static_cast<int>(sizeof buffer) || length > last - first)
        return {last, errc::value_too_large};
    std::memcpy(first, buffer, static_cast<size_t>(length));
    return {first + length, errc{}};
}

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

template <class Float>
from_chars_result read_float(const char* first, const char* last, Float& value, chars_format fmt) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // inf, infinity and nan, in any letter case.
    const auto word = [&](const char* w) {
        const size_t n = std::strlen(w);
        if (static_cast<size_t>(last - p) < n) return false;
        for (size_t i = 0; i < n; ++i)
            if ((p[i] | 0x20) != w[i]) return false;
        return true;
    };
    const char* end = nullptr;
    if (word("infinity")) end = p + 8;
    else if (word("inf")) end = p + 3;
    else if (word("nan")) end = p + 3;
    if (end == nullptr) {
        const char* digits_from = p;
        while (p != last && is_digit(*p)) ++p;
        bool any = p != digits_from;
        if (p != last && *p == '.') {
            const char* after_point = ++p;
            while (p != last && is_digit(*p)) ++p;
            any = any || p != after_point;
        }
        if (!any) return {first, errc::invalid_argument};
        end = p;
        if (fmt != chars_format::fixed && p != last && (*p == 'e' || *p == 'E')) {
            const char* q = p + 1;
            if (q != last && (*q == '+' || *q == '-')) ++q;
            const char* exponent_from = q;
            while (q != last && is_digit(*q)) ++q;
            if (q != exponent_from) end = q;
        }
        if (fmt == chars_format::scientific && end == p) return {first, errc::invalid_argument};
    }
    char buffer[512];
    const size_t n = static_cast<size_t>(end - first);
    if (n >= sizeof buffer) return {first, errc::invalid_argument};
    std::memcpy(buffer, first, n);
    buffer[n] = '\0';
    errno = 0;
    char* stop = nullptr;
    const Float v = std::is_same_v<Float, float> ? std::strtof(buffer, &stop) : std::strtod(buffer, &stop);
    // Overflow is out of range; so is underflow to zero or below the least
    // normal number, as strtod reports it with ERANGE.
    if (errno == ERANGE) return {end, errc::result_out_of_range};
    value = v;
    return {end, errc{}};
}

}  // namespace tovrenal_compat

inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt, int precision) {
    return tovrenal_compat::printf_chars(first, last, value, fmt, precision);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision) {
    return tovrenal_compat::printf_chars(first, last, value, fmt, precision);
}
// The shortest form that reads back as the same double: the fewest
// significant digits that round-trip (printf's %.*e, correctly rounded, gives
// them), written fixed or scientific as printf would, whichever is shorter,
// fixed on a tie; infinities and NaN as printf writes them.
inline to_chars_result to_chars(char* first, char* last, double value) {
    char sci[40];
    if (value != value || value - value != 0) return tovrenal_compat::printf_chars(first, last, value, chars_format::general, 6);
    int precision = 1;
    for (; precision < 17; ++precision) {
        std::snprintf(sci, sizeof sci, "%.*e", precision - 1, value);
        if (std::strtod(sci, nullptr) == value) break;
    }
    std::snprintf(sci, sizeof sci, "%.*e", precision - 1, value);
    const char* e = std::strchr(sci, 'e');
    const int exponent = std::atoi(e + 1);
    char fixed[400];
    size_t n = 0;
    if (sci[0] == '-') fixed[n++] = '-';
    char digits[20];
    size_t count = 0;
    for (const char* c = sci; c < e; ++c)
        if (*c >= '0' && *c <= '9') digits[count++] = *c;
    if (exponent < 0) {
        fixed[n++] = '0';
        fixed[n++] = '.';
        for (int i = 0; i < -exponent - 1; ++i) fixed[n++] = '0';
        for (size_t i = 0; i < count; ++i) fixed[n++] = digits[i];
    } else if (exponent >= static_cast<int>(count) - 1) {
        // A whole number is written with all its digits, as %.0f writes it.
        n = static_cast<size_t>(std::snprintf(fixed, sizeof fixed, "%.0f", value));
    } else {
        for (size_t i = 0; i < count || static_cast<int>(i) <= exponent; ++i) {
            if (static_cast<int>(i) == exponent + 1) fixed[n++] = '.';
            fixed[n++] = i < count ? digits[i] : '0';
        }
    }
    const size_t sci_length = std::strlen(sci);
    const char* text = n <= sci_length ? fixed : sci;
    const size_t length = n <= sci_length ? n : sci_length;
    if (length > static_cast<size_t>(last - first)) return {last, errc::value_too_large};
    std::memcpy(first, text, length);
    return {first + length, errc{}};
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    return tovrenal_compat::read_float(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    return tovrenal_compat::read_float(first, last, value, fmt);
}

}  // namespace std

#endif
