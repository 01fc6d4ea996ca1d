#include "core/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tovrenal {
namespace {

constexpr std::array<std::uint64_t, 7> kPowersOfTen{1, 10, 100, 1'000, 10'000, 100'000, 1'000'000};

// A magnitude as the 7 significant digits number_text writes: the digits as
// a whole number and how many of them are decimals.
struct SevenDigits {
    std::uint64_t n = 0;   // below 10^7
    int integer_digits = 0;  // 1 .. 7
};

// The common case, measurements and reference values from 1 to below 10^7,
// done in exact integer arithmetic: the magnitude is m * 2^e exactly, so
// m * 10^k / 2^-e with the remainder gives the correctly rounded 7-digit
// decimal (halves to even, as the general formatter rounds). Empty when the
// value lies outside that range or rounds up to 10^7; the general formatter
// handles those.
std::optional<SevenDigits> seven_digits(float magnitude) {
    if (!(magnitude >= 1.0F && magnitude < 1e7F)) return std::nullopt;
    int integer_digits = 1;
    for (float bound = 10.0F; magnitude >= bound && integer_digits < 7; bound *= 10.0F) ++integer_digits;
    const int k = 7 - integer_digits;

    // A normal float: magnitude = (2^23 + stored fraction) * 2^(biased exponent - 150).
    const auto bits = std::bit_cast<std::uint32_t>(magnitude);
    const std::uint64_t mantissa = (bits & 0x7FFFFFU) | 0x800000U;
    const int shift = 150 - static_cast<int>(bits >> 23);  // 1 <= magnitude < 2^24: 0 <= shift <= 23
    const std::uint64_t scaled = mantissa * kPowersOfTen[static_cast<std::size_t>(k)];
    std::uint64_t n = scaled >> shift;
    if (shift > 0) {
        const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (remainder > half || (remainder == half && (n & 1U) != 0)) ++n;
    }
    if (n >= 10'000'000) return std::nullopt;
    return SevenDigits{n, integer_digits};
}

// Those digits written, trailing decimal zeros dropped; their length, or 0
// outside seven_digits' range.
std::size_t seven_digit_fixed(float magnitude, char* out) {
    const auto seven = seven_digits(magnitude);
    if (!seven) return 0;
    std::uint64_t n = seven->n;
    const int integer_digits = seven->integer_digits;
    std::array<char, 7> digits{};
    for (int i = 6; i >= 0; --i) {
        digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    std::size_t length = 0;
    for (int i = 0; i < integer_digits; ++i) out[length++] = digits[static_cast<std::size_t>(i)];
    int last = 6;
    while (last >= integer_digits && digits[static_cast<std::size_t>(last)] == '0') --last;
    if (last >= integer_digits) {
        out[length++] = '.';
        for (int i = integer_digits; i <= last; ++i) out[length++] = digits[static_cast<std::size_t>(i)];
    }
    return length;
}

}  // namespace

namespace {

constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// tenths_text's characters, for |tenths| < 10^4 (the caller checks).
char* put_tenths(char* at, long tenths, bool sign_blank) {
    if (tenths < 0) {
        *at++ = '-';
    } else if (sign_blank) {
        *at++ = ' ';
    }
    if (tenths == 0) {
        *at++ = '0';
        return at;
    }
    // At most 5 significant digits: the Single nearest to tenths / 10, written
    // to 7 significant digits, is tenths / 10 itself, trailing zeros dropped.
    const auto n = static_cast<unsigned>(tenths < 0 ? -tenths : tenths);
    const unsigned whole = n / 10;
    const unsigned tenth = n % 10;
    // Two digits at a time from a table of "00" .. "99".
    if (whole >= 100) {
        *at++ = static_cast<char>('0' + whole / 100);  // whole < 1000
        at = std::copy_n(&kDigitPairs[2 * (whole % 100)], 2, at);
    } else if (whole >= 10) {
        at = std::copy_n(&kDigitPairs[2 * whole], 2, at);
    } else {
        *at++ = static_cast<char>('0' + whole);
    }
    if (tenth != 0) {
        *at++ = '.';
        *at++ = static_cast<char>('0' + tenth);
    }
    return at;
}

}  // namespace

char* put_number_text(char* at, Integer value, bool sign_blank) {
    if (value >= 0 && sign_blank) *at++ = ' ';
    // A negative value's "-" takes the sign position.
    return std::to_chars(at, at + kNumberTextRoom - 1, value).ptr;
}

namespace {

// Every Single but the tenths below 1000: kept out of line, so the common
// case pays for no buffer and no saved registers.
[[gnu::noinline]] char* put_any_single(char* at, Single value, bool sign_blank) {
    if (std::isnan(value)) return at;
    const char* sign = value > 0 || value == 0.0F ? (sign_blank ? " " : "") : "-";  // -0 is "0 or more"
    while (*sign != '\0') *at++ = *sign++;
    if (std::isinf(value)) {
        constexpr std::string_view kInfinity = "∞";
        return std::copy(kInfinity.begin(), kInfinity.end(), at);
    }
    if (value == 0.0F) {
        *at++ = '0';
        return at;
    }
    const std::size_t length = seven_digit_fixed(std::fabs(value), at);
    if (length != 0) return at + length;
    // std::to_chars is locale-independent; general format with 7 digits
    // drops trailing zeros and switches to the exponent form outside
    // 1e-4 <= |v| < 1e7.
    char* const end = std::to_chars(at, at + kNumberTextRoom - 1, std::fabs(value), std::chars_format::general, 7).ptr;
    std::replace(at, end, 'e', 'E');
    return end;
}

}  // namespace

char* put_number_text(char* at, Single value, bool sign_blank) {
    // Most values on the grid are tenths (typed measures, the tables'
    // values): when the Single is the one nearest to a whole number of
    // tenths below 1000, that number's text is the same and far cheaper.
    if (value > -1000.0F && value < 1000.0F) {
        const double scaled = static_cast<double>(value) * 10;
        const auto tenths = static_cast<long>(scaled + (scaled >= 0 ? 0.5 : -0.5));
        // tenths * 0.1 rounds to the same Single as tenths / 10 for every
        // |tenths| < 10^4 (the test of every tenth holds it), without a division.
        if (static_cast<float>(static_cast<double>(tenths) * 0.1) == value) return put_tenths(at, tenths, sign_blank);
    }
    return put_any_single(at, value, sign_blank);
}

double shown_value(Single value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    // The common case: the Single nearest to a whole number of tenths.
    if (value > -1000.0F && value < 1000.0F) {
        const double scaled = static_cast<double>(value) * 10;
        const auto tenths = static_cast<long>(scaled + (scaled >= 0 ? 0.5 : -0.5));
        if (static_cast<float>(static_cast<double>(tenths) * 0.1) == value) return static_cast<double>(tenths) / 10;
    }
    // Seven digits and a power of ten are both exact doubles, so their one
    // division is correctly rounded: the very double a parser gives for the
    // text, without writing and reading it (a run does this for every
    // measure typed with more than one decimal).
    if (const auto seven = seven_digits(std::fabs(value))) {
        const double magnitude = static_cast<double>(seven->n) /
                                 static_cast<double>(kPowersOfTen[static_cast<std::size_t>(7 - seven->integer_digits)]);
        return value < 0 ? -magnitude : magnitude;
    }
    char text[kNumberTextRoom];
    char* const end = put_any_single(text, value, false);
    // "∞" cannot come here; "1.5E-05" reads as the exponent form it is.
    std::replace(text, end, 'E', 'e');
    double parsed = 0;
    std::from_chars(text, end, parsed);
    return parsed;
}

std::optional<ShownDecimal> shown_decimal(Single value) {
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0.0F) return ShownDecimal{0, 0};
    if (value > -1000.0F && value < 1000.0F) {
        const double scaled = static_cast<double>(value) * 10;
        const auto tenths = static_cast<long>(scaled + (scaled >= 0 ? 0.5 : -0.5));
        if (static_cast<float>(static_cast<double>(tenths) * 0.1) == value) return ShownDecimal{tenths, -1};
    }
    const float magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4F && magnitude < 1e7F)) return std::nullopt;
    // Seven significant digits, by the exact integer arithmetic of
    // seven_digit_fixed (halves to even, as the text's formatters round):
    // the magnitude times 10^k lies in [10^6, 10^7).
    int k = 6;
    if (magnitude >= 1.0F) {
        for (float bound = 10.0F; magnitude >= bound && k > 0; bound *= 10.0F) --k;
    } else {
        for (float bound = 1.0F; magnitude < bound / 10.0F; bound /= 10.0F) ++k;
        ++k;
    }
    // A normal float: magnitude = (2^23 + stored fraction) * 2^(biased exponent - 150);
    // from 10^-4 up, 0 <= shift <= 37 and the product stays below 2^64.
    const auto bits = std::bit_cast<std::uint32_t>(magnitude);
    const std::uint64_t mantissa = (bits & 0x7FFFFFU) | 0x800000U;
    const int shift = 150 - static_cast<int>(bits >> 23);
    std::uint64_t power = 1;
    for (int i = 0; i < k; ++i) power *= 10;
    const std::uint64_t scaled = mantissa * power;
    std::uint64_t n = shift > 0 ? scaled >> shift : scaled << -shift;
    if (shift > 0) {
        const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (remainder > half || (remainder == half && (n & 1U) != 0)) ++n;
    }
    // Rounded up to 10^7 at 10^7 itself the text takes the exponent form.
    if (n >= 10'000'000 && k == 0) return std::nullopt;
    const auto digits = static_cast<std::int64_t>(n);
    return ShownDecimal{value < 0 ? -digits : digits, -k};
}

std::string number_text(Integer value) {
    char text[kNumberTextRoom];
    return {text, put_number_text(text, value)};
}

std::string tenths_text(long tenths) {
    if (tenths <= -10000 || tenths >= 10000) return {};
    char text[kNumberTextRoom];
    return {text, put_tenths(text, tenths, true)};
}

std::string number_text(Single value) {
    char text[kNumberTextRoom];
    return {text, put_number_text(text, value)};
}

}  // namespace tovrenal
