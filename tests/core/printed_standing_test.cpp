// A standard published as printed values (WS/T 423—2022): its tables as
// the listings print them, read between rows as the program decided, and a
// child graded on and around every bound of its three evaluation tables.
// Expected values are worked by hand from the printed rows quoted beside
// each case.
#include "assessment/printed_standing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/number_text.h"

namespace tovrenal {
namespace {

ReferenceSet wst_set() {
    const auto set = reference_set_named("wst423");
    if (!set) std::abort();  // the registry lost a set the program ships
    return *set;
}

// A printed table of the set by its manifest id.
const PrintedTable& printed(std::string_view id, bool boys) {
    for (const MeasurePlan* plan : reference_set_info(wst_set()).plans())
        for (const TableLookup& step : plan->steps)
            if (step.printed(boys).id == id) return step.printed(boys);
    std::abort();
}

SevenTenths tenths(std::initializer_list<int> values) {
    SevenTenths t{};
    std::size_t i = 0;
    for (const int v : values) t[i++] = static_cast<std::int16_t>(v);
    return t;
}

// ---- The tables are the listings, cell for cell ----------------------------

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

TEST(PrintedTables, AreTheListingsCellForCell) {
    const struct {
        const char* id;
        const char* file;
        int scale;    // index units a printed index is worth
        int read_to;  // in months; 0: the last row
    } tables[] = {{"weight_for_age", "weight_for_age.csv", 1, 83},
                  {"length_height_for_age", "length_height_for_age.csv", 1, 83},
                  {"head_for_age", "head_circumference_for_age.csv", 1, 0},
                  {"bmi_for_age", "bmi_for_age.csv", 1, 83},
                  {"weight_for_length", "weight_for_length.csv", 100, 0},
                  {"weight_for_height", "weight_for_height.csv", 100, 0}};
    int rows_compared = 0;
    for (const auto& t : tables) {
        std::ifstream file(std::string(TOVRENAL_REFERENCE_DATA) + "/wst423/" + t.file);
        ASSERT_TRUE(file) << t.file;
        std::string line;
        std::getline(file, line);
        const std::vector<std::string> header = split(line);
        std::map<std::string, std::size_t> column;
        for (std::size_t i = 0; i < header.size(); ++i) column[header[i]] = i;
        std::map<bool, std::size_t> next_row;
        while (std::getline(file, line)) {
            const auto f = split(line);
            const bool boys = f[column["sex"]] == "1";
            const PrintedTable& table = printed(t.id, boys);
            const std::size_t at = next_row[boys]++;
            ASSERT_LT(at, table.rows.size()) << t.file << ": more rows than the table";
            const PrintedRow& row = table.rows[at];
            EXPECT_EQ(row.index, std::stoi(f[1]) * t.scale) << t.file << " " << line;
            const char* sd[] = {"sd_neg3", "sd_neg2", "sd_neg1", "median", "sd_pos1", "sd_pos2", "sd_pos3"};
            const char* p[] = {"p3", "p10", "p25", "p50", "p75", "p90", "p97"};
            for (std::size_t i = 0; i < 7; ++i) {
                EXPECT_EQ(row.values.percentiles[i], std::lround(std::stod(f[column[p[i]]]) * 10))
                    << t.file << " " << line << " " << p[i];
                EXPECT_EQ(row.values.sd[i], std::lround(std::stod(f[column[sd[i]]]) * 10));
            }
            ++rows_compared;
        }
        for (const bool boys : {true, false}) {
            EXPECT_EQ(next_row[boys], printed(t.id, boys).rows.size()) << t.file << ": rows the listing lacks";
            const PrintedTable& table = printed(t.id, boys);
            EXPECT_EQ(table.read_to, t.read_to == 0 ? table.last() : t.read_to) << t.file;
        }
    }
    EXPECT_EQ(rows_compared, 2 * (44 * 3 + 29 + 56 * 2));  // every row of the twelve tables, both sexes
}

// ---- Reading between printed rows ------------------------------------------

struct ReadCase {
    const char* what;
    const char* table;
    bool boys;
    long index;  // months, or hundredths of a cm
    bool found;
    SevenTenths sd;
    SevenTenths percentiles;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

class PrintedRead : public testing::TestWithParam<ReadCase> {};

TEST_P(PrintedRead, LinearBetweenRowsRoundedToATenth) {
    const ReadCase& c = GetParam();
    const auto values = printed(c.table, c.boys).at(c.index);
    ASSERT_EQ(values.has_value(), c.found);
    if (!c.found) return;
    EXPECT_EQ(values->sd, c.sd);
    EXPECT_EQ(values->percentiles, c.percentiles);
}

// Boys' weight-for-age, printed at 24 months 9.3 10.2 11.3 12.6 14.0 15.6
// 17.4 / P 10.4 11.0 11.7 12.6 13.5 14.4 15.4 and at 27 months 9.7 10.7 11.8
// 13.1 14.6 16.3 18.2 / 10.8 11.5 12.2 13.1 14.1 15.1 16.1. At 25 months a
// third of the way: 9.3 + 0.4/3 = 9.43 -> 9.4, 10.2 + 0.5/3 = 10.37 -> 10.4 ...
// Boys' weight-for-length at 80 cm 8.6 9.2 9.9 10.7 11.6 12.7 14.1 / 9.3 9.7
// 10.1 10.7 11.3 11.9 12.6, at 81 cm 8.8 9.4 10.1 10.9 11.8 13.0 14.3 / 9.5 9.9
// 10.3 10.9 11.5 12.1 12.8: at 80.5 cm +2 SD is 12.85, a half, read 12.9.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintedRead,
    testing::Values(
        ReadCase{"printed_row_24", "weight_for_age", true, 24, true, tenths({93, 102, 113, 126, 140, 156, 174}),
                 tenths({104, 110, 117, 126, 135, 144, 154})},
        ReadCase{"third_of_the_way_25", "weight_for_age", true, 25, true,
                 tenths({94, 104, 115, 128, 142, 158, 177}), tenths({105, 112, 119, 128, 137, 146, 156})},
        ReadCase{"two_thirds_26", "weight_for_age", true, 26, true, tenths({96, 105, 116, 129, 144, 161, 179}),
                 tenths({107, 113, 120, 129, 139, 149, 159})},
        ReadCase{"printed_row_27", "weight_for_age", true, 27, true, tenths({97, 107, 118, 131, 146, 163, 182}),
                 tenths({108, 115, 122, 131, 141, 151, 161})},
        ReadCase{"half_tenth_away_from_zero", "weight_for_length", true, 8050, true,
                 tenths({87, 93, 100, 108, 117, 129, 142}), tenths({94, 98, 102, 108, 114, 120, 127})},
        ReadCase{"a_hundredth_past_a_row", "weight_for_length", true, 8001, true,
                 tenths({86, 92, 99, 107, 116, 127, 141}), tenths({93, 97, 101, 107, 113, 119, 126})},
        // Girls' height at 81 months, 107.9 112.6 117.3 122.1 126.8 131.6 136.3 /
        // 113.2 116.0 118.9 122.1 125.3 128.2 131.0, read at 82 and 83 months.
        ReadCase{"month_82_reads_81", "length_height_for_age", false, 82, true,
                 tenths({1079, 1126, 1173, 1221, 1268, 1316, 1363}),
                 tenths({1132, 1160, 1189, 1221, 1253, 1282, 1310})},
        ReadCase{"month_83_reads_81", "length_height_for_age", false, 83, true,
                 tenths({1079, 1126, 1173, 1221, 1268, 1316, 1363}),
                 tenths({1132, 1160, 1189, 1221, 1253, 1282, 1310})},
        ReadCase{"month_84_none", "length_height_for_age", false, 84, false, {}, {}},
        ReadCase{"head_after_36_none", "head_for_age", true, 37, false, {}, {}},
        ReadCase{"length_below_45_none", "weight_for_length", true, 4499, false, {}, {}},
        ReadCase{"length_above_100_none", "weight_for_length", true, 10001, false, {}, {}},
        ReadCase{"height_below_75_none", "weight_for_height", false, 7499, false, {}, {}},
        ReadCase{"height_above_130_none", "weight_for_height", false, 13001, false, {}, {}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.what); });

// ---- A child graded on and around every bound --------------------------------

class PrintedRun : public testing::Test {
protected:
    PrintedRun() : state_(std::make_unique<ProgramState>()) { fill_all_tables(state_->tables); }

