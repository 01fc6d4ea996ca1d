// The one rounding of every figure the program works out: to the decimals
// shown, halves away from zero, from the exact value; and the decimals of a
// typed measure that exact values are worked from.
#include "core/rounded_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/number_text.h"

namespace tovrenal {
namespace {

std::string shown(const std::optional<RoundedFigure>& f) { return f ? figure_text(*f) : std::string("(none)"); }

// A double is taken as the exact value it holds: 15.25, -1.125 and 0.125 are
// exact halves and go away from zero; 2.675 is held as 2.67499999999999982236431605997495353221893310546875.
TEST(RoundFigure, HalvesAwayFromZeroOnTheValueHeld) {
    const struct {
        double exact;
        int decimals;
        const char* text;
    } cases[] = {{15.25, 1, "15.3"},  {-15.25, 1, "-15.3"}, {21.25, 1, "21.3"},  {-1.125, 2, "-1.13"},
                 {0.125, 2, "0.13"},   {2.675, 2, "2.67"},    {-0.004, 2, "0.00"}, {-0.005, 2, "-0.01"},
                 {99.95, 1, "100.0"},  {0.5, 0, "1"},         {-2.5, 0, "-3"},     {1e-30, 2, "0.00"},
                 {123456789.5, 0, "123456790"}, {0.0, 2, "0.00"}, {-0.0, 1, "0.0"}};
    for (const auto& c : cases) EXPECT_EQ(shown(round_figure(c.exact, c.decimals)), c.text) << c.exact;
    // Past any figure: nothing, rather than digits made up.
    for (const double past : {1e16, -1e20, double{INFINITY}, -double{INFINITY}, double{NAN}}) EXPECT_FALSE(round_figure(past, 2)) << past;
    EXPECT_TRUE(round_figure(9e12, 2));
}

// The quick sum gives what the exact arithmetic on the binary value gives:
// over values of every size and the halves a binary double can hold.
TEST(RoundFigure, TheQuickSumIsTheExactRounding) {
    std::mt19937_64 random(46);
    std::uniform_real_distribution<double> exponent(-8, 15);
    std::uniform_int_distribution<long long> eighths(-8'000'000, 8'000'000);
    for (int i = 0; i < 300'000; ++i) {
        const double v = (i % 2 ? 1 : -1) * std::pow(10.0, exponent(random));
        const double half = static_cast<double>(eighths(random)) / 8;
        for (int decimals = 0; decimals <= 6; ++decimals) {
            ASSERT_EQ(round_figure(v, decimals), round_binary_value(v, decimals)) << v << " " << decimals;
            ASSERT_EQ(round_figure(half, decimals), round_binary_value(half, decimals)) << half << " " << decimals;
        }
    }
}

// An exact quotient is rounded as a person rounds it, whatever a double of it
// would hold: 13.600 / 0.8^2 = 21.25 exactly (in doubles it lies below).
TEST(RoundQuotient, ExactHalvesOfAnySign) {
    const struct {
        long long numerator, denominator;
        int decimals;
        const char* text;
    } cases[] = {{136000, 6400, 1, "21.3"}, {-9, 8, 2, "-1.13"}, {9, -8, 2, "-1.13"}, {-9, -8, 2, "1.13"},
                 {1, 3, 2, "0.33"},         {2, 3, 0, "1"},      {-1, 16, 3, "-0.063"}, {0, 5, 1, "0.0"},
                 {625, 100, 1, "6.3"},      {1, 1000, 2, "0.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(shown(round_quotient(c.numerator, c.denominator, c.decimals)), c.text)
            << c.numerator << "/" << c.denominator;
    EXPECT_FALSE(round_quotient(1, 0, 1));
    EXPECT_FALSE(round_quotient(WideInteger{1'000'000'000'000'000} * 1'000'000, 1, 1));
    const double metres = 80.0 / 100;
    EXPECT_LT(13.6 / (metres * metres), 21.25);  // the reason the quotient is needed
}

// A double within `error` of an exact value is decided by the exact value
// only near a half; elsewhere the double's own rounding is right.
TEST(RoundWithError, TheQuotientDecidesNearAHalf) {
    int asked = 0;
    const auto exact = [&]() -> std::optional<ExactQuotient> {
        ++asked;
        return ExactQuotient{-9, 8};
    };
    EXPECT_EQ(shown(round_with_error(-1.1249999999999998, 1e-12, 2, exact)), "-1.13");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(shown(round_with_error(-1.1231, 1e-12, 2, exact)), "-1.12");
    EXPECT_EQ(asked, 1);
    // No exact value to be had: the double decides.
    EXPECT_EQ(shown(round_with_error(-1.1249999999999998, 1e-12, 2, [] { return std::optional<ExactQuotient>(); })),
              "-1.12");
}

TEST(FigureText, EveryDecimalWrittenAndNoNegativeZero) {
    EXPECT_EQ(figure_text(RoundedFigure{-113, 2}), "-1.13");
    EXPECT_EQ(figure_text(RoundedFigure{-5, 2}), "-0.05");
    EXPECT_EQ(figure_text(RoundedFigure{0, 2}), "0.00");
    EXPECT_EQ(figure_text(RoundedFigure{1000, 1}), "100.0");
    EXPECT_EQ(figure_text(RoundedFigure{7, 0}), "7");
    EXPECT_EQ(figure_text(RoundedFigure{-kLargestScaled, 2}), "-9999999999999.99");
    EXPECT_EQ(figure_text(std::nullopt), "");
    EXPECT_EQ(signed_figure_text(RoundedFigure{25, 2}), "+0.25");
    EXPECT_EQ(signed_figure_text(RoundedFigure{0, 2}), "0.00");
    EXPECT_EQ(signed_figure_text(RoundedFigure{-140, 2}), "-1.40");
    EXPECT_DOUBLE_EQ(figure_value(RoundedFigure{213, 1}), 21.3);
}

// The decimal of a typed measure is the very decimal its grid text shows.
TEST(ShownDecimal, IsTheNumberTextExactly) {
    const auto text_of = [](const ShownDecimal& d) {
        std::string digits = std::to_string(d.digits < 0 ? -d.digits : d.digits);
        if (d.exponent < 0) {
            const auto places = static_cast<std::size_t>(-d.exponent);
            if (digits.size() <= places) digits.insert(0, places - digits.size() + 1, '0');
            digits.insert(digits.size() - places, ".");
            while (digits.back() == '0') digits.pop_back();
            if (digits.back() == '.') digits.pop_back();
        }
        return (d.digits < 0 ? "-" : " ") + digits;
    };
    std::vector<float> values{4.528F, 53.8F, 0.85F, 1e-4F, 0.0001234567F, 9999999.0F, 9.9999999F, 0.099999994F,
                              1.0F,   -2.5F, 0.0F,  123.456F, 57.4F};
    for (int tenths = 0; tenths <= 10000; ++tenths) values.push_back(static_cast<float>(tenths / 10.0));
    std::mt19937 random(46);
    std::uniform_real_distribution<double> exponent(-4, 7);
    for (int i = 0; i < 200'000; ++i) values.push_back(static_cast<float>(std::pow(10.0, exponent(random))));
    for (const float v : values) {
        const auto d = shown_decimal(v);
        const std::string text = number_text(v);
        if (!d) {
            EXPECT_NE(text.find('E'), std::string::npos) << v;
            continue;
        }
        ASSERT_EQ(text_of(*d), text) << v;
    }
    EXPECT_FALSE(shown_decimal(1e7F));
    EXPECT_FALSE(shown_decimal(5e-5F));
    EXPECT_FALSE(shown_decimal(INFINITY));
    EXPECT_EQ(shown_decimal(4.528F)->digits, 4528000);
    EXPECT_EQ(shown_decimal(4.528F)->exponent, -6);
    EXPECT_EQ(shown_decimal(57.4F)->digits, 574);
    EXPECT_EQ(shown_decimal(57.4F)->exponent, -1);
}

}  // namespace
}  // namespace tovrenal
