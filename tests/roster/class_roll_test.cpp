// A class graded as the window grades each child, and the health doctor's
// summary counted on a class worked out by hand.
#include "roster/class_roll.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>

#include "case_name.h"
#include "core/iso_date.h"
#include "roster/class_export.h"
#include "roster/class_summary.h"
#include "tests/who_reference.h"

namespace tovrenal::roster {
namespace {

constexpr CivilDate kDay{1, 9, 2024};
constexpr const char* kHeader = "姓名,性别,出生日期,测量日期,体重,身高,坐高,头围,胸围\n";

// Children of every age under seven and a few over, both sexes, measures
// spread around what children of that age weigh and measure.
std::string generated_class(int children, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> day_count(0, 7 * 365 + 200);
    std::normal_distribution<double> spread(0, 1.2);
    std::string csv = kHeader;
    for (int i = 0; i < children; ++i) {
        const int age_days = day_count(random);
        const double years = age_days / 365.25;
        const double height = 50 + 25 * std::min(years, 1.0) + 7.5 * std::max(years - 1, 0.0) + 4 * spread(random);
        const double weight = 3.3 + 6.5 * std::min(years, 1.0) + 2.1 * std::max(years - 1, 0.0) + 1.2 * spread(random);
        using namespace std::chrono;
        const year_month_day b{sys_days{year{kDay.year} / kDay.month / kDay.day} - days{age_days}};
        const CivilDate birth{static_cast<int>(unsigned(b.day())), static_cast<int>(unsigned(b.month())), int(b.year())};
        char line[200];
        std::snprintf(line, sizeof line, "儿童%d,%s,%s,%s,%.1f,%.1f,%.1f,%.1f,%.1f\n", i, i % 2 ? "女" : "男",
                      iso_date(birth).c_str(), iso_date(kDay).c_str(), std::max(weight, 1.0), std::max(height, 40.0),
                      height * 0.58, 34 + 14 * std::min(years, 2.0) / 2 + spread(random), 33 + 3 * years + spread(random));
        csv += line;
    }
    return csv;
}

class ClassGrades : public ::testing::TestWithParam<ReferenceSet> {};

// Every child's row in the class is what the window's run shows for it:
// the value, the grade and the z of each measure, the age.
TEST_P(ClassGrades, EqualTheWindowsRunForEveryChild) {
    const ClassRoll roll = read_class(generated_class(400, 7), kDay, GetParam());
    ASSERT_TRUE(roll.error.empty()) << roll.error;
    ASSERT_EQ(roll.children.size(), 400u);
    EXPECT_TRUE(roll.bad.empty());
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    int graded = 0, over_age = 0;
    for (const ClassChild& child : roll.children) {
        state->record = child.record;
        Standing standing;
        const RunOutcome outcome = evaluate_run_with(*state, kDay, GetParam(), standing);
        ASSERT_EQ(child.outcome, outcome) << child.record.child_name;
        (outcome == RunOutcome::graded ? graded : over_age)++;
        EXPECT_EQ(" " + child.age_years, state->grid.cell(kYearsCell).caption) << child.record.child_name;
        for (std::size_t r = 0; r < kGridRows.size(); ++r) {
            const std::string& grade = state->grid.cell(kGridRows[r].grade).caption;
            EXPECT_EQ(child.cells[r].grade ? std::string(child.cells[r].grade->word) : std::string(), grade)
                << child.record.child_name << " row " << r;
            EXPECT_EQ(child.cells[r].standing.z, standing.rows[r].z) << child.record.child_name << " row " << r;
        }
    }
    EXPECT_GT(graded, 300);  // the class spans every age, and a few over seven
    EXPECT_GT(over_age, 0);
}
INSTANTIATE_TEST_SUITE_P(EverySet, ClassGrades,
                         ::testing::Values(ReferenceSet::builtin_1995, who_set(), *reference_set_named("wst423")),
                         [](const auto& info) {
                             const std::string_view key = reference_set_info(info.param).key;
                             return std::string(key == "1995" ? "builtin" : key);
                         });

TEST(ClassRoll, ListsBadRowsWithTheCellToMend) {
    const ClassRoll roll = read_class(std::string(kHeader) + "甲,男,2021-03-05,2024-09-01,16,100,,,\n"
                                                             "乙,男,2021-13-05,2024-09-01,16,100,,,\n"
                                                             "丙,女,2021-03-05,2024-09-01,16,abc,,,\n",
                                      kDay, ReferenceSet::builtin_1995);
    ASSERT_EQ(roll.children.size(), 1u);
    ASSERT_EQ(roll.bad.size(), 2u);
    EXPECT_EQ(roll.bad[0].place, "第 3 行");
    EXPECT_EQ(roll.bad[0].name, "乙");
    EXPECT_EQ(roll.bad[1].error, "身高“abc”不是数字");
    EXPECT_TRUE(read_class("", kDay, who_set()).error.starts_with("名单是空的"));
    EXPECT_NE(read_class("a,b\n1,2\n", kDay, who_set()).error.find("缺少"), std::string::npos);
}

// A name with a line break (a cell typed over two lines) or another control
// character is a bad row, its line named; the name is not shown in the list.
TEST(ClassRoll, ANameWithAControlCharacterIsABadRow) {
    const ClassRoll roll = read_class("姓名,性别,出生日期,测量日期,体重,身高\n"
                                      "\"小\n红\",女,2022-01-10,2024-01-10,11.5,84.5\n"
                                      "小明,男,2022-01-10,2024-01-10,11.5,84.5\n",
                                      kDay, ReferenceSet::builtin_1995);
    ASSERT_EQ(roll.bad.size(), 1U);
    EXPECT_EQ(roll.bad[0].error, "姓名含有换行、制表符等控制字符");
    EXPECT_EQ(roll.bad[0].place, "第 2 行");
    EXPECT_EQ(roll.bad[0].name, "");
    ASSERT_EQ(roll.children.size(), 1U);
    EXPECT_EQ(roll.children[0].record.child_name, "小明");
}

// The optional columns of a child's details, under either header for the
// gestation: each form read as meant, anything else named with its cell.
TEST(ClassRoll, ReadsTheDetailsColumnsAndNamesACellThatIsNoDetail) {
    using D = ChildDetails;
    const struct {
        const char* gestation;
        const char* father;
        const char* mother;
        std::optional<D> read;  // empty: the line is refused
        const char* error;
    } cases[] = {
        {"31+6", "175", "162.5", D{Gestation{31, 6}, 175, 162.5}, ""},
        {"31周6天", "", "", D{Gestation{31, 6}, {}, {}}, ""},
        {"31", "", "１６０", D{Gestation{31, 0}, {}, 160}, ""},
        {"", "", "", D{}, ""},
        {"21+0", "", "", std::nullopt, "出生孕周“21+0”应在 22+0 到 44+6 周之间"},
        {"31.6", "", "", std::nullopt, "出生孕周“31.6”无法识别，应写作 31+6、31周6天 或 31"},
        {"", "300", "", std::nullopt, "父亲身高“300”应在 120 到 230 厘米之间"},
        {"", "", "高", std::nullopt, "母亲身高“高”不是数字"},
    };
    for (const char* gestation_header : {"胎龄", "出生孕周"}) {
        std::string csv = std::string("姓名,性别,出生日期,测量日期,体重,身高,") + gestation_header + ",父亲身高(cm),母亲身高\n";
        for (const auto& c : cases)
            csv += std::string("甲,男,2022-01-10,2024-01-10,11.5,84.5,") + c.gestation + "," + c.father + "," + c.mother + "\n";
        const ClassRoll roll = read_class(csv, kDay, ReferenceSet::builtin_1995);
        EXPECT_TRUE(roll.details);
        std::size_t child = 0, bad = 0;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const auto& c = cases[i];
            if (c.read) {
                ASSERT_LT(child, roll.children.size());
                EXPECT_TRUE(roll.children[child].details == *c.read) << gestation_header << " line " << i + 2;
                EXPECT_EQ(roll.children[child++].line, long(i + 2));
            } else {
                ASSERT_LT(bad, roll.bad.size());
                EXPECT_EQ(roll.bad[bad].error, c.error);
                EXPECT_EQ(roll.bad[bad++].place, "第 " + std::to_string(i + 2) + " 行") << c.error;
            }
        }
        EXPECT_EQ(child, roll.children.size());
        EXPECT_EQ(bad, roll.bad.size());
    }
    // A roster without them reads as ever.
    EXPECT_FALSE(read_class(std::string(kHeader) + "甲,男,2021-03-05,2024-09-01,16,100,,,\n", kDay, who_set()).details);
}

// A roster child born 2022-01-10 at 31+6 weeks (57 days early, corrected
// until the second birthday): a day before it he is graded as a child born
// 2022-03-08 (1 year 10 months), his own age 1 year 11 months still shown;
// on the birthday at his own age. Born 2024-08-01 at 30+0 (70 days early),
// measured on 2024-09-01 he lies before term: no grade, no z.
TEST(ClassRoll, ABabyBornEarlyIsGradedAtItsCorrectedAge) {
    for (const ReferenceSet set : {ReferenceSet::builtin_1995, who_set()}) {
        const ClassRoll roll = read_class("姓名,性别,出生日期,测量日期,体重,身高,头围,胎龄\n"
                                          "甲,男,2022-01-10,2024-01-09,11.5,84.5,47.5,31+6\n"
                                          "甲,男,2022-01-10,2024-01-10,11.5,84.5,47.5,31周6天\n"
                                          "乙,男,2024-08-01,2024-09-01,2.1,44,31,30\n",
                                          kDay, set);
        const ClassRoll as_if = read_class("姓名,性别,出生日期,测量日期,体重,身高,头围\n"
                                           "甲,男,2022-03-08,2024-01-09,11.5,84.5,47.5\n"
                                           "甲,男,2022-01-10,2024-01-10,11.5,84.5,47.5\n",
                                           kDay, set);
        ASSERT_EQ(roll.children.size(), 3u) << (roll.bad.empty() ? "" : roll.bad[0].error);
        ASSERT_EQ(as_if.children.size(), 2u);
        const struct {
            bool corrected;
            const char* years;
            const char* months;
            const char* corrected_age;
        } expected[] = {{true, "1", "11", "1岁10月"}, {false, "2", "0", ""}};
        for (std::size_t i = 0; i < 2; ++i) {
            const ClassChild& child = roll.children[i];
            EXPECT_EQ(child.age_corrected, expected[i].corrected) << i;
            EXPECT_EQ(child.age_years + "岁" + child.age_months + "月", std::string(expected[i].years) + "岁" + expected[i].months + "月");
            EXPECT_EQ(child.corrected_years.empty() ? "" : child.corrected_years + "岁" + child.corrected_months + "月",
                      expected[i].corrected_age);
            EXPECT_EQ(child.age_days, as_if.children[i].age_days) << i;
            for (std::size_t r = 0; r < child.cells.size(); ++r) {
                EXPECT_EQ(child.cells[r].grade, as_if.children[i].cells[r].grade) << i << " row " << r;
                EXPECT_EQ(child.cells[r].standing.z, as_if.children[i].cells[r].standing.z) << i << " row " << r;
            }
        }
        const ClassChild& early = roll.children[2];
        EXPECT_TRUE(early.before_term);
        EXPECT_EQ(early.outcome, RunOutcome::graded);
        for (const ClassCell& cell : early.cells) {
            EXPECT_FALSE(cell.grade);
            EXPECT_FALSE(cell.standing.z);
        }
        EXPECT_FALSE(needs_attention(early));
    }
}

// A class file closes its rows with the details only when the roster had
// them; without, it is the file it always was.
TEST(ClassExport, AddsTheDetailsColumnsOnlyWhenTheRosterHadThem) {
    const std::string plain = std::string(kHeader) + "甲,男,2022-01-10,2024-01-09,11.5,84.5,,47.5,\n";
    const std::string without = class_csv(read_class(plain, kDay, who_set()));
    EXPECT_EQ(without.find("出生孕周"), std::string::npos);
    const std::string with = class_csv(read_class("姓名,性别,出生日期,测量日期,体重,身高,头围,胎龄,父亲身高,母亲身高\n"
                                                  "甲,男,2022-01-10,2024-01-09,11.5,84.5,47.5,31周6天,175,\n"
                                                  "乙,男,2022-01-10,2024-01-10,11.5,84.5,47.5,,,162.5\n"
                                                  "丙,男,2024-08-01,2024-09-01,2.1,44,31,30,,\n",
                                                  kDay, who_set()));
    const auto lines = [](const std::string& csv) {
        std::vector<std::string> out;
        for (std::size_t from = 3, at; (at = csv.find("\r\n", from)) != std::string::npos; from = at + 2)
            out.push_back(csv.substr(from, at - from));
        return out;
    };
    const auto before = lines(without), after = lines(with);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], before[0] + ",出生孕周,父亲身高(cm),母亲身高(cm),评价年龄");
    const struct {
        std::size_t line;
        const char* ends;
    } rows[] = {{1, ",31+6,175,,矫正 1岁10月"}, {2, ",,,162.5,实际"}, {3, ",30+0,,,未到足月"}};
    for (const auto& r : rows) EXPECT_TRUE(after[r.line].ends_with(r.ends)) << after[r.line];
}