    // A child `months` old on 2024-03-10 (born on the 10th), measured so.
    RunOutcome run(const char* sex, int months, float weight, float height,
                   GradingMethod method = GradingMethod::sd, float head = 0) {
        ChildRecord& r = state_->record;
        r = {};
        r.child_name = "测试";
        r.child_sex = sex;
        const int born = 2024 * 12 + 2 - months;  // March 2024 is month index 2
        r.birth_year = static_cast<Single>(born / 12);
        r.birth_month = static_cast<Single>(born % 12 + 1);
        r.birth_day = 10;
        r.weight_kg = weight;
        r.height_cm = height;
        r.head_cm = head;
        return evaluate_run_with(*state_, {10, 3, 2024}, wst_set(), standing_, method);
    }
    [[nodiscard]] std::string grade(Measure m) const { return state_->grid.cell(row_of(m).grade).caption; }
    [[nodiscard]] const RowStanding& row(Measure m) const { return standing_.rows[row_index(m)]; }

    std::unique_ptr<ProgramState> state_;
    Standing standing_;
};

struct BoundCase {
    const char* what;
    const char* sex;
    float weight;
    const char* by_sd;           // growth level, 标准差法
    const char* by_percentiles;  // growth level, 百分位数法
    const char* status;          // 表3, weight-for-age
    const char* span;            // printed percentiles
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.what; }

class Bounds : public PrintedRun, public testing::WithParamInterface<BoundCase> {};

// Weight-for-age at 12 months (a printed row). Boys: -3 .. +3 SD 7.4 8.2 9.1
// 10.1 11.2 12.4 13.9, P3 .. P97 8.3 8.8 9.4 10.1 10.8 11.5 12.3. Girls: 6.9
// 7.7 8.5 9.4 10.5 11.8 13.3, P 7.7 8.2 8.8 9.4 10.1 10.9 11.6. A lower bound
// belongs to the band above it; 8.2F is 8.1999998 as a Single, and still on
// -2 SD, as the window shows it.
TEST_P(Bounds, LowerBoundInclusiveUpperExclusive) {
    const BoundCase& c = GetParam();
    ASSERT_EQ(run(c.sex, 12, c.weight, 75.0F), RunOutcome::graded);
    EXPECT_EQ(grade(Measure::weight), c.by_sd);
    EXPECT_EQ(nutrition_status(NutritionIndicator::weight_for_age, row(Measure::weight).sd_reached), c.status);
    EXPECT_EQ(printed_percentile_span(row(Measure::weight).percentiles_reached), c.span);
    run(c.sex, 12, c.weight, 75.0F, GradingMethod::percentiles);
    EXPECT_EQ(grade(Measure::weight), c.by_percentiles);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Bounds,
    testing::Values(BoundCase{"boy_below_minus3", kBoy, 7.3F, "下", "下", "重度低体重", "<P3"},
                    BoundCase{"boy_on_minus3", kBoy, 7.4F, "下", "下", "低体重", "<P3"},
                    BoundCase{"boy_below_minus2", kBoy, 8.1F, "下", "下", "低体重", "<P3"},
                    BoundCase{"boy_on_minus2", kBoy, 8.2F, "中下", "下", "", "<P3"},
                    BoundCase{"boy_on_p3", kBoy, 8.3F, "中下", "中下", "", "P3–P10"},
                    BoundCase{"boy_on_minus1", kBoy, 9.1F, "中", "中下", "", "P10–P25"},
                    BoundCase{"boy_on_p25", kBoy, 9.4F, "中", "中", "", "P25–P50"},
                    BoundCase{"boy_on_median", kBoy, 10.1F, "中", "中", "", "P50–P75"},
                    BoundCase{"boy_on_p75", kBoy, 10.8F, "中", "中上", "", "P75–P90"},
                    BoundCase{"boy_on_plus1", kBoy, 11.2F, "中上", "中上", "", "P75–P90"},
                    BoundCase{"boy_on_p97", kBoy, 12.3F, "中上", "上", "", "≥P97"},
                    BoundCase{"boy_on_plus2", kBoy, 12.4F, "上", "上", "", "≥P97"},
                    BoundCase{"boy_on_plus3", kBoy, 13.9F, "上", "上", "", "≥P97"},
                    BoundCase{"girl_on_minus3", kGirl, 6.9F, "下", "下", "低体重", "<P3"},
                    BoundCase{"girl_on_minus2_and_p3", kGirl, 7.7F, "中下", "中下", "", "P3–P10"},
                    BoundCase{"girl_below_minus2", kGirl, 7.6F, "下", "下", "低体重", "<P3"},
                    BoundCase{"girl_on_p25", kGirl, 8.8F, "中", "中", "", "P25–P50"},
                    BoundCase{"girl_on_minus1", kGirl, 8.5F, "中", "中下", "", "P10–P25"},
                    BoundCase{"girl_on_p75", kGirl, 10.1F, "中", "中上", "", "P75–P90"},
                    BoundCase{"girl_on_plus1", kGirl, 10.5F, "中上", "中上", "", "P75–P90"},
                    BoundCase{"girl_on_p97", kGirl, 11.6F, "中上", "上", "", "≥P97"},
                    BoundCase{"girl_on_plus2", kGirl, 11.8F, "上", "上", "", "≥P97"},
                    BoundCase{"girl_on_plus3", kGirl, 13.3F, "上", "上", "", "≥P97"}),
    [](const testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.what); });

// Nutritional status, every band of 表3 for each indicator.
TEST(NutritionStatus, EveryBandOfTheThirdTable) {
    using I = NutritionIndicator;
    const struct {
        I indicator;
        std::array<const char*, 8> by_reached;  // 0..7 SD values reached
    } cases[] = {
        {I::weight_for_age, {"重度低体重", "低体重", "", "", "", "", "", ""}},
        {I::height_for_age, {"重度生长迟缓", "生长迟缓", "", "", "", "", "", ""}},
        {I::weight_for_height, {"重度消瘦", "消瘦", "", "", "", "超重", "肥胖", "重度肥胖"}},
        {I::bmi_for_age, {"重度消瘦", "消瘦", "", "", "", "超重", "肥胖", "重度肥胖"}},
    };
    for (const auto& c : cases)
        for (int reached = 0; reached <= 7; ++reached)
            EXPECT_EQ(nutrition_status(c.indicator, reached), c.by_reached[static_cast<std::size_t>(reached)])
                << static_cast<int>(c.indicator) << " " << reached;
    EXPECT_EQ(nutrition_status(I::weight_for_height, -1), "");
}

// 23 months reads weight-for-length, 24 weight-for-height. Boys at 85 cm:
// WFL -3 .. +3 SD 9.5 10.1 10.8 11.7 12.7 13.9 15.3; WFH 9.6 10.2 11.0 11.8
// 12.8 14.0 15.5. 12.7 kg is on WFL's +1 SD (超重) and below WFH's (中).
TEST_F(PrintedRun, LengthBelowTwoYearsHeightFromTwo) {
    run(kBoy, 23, 12.7F, 85.0F);
    EXPECT_EQ(grade(Measure::weight_for_height), "中上");
    EXPECT_EQ(state_->grid.cell(row_of(Measure::weight_for_height).first_band).caption, " 10.1");  // -2 SD
    EXPECT_EQ(nutrition_status(NutritionIndicator::weight_for_height, row(Measure::weight_for_height).sd_reached), "超重");
    run(kBoy, 24, 12.7F, 85.0F);
    EXPECT_EQ(grade(Measure::weight_for_height), "中");
    EXPECT_EQ(state_->grid.cell(row_of(Measure::weight_for_height).first_band).caption, " 10.2");
    // At or above WFH's median 11.8, below its +1 SD 12.8.
    EXPECT_EQ(row(Measure::weight_for_height).sd_reached, 4);
}

// The age the grid shows: 81, 82 and 83 months read the 81-month row; 84 is seven.
TEST_F(PrintedRun, TheLastMonthsReadTheLastRow) {
    // Boys' height at 81 months: +1 SD 128.3, +2 SD 133.1. Boys' weight at 81
    // months: median 23.4, +1 SD 26.9, +2 SD 31.2.
    for (const int months : {81, 82, 83}) {
        ASSERT_EQ(run(kBoy, months, 25.0F, 128.3F), RunOutcome::graded) << months;
        EXPECT_EQ(state_->grid.cell(kYearsCell).caption, " 6");
        EXPECT_EQ(grade(Measure::height), "中上") << months;
        EXPECT_EQ(state_->grid.cell(row_of(Measure::height).first_band + 4).caption, " 133.1") << months;
        EXPECT_EQ(grade(Measure::weight), "中") << months;
        EXPECT_EQ(state_->grid.cell(row_of(Measure::weight).first_band + 4).caption, " 31.2") << months;
    }
    EXPECT_EQ(run(kBoy, 84, 25.0F, 128.3F), RunOutcome::over_age);
}

// What the standard does not cover: no grade, a note saying why.
TEST_F(PrintedRun, OutsideTheStandardNoGradeAndANote) {
    run(kBoy, 10, 3.0F, 44.9F, GradingMethod::sd, 45.0F);
    EXPECT_EQ(grade(Measure::weight_for_height), "");
    EXPECT_EQ(row(Measure::weight_for_height).note, "身长不在 WS/T 423—2022 身长别体重的范围（45–100 cm）内");
    EXPECT_EQ(state_->grid.cell(row_of(Measure::weight_for_height).first_band).caption, "");
    run(kGirl, 60, 30.0F, 130.1F, GradingMethod::sd, 50.0F);
    EXPECT_EQ(row(Measure::weight_for_height).note, "身高不在 WS/T 423—2022 身高别体重的范围（75–130 cm）内");
    EXPECT_EQ(row(Measure::head).note, "WS/T 423—2022 的头围标准只到 3 岁");
    EXPECT_EQ(grade(Measure::head), "");
    EXPECT_EQ(row(Measure::sitting_height).note, "WS/T 423—2022 没有坐高的标准");
    EXPECT_EQ(row(Measure::chest).note, "WS/T 423—2022 没有胸围的标准");
    EXPECT_EQ(grade(Measure::sitting_height), "");
    // Head circumference at 36 months is graded (boys: -2 SD 46.8).
    run(kBoy, 36, 14.0F, 95.0F, GradingMethod::sd, 46.8F);
    EXPECT_EQ(grade(Measure::head), "中下");
    // No measure: bands shown, no grade.
    run(kBoy, 12, 0.0F, 75.0F);
    EXPECT_EQ(grade(Measure::weight), "");
    EXPECT_EQ(row(Measure::weight).note, "没有测量值");
    EXPECT_EQ(state_->grid.cell(row_of(Measure::weight).first_band).caption, " 8.2");
}

// BMI to one decimal from the values as typed, halves away from zero, and
// compared with BMI-for-age. Boys at 60 months: BMI -3 .. +3 SD are printed
// 12.3 13.2 14.2 15.4 16.8 18.5 20.6 (read here from the listing).
TEST_F(PrintedRun, BmiRoundedToATenthThenCompared) {
    run(kBoy, 60, 15.45F, 100.0F);  // 15.45 kg/m2 exactly: 15.5
    ASSERT_TRUE(standing_.bmi);
    EXPECT_EQ(bmi_text(standing_.bmi), "15.5");
    run(kBoy, 60, 15.44F, 100.0F);
    EXPECT_EQ(bmi_text(standing_.bmi), "15.4");
    const auto bmi_row = printed("bmi_for_age", true).at(60);
    ASSERT_TRUE(bmi_row);
    // A BMI exactly on +1 SD is 超重.
    const double plus1 = bmi_row->sd[4] / 10.0;
    run(kBoy, 60, static_cast<float>(plus1), 100.0F);
    EXPECT_EQ(standing_.bmi_for_age.sd_reached, 5);
    EXPECT_EQ(nutrition_status(NutritionIndicator::bmi_for_age, standing_.bmi_for_age.sd_reached), "超重");
}

// BMI from the weight and length as typed, never from measures rounded
// first, and the same on every line. Boys at 0 months: BMI +1 SD 14.4, +2 SD
// 15.7; girls at 2 months: -2 SD 13.7. Weighed to the gram, 4.528 kg at 53.8
// cm is 15.644 (15.6, 中上, 超重); from 4.53 kg it was 15.65, shown 15.7 (上,
// 肥胖). 4.564 kg at 57.8 cm is 13.661 (13.7, on -2 SD: 中下); from 4.56 it
// was 13.65, shown 13.6 (下, 消瘦). 13.600 kg at 80.0 cm is exactly 21.25;
// 15.25 kg at 100.0 cm exactly 15.25, over seven as under.
TEST_F(PrintedRun, BmiFromTheMeasuresAsTyped) {
    const struct {
        const char* what;
        const char* sex;
        int months;
        float weight, height;
        const char* bmi;
        const char* level;   // BMI-for-age's growth level, "" where not graded
        const char* status;  // its nutritional status
    } cases[] = {{"boy_weighed_to_the_gram", kBoy, 0, 4.528F, 53.8F, "15.6", "中上", "超重"},
                 {"girl_on_minus2", kGirl, 2, 4.564F, 57.8F, "13.7", "中下", ""},
                 {"exactly_21_25", kBoy, 60, 13.6F, 80.0F, "21.3", "上", "重度肥胖"},
                 {"exactly_15_25", kBoy, 60, 15.25F, 100.0F, "15.3", "中", ""},
                 {"exactly_15_25_over_seven", kBoy, 90, 15.25F, 100.0F, "15.3", "", ""}};
    for (const auto& c : cases) {
        run(c.sex, c.months, c.weight, c.height);
        EXPECT_EQ(bmi_text(standing_.bmi), c.bmi) << c.what;
        const int reached = standing_.bmi_for_age.sd_reached;
        EXPECT_EQ(reached >= 0 ? growth_level(reached, GradingMethod::sd).word : "", c.level) << c.what;
        EXPECT_EQ(nutrition_status(NutritionIndicator::bmi_for_age, reached), c.status) << c.what;
    }
}

// An estimated z on an exact half goes away from zero as every figure does,
// whatever the double worked out says (-1.1249999999999996 here). Boys'
// weight at 6 months: -2 SD 6.8, -1 SD 7.6, so 7.5 kg is -2 + 0.7 / 0.8 =
// -1.125 exactly; at 51 months -2 SD 13.9, -1 SD 15.5: 15.3 kg is -2 + 1.4 /
// 1.6.
TEST_F(PrintedRun, AnEstimatedZOnAHalfGoesAwayFromZero) {
    for (const int months : {6, 51}) {
        run(kBoy, months, months == 6 ? 7.5F : 15.3F, months == 6 ? 67.0F : 105.0F);
        EXPECT_EQ(z_text(row(Measure::weight)), "约 -1.13") << months;
    }
}

// No length or height typed: weight-for-length/height says the measure is
// missing, as any row does, not that it is out of the table's range.
TEST_F(PrintedRun, NoLengthIsAMissingMeasure) {
    for (const int months : {10, 30}) {
        run(kBoy, months, 9.0F, 0.0F);
        EXPECT_EQ(row(Measure::weight_for_height).note, kNoMeasure) << months;
        EXPECT_EQ(row(Measure::height).note, kNoMeasure) << months;
        EXPECT_EQ(grade(Measure::weight_for_height), "") << months;
    }
}

// The line under the grid.
TEST_F(PrintedRun, NutritionLine) {
    // Boys at 12 months: weight -2 SD 8.2, length -2 SD 71.4; 8.1 kg and 71.3
    // cm are below both (weight-for-length is read too and may add its own).
    run(kBoy, 12, 10.1F, 76.7F);
    EXPECT_EQ(nutrition_line(standing_), "营养状况：正常");
    run(kBoy, 12, 8.1F, 71.3F);
    EXPECT_EQ(nutrition_line(standing_).rfind("营养状况：低体重、生长迟缓", 0), 0U) << nutrition_line(standing_);
    run(kBoy, 12, 0.0F, 0.0F);
    EXPECT_EQ(nutrition_line(standing_), "营养状况：无法评价");
    // BMI-for-age is named wherever it says other than weight-for-height.
    // Boys at 60 months, 110 cm: weight-for-height +1 SD 20.0, +2 SD 21.8, so
    // 20.1 kg is 超重; BMI 20.1 / 1.1^2 = 16.61 -> 16.6, below BMI-for-age's
    // +1 SD 16.7: 正常.
    run(kBoy, 60, 20.1F, 110.0F);
    EXPECT_EQ(nutrition_line(standing_), "营养状况：超重；年龄别BMI：正常");
    Standing other;
    EXPECT_EQ(nutrition_line(other), "");  // not graded from printed values
}

// z estimated from the seven values; the percentile as a printed span with
// the estimate beside it.
TEST_F(PrintedRun, ZAndPercentileAreEstimates) {
    run(kBoy, 12, 11.2F, 75.0F);  // on +1 SD
    ASSERT_TRUE(row(Measure::weight).z);
    EXPECT_NEAR(*row(Measure::weight).z, 1.0, 1e-12);
    EXPECT_TRUE(row(Measure::weight).estimate);
    EXPECT_EQ(z_text(row(Measure::weight)), "约 1.00");
    EXPECT_EQ(percentile_words(row(Measure::weight)), "P75–P90（约 P84）");
    // Beyond +3 SD (13.9) the last step (12.4 -> 13.9, 1.5 kg) goes on.
    run(kBoy, 12, 15.4F, 75.0F);
    EXPECT_NEAR(*row(Measure::weight).z, 4.0, 1e-9);
    // Below -3 SD (7.4) the first step (7.4 -> 8.2) goes on.
    run(kBoy, 12, 7.0F, 75.0F);
    EXPECT_NEAR(*row(Measure::weight).z, -3.5, 1e-9);
    EXPECT_EQ(percentile_words(row(Measure::weight)), "<P3（约 P<0.1）");
    EXPECT_FALSE(row(Measure::weight).implausible);
    // Weight is flagged below WHO's -6, not -5: 7.4 - 3 * 0.8 = 5.0 kg is -6
    // exactly; 5.4 kg is -5.5, 4.9 kg -6.125.
    for (const auto& [kg, flagged] : {std::pair{5.4F, false}, std::pair{5.0F, false}, std::pair{4.9F, true}}) {
        run(kBoy, 12, kg, 75.0F);
        EXPECT_EQ(row(Measure::weight).implausible, flagged) << kg;
    }
    // Beyond WHO's flag for weight (+5): still 上, but marked to be checked.
    run(kBoy, 12, 16.9F, 75.0F);  // 13.9 + 2 * 1.5 = +5 SD exactly: not beyond
    EXPECT_FALSE(row(Measure::weight).implausible);
    run(kBoy, 12, 17.0F, 75.0F);
    EXPECT_TRUE(row(Measure::weight).implausible);
    EXPECT_EQ(row(Measure::weight).note, "测量值超出合理范围，请核对");
    EXPECT_EQ(grade(Measure::weight), "上");
}

TEST(GrowthLevel, SpansOfBothTables) {
    const char* by_sd[] = {"下", "下", "中下", "中", "中", "中上", "上", "上"};
    const char* by_p[] = {"下", "中下", "中下", "中", "中", "中上", "中上", "上"};
    for (int reached = 0; reached <= 7; ++reached) {
        EXPECT_EQ(growth_level(reached, GradingMethod::sd).word, by_sd[reached]) << reached;
        EXPECT_EQ(growth_level(reached, GradingMethod::percentiles).word, by_p[reached]) << reached;
    }
    // Colours of the matching grades: the outer spans red, the next light red, 中 green.
    EXPECT_EQ(growth_level(7, GradingMethod::sd).colour, grades::above_plus2.colour);
    EXPECT_EQ(growth_level(5, GradingMethod::sd).colour, grades::plus2.colour);
    EXPECT_EQ(growth_level(3, GradingMethod::sd).colour, grades::mean.colour);
    EXPECT_EQ(growth_level(2, GradingMethod::sd).colour, grades::minus2.colour);
    EXPECT_EQ(growth_level(0, GradingMethod::sd).colour, grades::below_minus2.colour);
}

// The built-in set gives exactly what it gave: nothing of this reaches it.
TEST_F(PrintedRun, TheBuiltInSetIsUntouched) {
    run(kBoy, 12, 10.2F, 76.0F);
    ChildRecord r = state_->record;
    auto plain = std::make_unique<ProgramState>();
    fill_all_tables(plain->tables);
    plain->record = r;
    evaluate_run(*plain, {10, 3, 2024});
    Standing builtin;
    evaluate_run_with(*state_, {10, 3, 2024}, ReferenceSet::builtin_1995, builtin, GradingMethod::percentiles);
    EXPECT_EQ(state_->grid, plain->grid);
    EXPECT_FALSE(builtin.printed);
}

}  // namespace
}  // namespace tovrenal
