#include "core/number_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace tovrenal {
namespace {

constexpr std::array<std::uint64_t, 7> kPowersOfTen{1, 10, 100, 1'000, 10'000, 100'000, 1'000'000};

// The common case, measurements and reference values from 1 to below 10^7,
// done in exact integer arithmetic: the magnitude is m * 2^e exactly, so
// m * 10^k / 2^-e with the remainder gives the correctly rounded 7-digit
// decimal (halves to even, as the general formatter rounds). Writes the
// digits and returns their length, or 0 when the value lies outside that
// range or rounds up to 10^7; the general formatter handles those.
std::size_t seven_digit_fixed(float magnitude, char* out) {
    if (!(magnitude >= 1.0F && magnitude < 1e7F)) return 0;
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
    if (n >= 10'000'000) return 0;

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

std::string number_text(Integer value) {
    std::array<char, 8> buffer{' '};
    const auto result = std::to_chars(buffer.data() + 1, buffer.data() + buffer.size(), value);
    // A negative value's "-" takes the sign position.
    return value >= 0 ? std::string(buffer.data(), result.ptr) : std::string(buffer.data() + 1, result.ptr);
}

std::string tenths_text(long tenths) {
    if (tenths <= -10000 || tenths >= 10000) return {};
    if (tenths == 0) return " 0";
    // At most 5 significant digits: the Single nearest to tenths / 10, written
    // to 7 significant digits, is tenths / 10 itself, trailing zeros dropped.
    std::array<char, 8> text{};
    std::size_t at = text.size();
    auto n = static_cast<unsigned>(tenths < 0 ? -tenths : tenths);
    const unsigned tenth = n % 10;
    n /= 10;
    if (tenth != 0) {
        text[--at] = static_cast<char>('0' + tenth);
        text[--at] = '.';
    }
    do {
        text[--at] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    text[--at] = tenths < 0 ? '-' : ' ';
    return {text.data() + at, text.size() - at};
}

std::string number_text(Single value) {
    // Most values on the grid are tenths (typed measures, the tables'
    // values): when the Single is the one nearest to a whole number of
    // tenths below 1000, that number's text is the same and far cheaper.
    if (value > -1000.0F && value < 1000.0F) {
        const double scaled = static_cast<double>(value) * 10;
        const auto tenths = static_cast<long>(scaled + (scaled >= 0 ? 0.5 : -0.5));
        if (static_cast<float>(static_cast<double>(tenths) / 10) == value) return tenths_text(tenths);
    }
    if (std::isnan(value)) return {};
    if (std::isinf(value)) return value > 0 ? " ∞" : "-∞";
    if (value == 0.0F) return " 0";  // also -0: "0 or more" gets the blank

    std::array<char, 32> buffer{};
    buffer[0] = value > 0 ? ' ' : '-';
    char* digits = buffer.data() + 1;
    std::size_t length = seven_digit_fixed(std::fabs(value), digits);
    if (length == 0) {
        // std::to_chars is locale-independent; general format with 7 digits
        // drops trailing zeros and switches to the exponent form outside
        // 1e-4 <= |v| < 1e7.
        const auto result = std::to_chars(digits, buffer.data() + buffer.size(), std::fabs(value),
                                          std::chars_format::general, 7);
        length = static_cast<std::size_t>(result.ptr - digits);
        for (std::size_t i = 0; i < length; ++i)
            if (digits[i] == 'e') digits[i] = 'E';
    }
    return {buffer.data(), length + 1};
}

}  // namespace tovrenal