struct Mend {
    Column column;
    const char* typed;
    bool accepted;
    const char* result;  // the measure's text after, or the error
};
class MendMeasure : public ::testing::TestWithParam<Mend> {};

TEST_P(MendMeasure, ReadsAsARosterFieldDoes) {
    ClassRoll roll = read_class(std::string(kHeader) + "甲,男,2021-03-05,2024-09-01,16,100,55,48,50\n", kDay,
                                ReferenceSet::builtin_1995);
    ClassChild& child = roll.children.at(0);
    std::string error;
    EXPECT_EQ(set_measure(child, GetParam().column, GetParam().typed, error), GetParam().accepted);
    EXPECT_EQ(GetParam().accepted ? measure_text(child, GetParam().column) : error, GetParam().result);
}
INSTANTIATE_TEST_SUITE_P(Table, MendMeasure,
                         ::testing::Values(Mend{Column::weight, "16.5", true, "16.5"},
                                           Mend{Column::height, "１０２．５", true, "102.5"},
                                           Mend{Column::head, "", true, "0"},
                                           Mend{Column::height, "-1", false, "身高“-1”不能是负数"},
                                           Mend{Column::chest, "5O", false, "胸围“5O”不是数字"},
                                           Mend{Column::name, "1", false, "只能修改五项测量值"}));

