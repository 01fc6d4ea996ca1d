/*
 * Checks the text the grid shows for numbers. number_text and put_number_text write a Single to
 * seven significant digits behind a sign position (a blank or a minus), switching to an E exponent
 * outside plain range, and write Integers likewise. shown_value gives back, as a double, the
 * decimal so written, and tenths_text writes a count of tenths. Each is held to std::to_chars's
 * general seven-digit form across a sweep of the floats and for every tenth below a thousand, and
 * each is run under a comma locale.
 */
#include "core/number_text.h"

#include <gtest/gtest.h>

#include "case_name.h"

#include "comma_locale.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/leading_number.h"

namespace tovrenal {
namespace {

struct SingleCase {
    float value;
    const char* text;
};

void PrintTo(const SingleCase& c, std::ostream* os) { *os << c.value; }

class SingleText : public testing::TestWithParam<SingleCase> {};

// The text without its sign blank, as the pointer form writes it for a field.
std::string without_blank(const std::string& text) { return text.starts_with(' ') ? text.substr(1) : text; }

// The pointer form writes into a caller's buffer of kNumberTextRoom characters; with false as its
// last argument it leaves out the sign blank but keeps a minus.
TEST_P(SingleText, SevenSignificantDigitsWithSignPosition) {
    EXPECT_EQ(number_text(GetParam().value), GetParam().text);
    char room[kNumberTextRoom];
    EXPECT_EQ(std::string(room, put_number_text(room, GetParam().value)), GetParam().text);
    EXPECT_EQ(std::string(room, put_number_text(room, GetParam().value, false)), without_blank(GetParam().text));
}

// Negative zero prints as positive zero, the infinities as ∞ after the sign position, and NaN as
// an empty text; from eight digits, as 12345678, the exponent form takes over.
INSTANTIATE_TEST_SUITE_P(
    Cases, SingleText,
    testing::Values(SingleCase{29.3F, " 29.3"}, SingleCase{50.0F, " 50"}, SingleCase{12.25F, " 12.25"},
                    SingleCase{0.0F, " 0"}, SingleCase{-0.0F, " 0"}, SingleCase{-2.5F, "-2.5"},
                    SingleCase{131.4F, " 131.4"}, SingleCase{2021.0F, " 2021"}, SingleCase{1234567.0F, " 1234567"},
                    SingleCase{12345678.0F, " 1.234568E+07"}, SingleCase{1e7F, " 1E+07"},
                    SingleCase{0.5F, " 0.5"}, SingleCase{-0.25F, "-0.25"}, SingleCase{0.1F, " 0.1"},
                    SingleCase{0.0001F, " 0.0001"}, SingleCase{1.5e-5F, " 1.5E-05"},
                    SingleCase{std::numeric_limits<float>::infinity(), " ∞"},
                    SingleCase{-std::numeric_limits<float>::infinity(), "-∞"},
                    SingleCase{std::numeric_limits<float>::quiet_NaN(), ""}), ::tovrenal::testing_support::CaseName{});

// Integers need no rounding: the sign position, then every digit, down to -32768.
TEST(IntegerText, SignPositionThenDigits) {
    EXPECT_EQ(number_text(Integer{3}), " 3");
    EXPECT_EQ(number_text(Integer{0}), " 0");
    EXPECT_EQ(number_text(Integer{-1}), "-1");
    EXPECT_EQ(number_text(Integer{-32768}), "-32768");
    char room[kNumberTextRoom];
    EXPECT_EQ(std::string(room, put_number_text(room, Integer{32767}, false)), "32767");
    EXPECT_EQ(std::string(room, put_number_text(room, Integer{-5}, false)), "-5");
}

TEST(SingleText, IndependentOfTheLocale) {
    TOVRENAL_IN_COMMA_LOCALE();
    EXPECT_EQ(number_text(12.25F), " 12.25");
    EXPECT_EQ(number_text(1.5e-5F), " 1.5E-05");
}

// Each value is the Single nearest a short decimal, so its seven-digit text, read back and
// narrowed, lands on the same Single.
TEST(SingleText, ReadsBackThroughTheParse) {
    for (const float value : {1.5e7F, 1.5e-5F, 0.1F, -3.25e20F})
        EXPECT_EQ(static_cast<float>(parse_leading_number(number_text(value))), value) << value;
}

// The decimal shown, not the Single's binary value: 57.4F is 57.40000153,
// 12.7F is 12.69999981; a comparison with a printed 12.7 must see equality.
TEST(ShownValue, IsTheDecimalTheGridShows) {
    // The comma locale checks that shown_value does not depend on the locale's decimal point.
    TOVRENAL_IN_COMMA_LOCALE();
    const struct {
        float value;
        double shown;
    } cases[] = {{57.4F, 57.4}, {12.7F, 12.7}, {-2.5F, -2.5}, {0.0F, 0.0}, {12.35F, 12.35},
                 {1234.567F, 1234.567}, {1.5e-5F, 1.5e-5}, {1.5e7F, 1.5e7}, {999.9F, 999.9}};
    for (const auto& c : cases) EXPECT_EQ(shown_value(c.value), c.shown) << c.value;
    EXPECT_TRUE(std::isnan(shown_value(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(shown_value(std::numeric_limits<float>::infinity()), std::numeric_limits<double>::infinity());
    // Every tenth below 1000 and a sweep of other floats agree with reading
    // the text back.
    for (long tenths = -9999; tenths <= 9999; ++tenths) {
        // Dividing in double and then narrowing gives the Single nearest each tenth; shown_value
        // must return the tenth itself, not that Single widened.
        const float value = static_cast<float>(static_cast<double>(tenths) / 10);
        ASSERT_EQ(shown_value(value), static_cast<double>(tenths) / 10) << tenths;
    }
    // Each step multiplies by 1.0001 and then moves one Single further, about 306,000 values of
    // each sign between 1e-6 and 2e7.
    for (float value = 1e-6F; value < 2e7F; value = std::nextafter(value * 1.0001F, 1e9F)) {
        for (const float signed_value : {value, -value}) {
            const std::string text = number_text(signed_value);
            double read = 0;
            // from_chars accepts a leading minus but not a blank, so a positive text is read from
            // its second character.
            std::from_chars(text.data() + (signed_value < 0 ? 0 : 1), text.data() + text.size(), read);
            ASSERT_EQ(shown_value(signed_value), read) << signed_value;
        }
    }
}

}  // namespace
}  // namespace tovrenal

namespace tovrenal {
namespace {

// The general formatter, as the reference the fast path must agree with.
std::string reference_text(float value) {
    // Formats the magnitude to seven significant digits in general form, then upper-cases the
    // exponent letter.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                      std::chars_format::general, 7);
    std::string digits(buffer.data(), result.ptr);
    for (char& c : digits)
        if (c == 'e') c = 'E';
    // Any value not above zero gets a minus, so only nonzero values are passed here: the loops
    // below start at 0.5 and at one tenth.
    return (value > 0 ? " " : "-") + digits;
}

TEST(SingleText, AgreesWithTheGeneralFormatterAcrossTheFloats) {
    // Every 61st float from 0.5 to 2^25, and every one-decimal value a
    // measurement or a reference can hold.
    for (std::uint32_t bits = 0x3F000000U; bits < 0x4C000000U; bits += 61) {
        float value = 0;
        // Positive floats order as their bit patterns do, so stepping the pattern by 61 walks
        // upward through about 3.6 million values.
        std::memcpy(&value, &bits, sizeof value);
        ASSERT_EQ(number_text(value), reference_text(value)) << value;
        ASSERT_EQ(number_text(-value), reference_text(-value)) << -value;
    }
    // Float division of the exact counts gives the Single nearest each tenth from 0.1 to 9999.9.
    for (int tenths = 1; tenths < 100000; ++tenths) {
        const float value = static_cast<float>(tenths) / 10.0F;
        ASSERT_EQ(number_text(value), reference_text(value)) << value;
    }
}

// Seven-digit ties round to the even last digit: 1234566.5 becomes 1234566 and 1234567.5 becomes
// 1234568.
TEST(SingleText, SevenDigitTiesGoToTheEvenNeighbour) {
    EXPECT_EQ(number_text(1234566.5F), " 1234566");
    EXPECT_EQ(number_text(1234567.5F), " 1234568");
    // 9999999.5F is stored as 10000000, since Singles between 2^23 and 2^24 are one apart, so it
    // prints in exponent form.
    EXPECT_EQ(number_text(9999999.5F), " 1E+07");
    EXPECT_EQ(number_text(9999999.0F), " 9999999");
    EXPECT_EQ(number_text(1.0F), " 1");
    EXPECT_EQ(number_text(-1.5F), "-1.5");
}

}  // namespace

// Every value to one decimal the shortcut takes (the Single nearest to each
// tenth below a thousand), against the general 7-digit formatter.
TEST(TenthsText, WritesWhatTheGeneralFormatterWritesForEveryTenthBelowAThousandAndBeside) {
    // Unlike reference_text, this leaves to_chars's lower-case e in place, so it matches
    // number_text only where no exponent is written.
    const auto general = [](float v) {
        std::array<char, 32> buffer{};
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(v),
                                       std::chars_format::general, 7).ptr;
        return (v < 0 ? std::string("-") : std::string(" ")) + std::string(buffer.data(), end);
    };
    for (long tenths = -9999; tenths <= 9999; ++tenths) {
        const float v = static_cast<float>(static_cast<double>(tenths) / 10);
        const std::string expected = tenths == 0 ? " 0" : general(v);
        // tenths_text takes the count itself: 853 must write " 85.3", the same text as the Single
        // nearest 85.3.
        ASSERT_EQ(tenths_text(tenths), expected) << tenths;
        ASSERT_EQ(number_text(v), expected) << tenths;
        char room[kNumberTextRoom];
        ASSERT_EQ(std::string(room, put_number_text(room, v, false)), without_blank(expected)) << tenths;
        // The Singles beside a tenth are no tenths: the shortcut must not take them.
        for (const float beside : {std::nextafter(v, -2000.0F), std::nextafter(v, 2000.0F)})
            if (tenths != 0) {
                // Zero is skipped because its neighbours are the smallest subnormals, which print
                // in exponent form, and this lambda would write that with a lower-case e.
                ASSERT_EQ(number_text(beside), general(beside)) << tenths;
            }
    }
    // Ten thousand tenths is 1000.0, one past the shortcut's range, so nothing is written,
    // whatever the sign.
    EXPECT_EQ(tenths_text(10000), "");
    EXPECT_EQ(tenths_text(-10000), "");
}

}  // namespace tovrenal
