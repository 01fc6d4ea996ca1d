/*
 * Checks parse_leading_number, which reads the decimal at the start of a text and stops at the
 * first character that cannot continue it, giving 0 when no number is there.
 */
#include "core/leading_number.h"

#include <gtest/gtest.h>

#include "case_name.h"

#include "comma_locale.h"

#include <limits>

namespace tovrenal {
namespace {

struct ParseCase {
    const char* text;
    double value;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.text; }

class LeadingNumber : public testing::TestWithParam<ParseCase> {};

TEST_P(LeadingNumber, ReadsTheLeadingDecimal) {
    EXPECT_EQ(parse_leading_number(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// Blanks, tabs and newlines are passed over even inside the number, but a carriage return ends it.
// A D reads as an exponent letter, and an exponent with no digits is dropped. Results past the
// double range become infinity or zero, while a subnormal such as 1E-310 survives.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeadingNumber,
    testing::Values(ParseCase{"", 0}, ParseCase{"12", 12}, ParseCase{"1 2", 12}, ParseCase{"12a", 12},
                    ParseCase{"1,5", 1}, ParseCase{"abcd", 0}, ParseCase{"    ", 0}, ParseCase{" \t\n3\t.\n5", 3.5},
                    ParseCase{"9.5", 9.5}, ParseCase{"-2.5", -2.5}, ParseCase{"+7", 7}, ParseCase{".5", 0.5},
                    ParseCase{"5.", 5}, ParseCase{".", 0}, ParseCase{"-", 0}, ParseCase{"- 4", -4},
                    ParseCase{"1.2.3", 1.2}, ParseCase{"2.5E1", 25}, ParseCase{"2.5d1", 25},
                    ParseCase{"1e-2", 0.01}, ParseCase{"1E", 1}, ParseCase{"1E+", 1}, ParseCase{"1Ex", 1},
                    ParseCase{"0x10", 0}, ParseCase{"1\r2", 1}, ParseCase{"３", 0}, ParseCase{"85.3", 85.3},
                    ParseCase{"9E99", 9e99}, ParseCase{"1E400", kInf}, ParseCase{"-1E400", -kInf},
                    ParseCase{"1E-400", 0}, ParseCase{"0.0000001E-320", 0}, ParseCase{"1E-310", 1e-310},
                    ParseCase{"100000000000000000000E-325", 1e-305},
                    ParseCase{"1E99999999999999999999", kInf}), ::tovrenal::testing_support::CaseName{});

// Under a comma locale the point still separates the decimals, and a comma still ends the number.
TEST(LeadingNumber, IndependentOfTheLocale) {
    TOVRENAL_IN_COMMA_LOCALE();
    EXPECT_EQ(parse_leading_number("3.5"), 3.5);
    EXPECT_EQ(parse_leading_number("3,5"), 3.0);
}

// 400 nines with E-5 is about 1E395, still past the largest double, so the result is infinity.
TEST(LeadingNumber, HugeMantissaWithNegativeExponentStillOverflows) {
    std::string text(400, '9');
    text += "E-5";
    EXPECT_EQ(parse_leading_number(text), kInf);
}

}  // namespace
}  // namespace tovrenal