TEST(ClassRoll, MendingGradesTheRowAgain) {
    ClassRoll roll = read_class(std::string(kHeader) + "甲,男,2021-03-05,2024-09-01,16.2,102.5,,,\n", kDay,
                                ReferenceSet::builtin_1995);
    ClassChild& child = roll.children.at(0);
    EXPECT_EQ(child.cells[row_index(Measure::weight)].grade, grades::plus1);
    EXPECT_FALSE(needs_attention(child));
    std::string error;
    ASSERT_TRUE(set_measure(child, Column::weight, "9", error));
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    grade_child(*state, child, roll.set);
    EXPECT_EQ(child.cells[row_index(Measure::weight)].grade, grades::below_minus2);
    EXPECT_EQ(child.cells[row_index(Measure::weight)].value, "9");
    EXPECT_TRUE(needs_attention(child));
    child.fell.clear();
    ASSERT_TRUE(set_measure(child, Column::weight, "16.2", error));
    grade_child(*state, child, roll.set);
    child.fell = "身高";
    EXPECT_TRUE(needs_attention(child));  // a fall alone needs attention too
}

// A class worked out by hand. Band values are read from a run of the child
// itself, so "exactly on -2 s.d." is exactly the table's value.
TEST(ClassSummary, CountsAClassWorkedByHand) {
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    const auto band = [&](const char* sex, const char* birth, Measure measure, int column, float weight, float height) {
        state->record = {};
        state->record.child_sex = sex;
        const auto b = *parse_iso_date(birth);
        state->record.birth_year = static_cast<Single>(b.year);
        state->record.birth_month = static_cast<Single>(b.month);
        state->record.birth_day = static_cast<Single>(b.day);
        state->record.weight_kg = weight;
        state->record.height_cm = height;
        evaluate_run(*state, kDay);
        return std::stof(state->grid.cell(row_of(measure).first_band + column).caption);
    };
    const auto text = [](float v) {
        char s[32];
        std::snprintf(s, sizeof s, "%.6g", static_cast<double>(v));
        return std::string(s);
    };
    // Three-year-old boys: one exactly on -2 s.d. of weight-for-age (not
    // counted), one just below it (counted). Four-year-old girls: one
    // exactly on +2 s.d. of weight-for-height (not counted), one above
    // (counted), one below -2 s.d. of height-for-age. An infant in the
    // middle, a boy whose weight was not taken (in no weight indicator), a
    // child of seven and a bad row counted nowhere.
    const float boy_on = band("男", "2021-03-05", Measure::weight, 0, 15, 98);
    const float girl_wfh_on = band("女", "2020-06-01", Measure::weight_for_height, 4, 16, 103);
    const float girl_short = band("女", "2020-06-01", Measure::height, 0, 16, 103) - 1.0f;
    std::string csv = kHeader;
    csv += "在-2,男,2021-03-05,2024-09-01," + text(boy_on) + ",98,,,\n";
    csv += "低于-2,男,2021-03-05,2024-09-01," + text(boy_on - 0.1f) + ",98,,,\n";
    csv += "在+2,女,2020-06-01,2024-09-01," + text(girl_wfh_on) + ",103,,,\n";
    csv += "高于+2,女,2020-06-01,2024-09-01," + text(girl_wfh_on + 0.5f) + ",103,,,\n";
    csv += "矮,女,2020-06-01,2024-09-01,14," + text(girl_short) + ",,,\n";
    csv += "婴儿,男,2024-01-10,2024-09-01,8.5,70,,,\n";
    csv += "未称体重,男,2021-03-05,2024-09-01,,98,,,\n";  // measured, but no weight: in no weight indicator
    csv += "七岁,女,2017-08-01,2024-09-01,22,120,,,\n";
    csv += "坏行,女,2020-06-01,2024-09-01,x,103,,,\n";
    const ClassRoll roll = read_class(csv, kDay, ReferenceSet::builtin_1995);
    ASSERT_EQ(roll.children.size(), 8u);
    ASSERT_EQ(roll.children[0].cells[row_index(Measure::weight)].grade, grades::minus2);  // on the line: not below
    ASSERT_EQ(roll.children[2].cells[row_index(Measure::weight_for_height)].grade, grades::plus2);

    const ClassSummary summary = summarise(roll);
    const SummaryGroup& all = summary.groups[0];
    EXPECT_EQ(all.name, "全班");
    EXPECT_EQ(all.measured, 7);
    const auto rate = [&](const SummaryGroup& g, Indicator i) { return g.rates[static_cast<std::size_t>(i)]; };
    EXPECT_EQ(rate(all, Indicator::underweight).count, 1);
    EXPECT_EQ(rate(all, Indicator::underweight).of, 6);
    EXPECT_EQ(rate(all, Indicator::stunted).count, 1);
    EXPECT_EQ(rate(all, Indicator::overweight).count, 1);
    EXPECT_FALSE(rate(all, Indicator::obese).given);
    EXPECT_EQ(rate_text(rate(all, Indicator::obese)), "—");
    EXPECT_EQ(rate_text(rate(all, Indicator::underweight)), "1/6 16.7%（3.0–56.4）");
    const SummaryGroup& boys = summary.groups[1];
    const SummaryGroup& girls = summary.groups[2];
    EXPECT_EQ(boys.measured, 4);
    EXPECT_EQ(girls.measured, 3);
    EXPECT_EQ(rate(boys, Indicator::underweight).count, 1);
    EXPECT_EQ(rate(girls, Indicator::overweight).count, 1);
    EXPECT_EQ(summary.groups[3].name, "不满1岁");
    EXPECT_EQ(summary.groups[3].measured, 1);
    EXPECT_EQ(summary.groups[3 + 3].name, "3–4岁");
    EXPECT_EQ(summary.groups[3 + 3].measured, 3);
    EXPECT_EQ(summary.groups[3 + 4].measured, 3);
    EXPECT_EQ(summary.groups.back().measured, 0);
    EXPECT_EQ(rate_text(rate(summary.groups.back(), Indicator::underweight)), "—");

    // Under WHO +3 s.d. is known.
    const ClassSummary who = summarise(read_class(csv, kDay, who_set()));
    EXPECT_TRUE(rate(who.groups[0], Indicator::obese).given);
    EXPECT_GT(rate(who.groups[0], Indicator::obese).of, 0);
    EXPECT_NE(summary_definitions(ReferenceSet::builtin_1995)[5].find("不统计"), std::string::npos);
}

