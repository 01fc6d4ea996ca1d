// Dates as kindergartens type them in a roster, read where every roster is
// read: the tool's lines and the class window's rows alike.
#include "roster/typed_date.h"

#include <gtest/gtest.h>

#include "case_name.h"
#include "core/iso_date.h"
#include "roster/class_roll.h"

namespace tovrenal::roster {
namespace {

struct Typed {
    const char* text;
    const char* day;  // YYYY-MM-DD, or "" for none
    bool date_form;
};
void PrintTo(const Typed& c, std::ostream* os) { *os << c.text; }

class TypedDates : public ::testing::TestWithParam<Typed> {};

TEST_P(TypedDates, ReadAsTheDayTheyName) {
    const TypedDate date = read_typed_date(GetParam().text);
    EXPECT_EQ(date.day ? iso_date(*date.day) : std::string(), GetParam().day);
    EXPECT_EQ(date.date_form, GetParam().date_form);
}
INSTANTIATE_TEST_SUITE_P(
    Table, TypedDates,
    ::testing::Values(Typed{"2021-03-05", "2021-03-05", true},
                      Typed{" 2021-3-5\r", "2021-03-05", true},
                      Typed{"2021/3/5", "2021-03-05", true},
                      Typed{"2021/03/05", "2021-03-05", true},
                      Typed{"2021.3.5", "2021-03-05", true},
                      Typed{"2021.12.31", "2021-12-31", true},
                      Typed{"2021年3月5日", "2021-03-05", true},
                      Typed{"2021年12月25", "2021-12-25", true},
                      Typed{"２０２１／３／５", "2021-03-05", true},       // full-width digits and slash
                      Typed{"２０２１．０３．０５", "2021-03-05", true},   // full-width point
                      Typed{"２０２１－３－５", "2021-03-05", true},       // full-width hyphen
                      Typed{"２０２１年３月５日", "2021-03-05", true},
                      Typed{"\xE3\x80\x80" "2021/3/5", "2021-03-05", true},  // an ideographic space before
                      Typed{"2020/2/29", "2020-02-29", true},
                      // Dates the calendar lacks.
                      Typed{"2021-02-30", "", true},
                      Typed{"2021/2/29", "", true},
                      Typed{"2021.13.1", "", true},
                      Typed{"2021年4月31日", "", true},
                      Typed{"2021-10-00", "", true},
                      Typed{"0000-01-01", "", true},
                      // No date at all.
                      Typed{"", "", false},
                      Typed{"soon", "", false},
                      Typed{"2021/3-5", "", false},
                      Typed{"21/3/5", "", false},
                      Typed{"2021/123/5", "", false},
                      Typed{"2021/3/5/", "", false},
                      Typed{"2021/3/5 10:00", "", false},
                      Typed{"5/3/2021", "", false},
                      Typed{"2021年3月", "", false},
                      Typed{"2021年3月5日日", "", false},
                      Typed{"20210305", "", false}),
    ::tovrenal::testing_support::CaseName{});

constexpr CivilDate kDay{1, 9, 2024};
constexpr const char* kHeader = "姓名,性别,出生日期,测量日期,体重,身高,坐高,头围,胸围\n";

// The class window reads a roster of such dates as the days they name, and
// keeps them as this program writes a day; a day that does not exist is
// named as such, a text that is no date keeps its message.
TEST(TypedDates, AreReadWhereARosterIsRead) {
    const ClassRoll roll = read_class(std::string(kHeader) + "甲,男,2021/3/5,2024.9.1,16,100,,,\n"
                                                             "乙,女,２０２０年１１月３０日,,16,100,,,\n"
                                                             "丙,女,2021-02-30,2024-09-01,16,100,,,\n"
                                                             "丁,男,2021-03-05,2024/02/30,16,100,,,\n"
                                                             "戊,男,2021-3-5 ,soon,16,100,,,\n",
                                      kDay, ReferenceSet::builtin_1995);
    ASSERT_TRUE(roll.error.empty()) << roll.error;
    ASSERT_EQ(roll.children.size(), 2u);
    EXPECT_EQ(roll.children[0].birth_date, "2021-03-05");
    EXPECT_EQ(roll.children[0].measured_date, "2024-09-01");
    EXPECT_EQ(roll.children[0].age_years, "3");
    EXPECT_EQ(roll.children[1].birth_date, "2020-11-30");
    EXPECT_EQ(roll.children[1].measured_date, "2024-09-01");  // none given: the day of the check
    ASSERT_EQ(roll.bad.size(), 3u);
    EXPECT_EQ(roll.bad[0].error, "出生日期“2021-02-30”不是真实的日期");
    EXPECT_EQ(roll.bad[0].place, "第 4 行");
    EXPECT_EQ(roll.bad[1].error, "测量日期“2024/02/30”不是真实的日期");
    EXPECT_EQ(roll.bad[2].error, "测量日期“soon”不是 YYYY-MM-DD 格式的日期");
}

}  // namespace
}  // namespace tovrenal::roster
