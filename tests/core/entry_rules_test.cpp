/*
 * Tests the entry rules for each box of a child's record: the range warning a box raises, the
 * pattern its typed text must match in full, how write_entry parses the eight measure texts into a
 * ChildRecord, and how full-width characters fold to ASCII. Every case finds its rule by box name
 * through rule(). The last test applies folding first and then both the pattern and the range
 * check.
 */
#include "core/entry_rules.h"

#include <gtest/gtest.h>

#include "case_name.h"

#include <cmath>

namespace tovrenal {
namespace {

// A linear search of kEntryRules by box name. An unknown name throws std::logic_error, so a
// mistyped box in a case fails that case instead of quietly checking some other rule.
const EntryRule& rule(std::string_view box) {
    for (const EntryRule& r : kEntryRules)
        if (r.box == box) return r;
    throw std::logic_error("no such box");
}

struct RangeCase {
    const char* box;
    const char* text;
    bool warns;
};

// gtest uses this overload to print a failing parameter as its box and text rather than as raw
// bytes.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.box << " " << c.text; }

class RangeWarning : public testing::TestWithParam<RangeCase> {};

TEST_P(RangeWarning, LowerBoundExclusiveUpperInclusive) {
    const RangeCase& c = GetParam();
    // With 2024 as the current year, the Text2 cases expect 2016 to warn and 2017 to pass, and
    // 2025 to pass and 2026 to warn. Empty text raises no warning, while non-numeric text such as
    // "abcd", a lone blank or an overflowing "9E99" does.
    const auto warning = range_warning(rule(c.box), c.text, 2024);
    EXPECT_EQ(warning.has_value(), c.warns) << c.box << " \"" << c.text << '"';
    if (warning) {
        // When a warning is raised, it is the rule's own message, unchanged.
        EXPECT_EQ(*warning, rule(c.box).message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Borders, RangeWarning,
    testing::Values(RangeCase{"Text2", "2016", true}, RangeCase{"Text2", "2017", false},
                    RangeCase{"Text2", "2025", false}, RangeCase{"Text2", "2026", true},
                    RangeCase{"Text2", "abcd", true}, RangeCase{"Text2", "", false},
                    RangeCase{"Text3", "0", true}, RangeCase{"Text3", "12", false}, RangeCase{"Text3", "12.5", true},
                    RangeCase{"Text3", "0.5", false}, RangeCase{"Text3", " ", true},
                    RangeCase{"Text4", "31", false}, RangeCase{"Text4", "32", true},
                    RangeCase{"Text5", "3", true}, RangeCase{"Text5", "3.1", false}, RangeCase{"Text5", "35", false},
                    RangeCase{"Text5", "35.1", true}, RangeCase{"Text6", "45", true}, RangeCase{"Text6", "135", false},
                    RangeCase{"Text6", "135.1", true}, RangeCase{"Text7", "30", true}, RangeCase{"Text7", "75", false},
                    RangeCase{"Text8", "30", true}, RangeCase{"Text8", "58", false}, RangeCase{"Text8", "58.1", true},
                    RangeCase{"Text9", "29", true}, RangeCase{"Text9", "65", false}, RangeCase{"Text9", "9E99", true}), ::tovrenal::testing_support::CaseName{});

TEST(EntryRules, MonthMessageLacksTheWordOthersCarry) {
    EXPECT_EQ(rule("Text3").message, "月份输入有错！");
    for (const EntryRule& r : kEntryRules)
        if (r.box != "Text3") {
            EXPECT_NE(r.message.find("可能"), std::string_view::npos) << r.box;
        }
}

struct PatternCase {
    const char* box;
    const char* text;
    bool completes;
};

void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.box << " " << c.text; }

class Patterns : public testing::TestWithParam<PatternCase> {};

// A partial match fails. Text3 takes "05" but not "5" or "5.", and Text5 takes "9.5" and "12.5"
// but not "125" or "1.25". A half-full-width "５0.5" is rejected, so the pattern only accepts it
// after folding.
TEST_P(Patterns, WholeTextMustMatchOnePattern) {
    EXPECT_EQ(completes_pattern(rule(GetParam().box), GetParam().text), GetParam().completes)
        << GetParam().box << " \"" << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Patterns,
    testing::Values(PatternCase{"Text3", "5", false}, PatternCase{"Text3", "05", true}, PatternCase{"Text3", "5.", false},
                    PatternCase{"Text2", "2021", true}, PatternCase{"Text2", "202a", false},
                    PatternCase{"Text5", "9.5", true}, PatternCase{"Text5", "12.5", true},
                    PatternCase{"Text5", "125", false}, PatternCase{"Text5", "1.25", false},
                    PatternCase{"Text6", "98.5", true}, PatternCase{"Text6", "105.5", true},
                    PatternCase{"Text6", "100", false}, PatternCase{"Text7", "9.5", false},
                    PatternCase{"Text9", "50.5", true}, PatternCase{"Text9", "５0.5", false}), ::tovrenal::testing_support::CaseName{});

// The eight texts fill year, month, day, weight, height, sitting height, head and chest, in that
// order. The expectations pin the number reading: "1 2" gives 12, "12a" stops at the letter, "1,5"
// stops at the comma, and empty text gives 0.
TEST(WriteEntry, ParsesEveryBoxAndKeepsNameAndSex) {
    ChildRecord record;
    record.age_years = 3;  // derived fields are the run's, not OK's
    EntryTexts texts{"小明", "男", {"2021", "05", "20", "1 2", "85.3", "12a", "1,5", ""}};
    write_entry(record, texts);
    EXPECT_EQ(record.child_name, "小明");
    EXPECT_EQ(record.child_sex, "男");
    EXPECT_EQ(record.birth_year, 2021.0F);
    EXPECT_EQ(record.birth_month, 5.0F);
    EXPECT_EQ(record.birth_day, 20.0F);
    EXPECT_EQ(record.weight_kg, 12.0F);
    EXPECT_EQ(record.height_cm, 85.3F);
    EXPECT_EQ(record.sitting_height_cm, 12.0F);
    EXPECT_EQ(record.head_cm, 1.0F);
    EXPECT_EQ(record.chest_cm, 0.0F);
    EXPECT_EQ(record.age_years, 3);

    // Out-of-range exponents are not rejected: 9E99 and -9E99 become signed infinities, and 1E-99
    // becomes 0.
    write_entry(record, {"", "女", {"9E99", "-9E99", "1E-99", "", "", "", "", ""}});
    EXPECT_TRUE(std::isinf(record.birth_year) && record.birth_year > 0);
    EXPECT_TRUE(std::isinf(record.birth_month) && record.birth_month < 0);
    EXPECT_EQ(record.birth_day, 0.0F);
}

struct FoldCase {
    std::string_view typed;
    std::string_view folded;
};

// Each case is named by its folded form, which is plain ASCII in most cases.
void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.folded; }

class FullWidth : public testing::TestWithParam<FoldCase> {};

TEST_P(FullWidth, BecomesAscii) { EXPECT_EQ(fold_full_width(GetParam().typed), GetParam().folded); }

INSTANTIATE_TEST_SUITE_P(
    Folding, FullWidth,
    testing::Values(FoldCase{"１２．５", "12.5"}, FoldCase{"０９", "09"}, FoldCase{"2023", "2023"},
                    FoldCase{"１2.５", "12.5"}, FoldCase{"－１", "-1"}, FoldCase{"\xE3\x80\x80１", " 1"},
                    FoldCase{"！～", "!~"}, FoldCase{"小明", "小明"},          // other CJK kept
                    FoldCase{"\xEF\xBC", "\xEF\xBC"},                           // cut short: kept
                    FoldCase{"\xEF\xBC\x80", "\xEF\xBC\x80"},                 // U+FF00 is no form
                    FoldCase{"\xEF\xBD\x9F", "\xEF\xBD\x9F"},                 // U+FF5F neither
                    FoldCase{"", ""}), ::tovrenal::testing_support::CaseName{});

TEST(FullWidth, FoldedTextPassesThePatternsAndTheChecks) {
    // This relies on the fifth entry of kEntryRules being the height rule.
    const EntryRule& height = kEntryRules[4];
    EXPECT_TRUE(completes_pattern(height, fold_full_width("９８．５")));
    EXPECT_FALSE(range_warning(height, fold_full_width("９８．５"), 2024));
}

}  // namespace
}  // namespace tovrenal