// Wasted and overweight are the grades beyond -2 and +2 s.d. ("超-2s.d.",
// "超+2s.d."), not the bands next to them ("-2s.d.", between -2 and -1;
// "+2s.d.", between +1 and +2), in either reference set. Each band next to
// them holds two children and each beyond one, so a count taken from the
// wrong grade is off.
TEST(ClassSummary, CountsTheGradesBeyondTwoSdNotTheBandsBeside) {
    for (const ReferenceSet set : {ReferenceSet::builtin_1995, who_set()}) {
        // Four-year-old girls of 103 cm, a weight every 50 g from 10 to 25 kg.
        std::string csv = kHeader;
        for (int grams = 10000; grams <= 25000; grams += 50)
            csv += "女孩,女,2020-06-01,2024-09-01," + std::to_string(grams / 1000) + "." +
                   std::to_string(grams % 1000 / 10 + 100).substr(1) + ",103,,,\n";
        const ClassRoll all = read_class(csv, kDay, set);
        ASSERT_TRUE(all.bad.empty()) << all.bad.front().error;
        const std::vector<std::pair<Grade, int>> wanted{{grades::below_minus2, 1}, {grades::minus2, 2}, {grades::plus1, 1},
                                                        {grades::plus2, 2},        {grades::above_plus2, 1}};
        ClassRoll picked;
        picked.set = set;
        for (const auto& [grade, count] : wanted) {
            int taken = 0;
            for (const ClassChild& child : all.children) {
                const ClassCell& cell = child.cells[row_index(Measure::weight_for_height)];
                if (taken < count && cell.grade == grade && !cell.standing.implausible) {
                    picked.children.push_back(child);
                    ++taken;
                }
            }
            ASSERT_EQ(taken, count) << grade.word;
        }
        const ClassSummary summary = summarise(picked);
        const SummaryGroup& girls = summary.groups[2];
        const auto rate = [&](Indicator i) { return girls.rates[static_cast<std::size_t>(i)]; };
        EXPECT_EQ(rate(Indicator::wasted).of, 7);
        EXPECT_EQ(rate(Indicator::wasted).count, 1) << "wasted: only 超-2s.d.";
        EXPECT_EQ(rate(Indicator::overweight).of, 7);
        EXPECT_EQ(rate(Indicator::overweight).count, 1) << "overweight: only 超+2s.d.";
    }
}

// The same summary under WS/T 423—2022, by its own table of nutritional
// status, on a class worked by hand from the printed rows, measured on
// 2024-09-01. Boys of 36 months at 95 cm: weight-for-age -3 .. +3 SD 10.8
// 11.9 13.2 14.6 16.3 18.3 20.5; weight-for-height at 95 cm 11.5 12.2 13.1
// 14.1 15.2 16.6 18.3; height-for-age -2 SD 90.5. Girls of 48 months: height
// -2 SD 96.0; at 95.9 cm weight-for-height -2 SD 12.18 -> 12.2, +1 SD 15.18 ->
// 15.2. A boy of 6 months at 68.7 cm: weight-for-length -2 SD 7.14 -> 7.1, +1
// SD 9.14 -> 9.1.
TEST(ClassSummary, CountsByTheStandardsOwnDefinitions) {
    std::string csv = kHeader;
    csv += "在-2,男,2021-09-01,2024-09-01,12.2,95,,,\n";     // on -2 SD of weight-for-height: not wasted
    csv += "低于-2,男,2021-09-01,2024-09-01,11.8,95,,,\n";   // underweight, and wasted
    csv += "在+1,男,2021-09-01,2024-09-01,15.2,95,,,\n";     // on +1 SD: overweight
    csv += "在+2,男,2021-09-01,2024-09-01,16.6,95,,,\n";     // on +2 SD: obese, not overweight
    csv += "高于+3,男,2021-09-01,2024-09-01,18.4,95,,,\n";   // severely obese: counted as obese
    csv += "矮,女,2020-09-01,2024-09-01,14,95.9,,,\n";       // stunted
    csv += "婴儿,男,2024-03-01,2024-09-01,8.4,68.7,,,\n";
    csv += "未称体重,男,2021-09-01,2024-09-01,,95,,,\n";     // in the height indicator only
    csv += "七岁,女,2017-08-01,2024-09-01,22,120,,,\n";
    csv += "坏行,女,2020-06-01,2024-09-01,x,103,,,\n";
    const ReferenceSet wst = *reference_set_named("wst423");
    const ClassRoll roll = read_class(csv, kDay, wst);
    ASSERT_EQ(roll.children.size(), 9u);
    const ClassSummary summary = summarise(roll);
    const SummaryGroup& all = summary.groups[0];
    EXPECT_EQ(all.measured, 8);
    const auto rate = [&](const SummaryGroup& g, Indicator i) { return g.rates[static_cast<std::size_t>(i)]; };
    const struct {
        Indicator indicator;
        int count, of;
    } expected[] = {{Indicator::underweight, 1, 7}, {Indicator::stunted, 1, 8}, {Indicator::wasted, 1, 7},
                    {Indicator::overweight, 1, 7}, {Indicator::obese, 2, 7}};
    for (const auto& e : expected) {
        EXPECT_TRUE(rate(all, e.indicator).given);
        EXPECT_EQ(rate(all, e.indicator).count, e.count) << static_cast<int>(e.indicator);
        EXPECT_EQ(rate(all, e.indicator).of, e.of) << static_cast<int>(e.indicator);
    }
    EXPECT_EQ(rate_text(rate(all, Indicator::obese)), "2/7 28.6%（8.2–64.1）");
    EXPECT_EQ(rate(summary.groups[2], Indicator::stunted).count, 1);  // the girls
    EXPECT_EQ(summary.groups[3].measured, 1);                           // under one
    const auto lines = summary_definitions(wst);
    EXPECT_EQ(lines[4], "超重：身长/身高别体重 ≥ +1SD 且 < +2SD。");
    EXPECT_NE(lines[0].find("WS/T 423—2022"), std::string::npos);
    // The built-in set on the same class counts by its own grades, as before.
    EXPECT_EQ(summary_definitions(ReferenceSet::builtin_1995)[4], "超重：身高别体重高于 +2 s.d.（含肥胖）。");
}

// Under WHO, weight-for-height ends at five: the older children's wasting,
// overweight and obesity come from BMI-for-age by WHO's 2007 cut-offs, the
// younger ones' still from weight-for-height, and the lines under the table
// say which rule served which ages.
TEST(ClassSummary, AfterFiveUnderWhoFromBmiForAge) {
    // Six-year-old girls, 115 cm, weighed to stand at a BMI-for-age z.
    const CivilDate birth{1, 3, 2018};
    const long days = days_between(birth, kDay);
    const Lms bmi = *lms_table(who_set(), "bmi_for_age_months", false)->at(static_cast<double>(days) / 30.4375);
    const auto weight_at = [&](double z) {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", *lms_value(z, bmi) * 1.15 * 1.15);
        return std::string(text);
    };
    struct Child {
        double z;
        bool wasted, overweight, obese;
    };
    const Child children[] = {{-2.5, true, false, false},  {0, false, false, false},   {0.8, false, false, false},
                              {1.5, false, true, false},   {2.5, false, true, true}};
    std::string csv = kHeader;
    for (const Child& c : children) csv += "女孩,女,2018-03-01,2024-09-01," + weight_at(c.z) + ",115,,,\n";
    // A four-year-old boy far above +3 s.d. of weight-for-height: still read from it.
    csv += "男孩,男,2020-06-01,2024-09-01,21,100,,,\n";
    const ClassRoll roll = read_class(csv, kDay, who_set());
    ASSERT_EQ(roll.children.size(), 6u);
    EXPECT_FALSE(roll.children[0].cells[row_index(Measure::weight_for_height)].grade);  // no grade after five
    const ClassSummary summary = summarise(roll);
    const auto rate = [&](Indicator i) { return summary.groups[0].rates[static_cast<std::size_t>(i)]; };
    int wasted = 0, overweight = 0, obese = 0;
    for (const Child& c : children) wasted += c.wasted, overweight += c.overweight, obese += c.obese;
    EXPECT_EQ(rate(Indicator::wasted).count, wasted);
    EXPECT_EQ(rate(Indicator::overweight).count, overweight + 1);
    EXPECT_EQ(rate(Indicator::obese).count, obese + 1);
    for (const Indicator i : {Indicator::wasted, Indicator::overweight, Indicator::obese}) EXPECT_EQ(rate(i).of, 6);
    EXPECT_EQ(bmi_rule_from_day(who_set()), 1827);
    EXPECT_FALSE(bmi_rule_from_day(ReferenceSet::builtin_1995));
    const std::vector<std::string> lines = summary_definitions(who_set());
    EXPECT_EQ(lines[3], "消瘦：5 岁及以下身高别体重低于 -2 s.d.；5 岁以上年龄别 BMI 低于 -2 s.d.。");
    EXPECT_EQ(lines[4], "超重：5 岁及以下身高别体重高于 +2 s.d.（含肥胖）；5 岁以上年龄别 BMI 高于 +1 s.d.（含肥胖）。");
    EXPECT_EQ(lines[5], "肥胖：5 岁及以下身高别体重高于 +3 s.d.；5 岁以上年龄别 BMI 高于 +2 s.d.。");
    EXPECT_EQ(lines[1], "低体重：年龄别体重低于 -2 s.d.。");  // one rule for every age
    EXPECT_NE(lines[6].find("WHO 2007"), std::string::npos);
    EXPECT_EQ(summary_definitions(ReferenceSet::builtin_1995)[3], "消瘦：身高别体重低于 -2 s.d.。");
}

// A rate's per cent from the exact count over the whole, halves away from
// zero: 1 of 16 is 6.25 %, shown 6.3; 1 of 8 is 12.5 %.
TEST(ClassSummary, ARateIsRoundedFromTheExactProportion) {
    const struct {
        int count, of;
        const char* starts;
    } cases[] = {{1, 16, "1/16 6.3%（"}, {1, 8, "1/8 12.5%（"}, {3, 16, "3/16 18.8%（"}, {1, 3, "1/3 33.3%（"}};
    for (const auto& c : cases) {
        Rate rate;
        rate.count = c.count;
        rate.of = c.of;
        rate.interval = wilson_interval(c.count, c.of);
        EXPECT_TRUE(rate_text(rate).starts_with(c.starts)) << rate_text(rate);
    }
}

struct Wilson {
    int count, of;
    double low, high;
};
class WilsonInterval : public ::testing::TestWithParam<Wilson> {};
TEST_P(WilsonInterval, MatchesTheFormulaWorkedElsewhere) {
    const Interval i = wilson_interval(GetParam().count, GetParam().of);
    EXPECT_NEAR(i.low, GetParam().low, 5e-5);
    EXPECT_NEAR(i.high, GetParam().high, 5e-5);
}
INSTANTIATE_TEST_SUITE_P(Table, WilsonInterval,
                         ::testing::Values(Wilson{0, 10, 0, 0.2775}, Wilson{5, 10, 0.2366, 0.7634},
                                           Wilson{10, 10, 0.7225, 1}, Wilson{1, 100, 0.0018, 0.0545},
                                           Wilson{2, 7, 0.0822, 0.6411}, Wilson{0, 0, 0, 0}));

}  // namespace
}  // namespace tovrenal::roster
