/*
 * Runs evaluate_run end to end on a ProgramState whose reference tables are all filled, copying a
 * Child's boxes into the state's record and reading the result grid back by cell label. The
 * fixture keeps one state per test, so a test that runs twice sees in the second grid which cells
 * were rewritten, blanked or kept from the first. Checks cover the three outcomes graded, over_age
 * and sex_unrecognised, the header cells for name, sex, years and months, the height key, and
 * blank rows where an age or key falls outside the tables.
 */
#include "assessment/assessment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tovrenal {
namespace {

// A fixed today keeps every age deterministic: the default birth date 10.3.2023 gives exactly 1
// year 0 months.
constexpr CivilDate kToday{10, 3, 2024};

// The defaults describe a one-year-old boy whose weight, 10.2 kg, equals the middle weight band at
// 1:0, so a default run grades weight as the mean.
struct Child {
    const char* sex = kBoy;
    float day = 10, month = 3, year = 2023;  // 1 year 0 months on kToday
    float weight = 10.2F, height = 76.0F, seat = 47.0F, head = 46.0F, chest = 46.0F;
    const char* name = "小明";
};

class AssessmentRun : public testing::Test {
protected:
    // The tables are filled before any run because evaluate_run reads its bands from them.
    AssessmentRun() : state_(std::make_unique<ProgramState>()) { fill_all_tables(state_->tables); }

    RunOutcome run(const Child& c) { return run_on(*state_, c); }

    // Static so a test can also run on a second, fresh state. Only these boxes are written, so
    // anything else in the record survives from the previous run.
    static RunOutcome run_on(ProgramState& state, const Child& c) {
        ChildRecord& r = state.record;
        r.child_name = c.name;
        r.child_sex = c.sex;
        r.birth_day = c.day;
        r.birth_month = c.month;
        r.birth_year = c.year;
        r.weight_kg = c.weight;
        r.height_cm = c.height;
        r.sitting_height_cm = c.seat;
        r.head_cm = c.head;
        r.chest_cm = c.chest;
        return evaluate_run(state, kToday);
    }

    [[nodiscard]] const std::string& caption(int label) const { return state_->grid.cell(label).caption; }
    [[nodiscard]] std::optional<Rgb> colour(int label) const { return state_->grid.cell(label).colour; }

    // The band and grade cells of the five age rows, or of the weight-for-height row.
    static std::vector<int> age_row_cells() {
        // Walks each age row from its first band through its grade cell, skipping the
        // measured-value cell, which is written on every run whatever the outcome.
        std::vector<int> cells;
        for (const GridRow& row : kGridRows)
            if (row.measure != Measure::weight_for_height)
                for (int n = row.first_band; n <= row.grade; ++n)
                    if (n != row.measured_value) cells.push_back(n);
        return cells;
    }
    // Bands 59 to 63 and grade 65; label 64 is left out because it holds the measured weight,
    // which every run writes.
    static std::vector<int> weight_for_height_cells() { return {59, 60, 61, 62, 63, 65}; }

    std::unique_ptr<ProgramState> state_;
};

TEST_F(AssessmentRun, BoyOfOneYearWeighingTheMeanGetsItsBandsAndGreenMean) {
    ASSERT_EQ(run({}), RunOutcome::graded);
    EXPECT_EQ(caption(2), "小明");
    EXPECT_EQ(caption(4), "男");
    EXPECT_EQ(caption(6), " 1");
    EXPECT_EQ(caption(8), " 0");
    const char* bands[] = {" 8.1", " 9.1", " 10.2", " 11.3", " 12.4"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(caption(29 + i), bands[i]);
    EXPECT_EQ(caption(34), " 10.2");
    EXPECT_EQ(caption(64), " 10.2");
    EXPECT_EQ(caption(35), "均值");
    EXPECT_EQ(colour(35), colours::green);
    // height against row 1:0, weight-for-height against the 76.0 cm row
    EXPECT_EQ(caption(22), " 70.7");
    EXPECT_EQ(caption(59), " 8.1");
    // After a graded run, every row's grade cell holds text.
    for (const GridRow& row : kGridRows) EXPECT_FALSE(caption(row.grade).empty());
}

TEST_F(AssessmentRun, AgeHeaderOfTwoYearsNineMonths) {
    Child c;
    c.day = 20, c.month = 5, c.year = 2021;
    run(c);
    EXPECT_EQ(caption(6), " 2");
    EXPECT_EQ(caption(8), " 9");
}

// Over age still writes the child's name, age and measures, but blanks every band and grade left
// by the earlier graded run.
TEST_F(AssessmentRun, OverAgeShowsTheChildAndBlanksThePreviousBandsAndGrades) {
    run({});
    Child old;
    old.name = "大明";
    old.day = 10, old.month = 3, old.year = 2017;  // 7 years 0 months
    old.weight = 22.0F;
    old.height = 120.0F;
    EXPECT_EQ(run(old), RunOutcome::over_age);
    EXPECT_EQ(caption(2), "大明");
    EXPECT_EQ(caption(6), " 7");
    EXPECT_EQ(caption(8), " 0");
    EXPECT_EQ(caption(34), " 22");
    EXPECT_EQ(caption(27), " 120");
    // The key is the height in tenths of a centimetre: 120.0 cm gives 1200.
    EXPECT_EQ(state_->height_key, 1200);
    for (const int n : age_row_cells()) EXPECT_EQ(state_->grid.cell(n), GridCell{}) << "Label" << n;
    for (const int n : weight_for_height_cells()) EXPECT_EQ(state_->grid.cell(n), GridCell{}) << "Label" << n;
}

// 11.3.2017 on 10.3.2024 borrows a month for the day, giving 6 years 11 months, still inside the
// tables.
TEST_F(AssessmentRun, SixYearsElevenMonthsStillReadsTheTables) {
    Child c;
    c.day = 11, c.month = 3, c.year = 2017;
    EXPECT_EQ(run(c), RunOutcome::graded);
    EXPECT_EQ(caption(6), " 6");
    EXPECT_EQ(caption(8), " 11");
    EXPECT_EQ(caption(22), " 111.1");
    EXPECT_EQ(caption(26), " 131.4");
}

TEST_F(AssessmentRun, GirlAfterBoyLeavesNothingOfTheBoy) {
    Child boy;
    // 137.3 cm has a weight-for-height row for boys but not for girls, so a stale boys' row would
    // show up in the girl's grid.
    boy.height = 137.3F;  // inside the boys' table, beyond the girls'
    run(boy);
    Child girl;
    girl.sex = kGirl;
    girl.name = "小红";
    girl.day = 1, girl.month = 1, girl.year = 2020;
    girl.height = 137.3F;
    run(girl);

    // A fresh state that only ever saw the girl is the yardstick: equal grids mean nothing of the
    // boy was left.
    ProgramState fresh;
    fill_all_tables(fresh.tables);
    run_on(fresh, girl);
    EXPECT_TRUE(state_->grid == fresh.grid);
    EXPECT_EQ(caption(29), " 12.8");  // girls' weight at 4:2
    for (const int n : weight_for_height_cells()) EXPECT_EQ(caption(n), "") << "Label" << n;
}

// An unrecognised sex writes the name, sex and measures but leaves the band and grade cells
// exactly as the previous run left them.
TEST_F(AssessmentRun, UnrecognisedSexShowsTheChildAndKeepsBandsAndGrades) {
    run({});
    const ResultGrid before = state_->grid;
    Child c;
    c.sex = "男孩";
    c.weight = 11.0F;
    EXPECT_EQ(run(c), RunOutcome::sex_unrecognised);
    EXPECT_EQ(caption(4), "男孩");
    EXPECT_EQ(caption(34), " 11");
    for (const int n : age_row_cells()) EXPECT_EQ(state_->grid.cell(n), before.cell(n)) << "Label" << n;
}

TEST_F(AssessmentRun, BeforeAnyGradedRunTheBandsStayBlank) {
    Child c;
    // An empty sex on a fresh state never grades, so the bands are still blank.
    c.sex = "";
    run(c);
    for (const int n : age_row_cells()) EXPECT_EQ(caption(n), "");
}

// Rows the tables leave unfilled (all five values 0) are no reference: their
// bands and grade are blank, never "0 0 0 0 0" and a red "超+2s.d.".
TEST_F(AssessmentRun, UnfilledRowsAreBlankNotZerosAndNotGraded) {
    // Both heights fall where the weight-for-height table holds no filled row.
    struct Case {
        const char* what;
        float height;
    };
    for (const Case& k : {Case{"shorter than the first row", 54.7F}, Case{"50.0 cm", 50.0F}}) {
        run({});  // leaves a full grid behind
        Child c;
        c.height = k.height;
        EXPECT_EQ(run(c), RunOutcome::graded) << k.what;
        for (const int n : weight_for_height_cells()) EXPECT_EQ(state_->grid.cell(n), GridCell{}) << k.what << ": Label" << n;
        EXPECT_EQ(caption(35), "均值") << k.what;  // the age rows keep their reference
    }
}

// A weight of 0 lies below every band, so both the weight-for-age row (35) and the
// weight-for-height row (65) grade it under -2 s.d.
TEST_F(AssessmentRun, EmptyWeightGradesBothWeightRowsBelow) {
    Child c;
    c.weight = 0;
    run(c);
    EXPECT_EQ(caption(34), " 0");
    EXPECT_EQ(caption(64), " 0");
    EXPECT_EQ(caption(35), "超-2s.d.");
    EXPECT_EQ(caption(65), "超-2s.d.");
}

TEST_F(AssessmentRun, EveryBoxEmptyRunsOnZeros) {
    Child c;
    c.sex = kGirl;
    c.name = "";
    c.day = c.month = c.year = 0;
    c.weight = c.height = c.seat = c.head = c.chest = 0;
    // born in year 0: far over seven
    EXPECT_EQ(run(c), RunOutcome::over_age);
    EXPECT_EQ(caption(2), "");
    EXPECT_EQ(caption(6), " 2024");
    EXPECT_EQ(caption(8), " 3");
    EXPECT_EQ(caption(27), " 0");
    EXPECT_EQ(state_->height_key, 0);
}

// Ages and keys that lie outside the tables: the rows that cannot be read
// are written blank, the others still shown and graded.
TEST_F(AssessmentRun, FutureBirthDateBlanksTheAgeRowsAndStillGradesWeightForHeight) {
    run({});  // leaves a full grid behind
    Child c;
    c.day = 1, c.month = 1, c.year = 2025;
    // Born 1.1.2025, the child reckons to -1 years 2 months; no age row can be read, but the 76.0
    // cm row still grades 10.2 kg at +1 s.d.
    EXPECT_EQ(run(c), RunOutcome::graded);
    EXPECT_EQ(caption(6), "-1");
    EXPECT_EQ(caption(8), " 2");
    for (const int n : age_row_cells()) EXPECT_EQ(caption(n), "") << "Label" << n;
    EXPECT_EQ(caption(59), " 8.1");
    EXPECT_EQ(caption(65), "+1s.d.");
}

TEST_F(AssessmentRun, MonthTwelveIsInsideTheBoundsButHasNoReference) {
    run({});  // leaves a full grid behind
    Child c;
    // In December, 12 - 0.5 = 11.5 months is stored as the even neighbour 12. That lies inside
    // 0..12, yet the tables hold no row for it, so the age rows are blank.
    c.day = 1, c.month = 0.5F, c.year = 2023;  // month ".5": 1 year 12 months in December
    const CivilDate december{15, 12, 2024};
    // The record is filled by hand because run_on always uses kToday; the boxes not set here keep
    // the values of the first run.
    ChildRecord& r = state_->record;
    r.child_sex = kBoy;
    r.birth_day = c.day, r.birth_month = c.month, r.birth_year = c.year;
    r.weight_kg = 10;
    evaluate_run(*state_, december);
    EXPECT_EQ(r.age_months, 12);
    for (const int n : age_row_cells()) EXPECT_EQ(state_->grid.cell(n), GridCell{}) << "Label" << n;
}

TEST_F(AssessmentRun, MonthOutsideTheBoundsBlanksTheAgeRows) {
    Child c;
    // 3 - (-20) gives 23 months, outside 0..12, so the age rows are blank while weight-for-height
    // still grades.
    c.month = -20;  // months 23: outside 0..12
    run(c);
    EXPECT_EQ(state_->record.age_months, 23);
    for (const int n : age_row_cells()) EXPECT_EQ(caption(n), "") << "Label" << n;
    EXPECT_EQ(caption(65), "+1s.d.");
}

TEST_F(AssessmentRun, HeightKeyBeyondTheTableBlanksOnlyWeightForHeight) {
    run({});
    Child c;
    c.height = 145.3F;
    run(c);
    // 145.3 cm is 1453 tenths, kept as 1455; below, -0.3 cm is -3 tenths, kept as -5. In both
    // cases the key is the nearest multiple of 5.
    EXPECT_EQ(state_->height_key, 1455);
    for (const int n : weight_for_height_cells()) EXPECT_EQ(caption(n), "") << "Label" << n;
    EXPECT_EQ(caption(35), "均值");
    c.height = -0.3F;
    run(c);
    EXPECT_EQ(state_->height_key, -5);
    for (const int n : weight_for_height_cells()) EXPECT_EQ(caption(n), "") << "Label" << n;
}

TEST_F(AssessmentRun, HeightKeyOverflowKeepsTheKeyAndBlanksWeightForHeight) {
    run({});
    Child c;
    // The key for this height overflows, so the previous run's 760 stays, and no weight-for-height
    // row is read for it. The age rows are still graded.
    c.height = 3276.75F;
    EXPECT_EQ(run(c), RunOutcome::graded);
    EXPECT_EQ(state_->height_key, 760);
    EXPECT_EQ(caption(27), " 3276.75");
    for (const int n : weight_for_height_cells()) EXPECT_EQ(caption(n), "") << "Label" << n;
    EXPECT_EQ(caption(35), "均值");
}

TEST_F(AssessmentRun, BirthYearNoSingleCanHoldShowsNoAgeAndNoAgeReference) {
    run({});
    Child c;
    // An infinite birth year cannot be reckoned, so the year and month cells stay empty. An
    // infinite weight is shown as ∞ and graded above +2 s.d. against the 76.0 cm row.
    c.year = std::numeric_limits<float>::infinity();  // what "9E99" becomes
    c.weight = std::numeric_limits<float>::infinity();
    EXPECT_EQ(run(c), RunOutcome::graded);
    EXPECT_EQ(caption(6), "");
    EXPECT_EQ(caption(8), "");
    for (const int n : age_row_cells()) EXPECT_EQ(caption(n), "") << "Label" << n;
    EXPECT_EQ(caption(34), " ∞");
    EXPECT_EQ(caption(59), " 8.1");
    EXPECT_EQ(caption(65), "超+2s.d.");
}

// Running the same child again must rewrite each cell identically, leaving nothing that depends on
// the earlier run.
TEST_F(AssessmentRun, GradingTheSameChildTwiceGivesTheSameGrid) {
    run({});
    const ResultGrid first = state_->grid;
    run({});
    EXPECT_TRUE(state_->grid == first);
}

TEST_F(AssessmentRun, BoysAndGirlsDifferOnlyInTheTablesRead) {
    // With the girls' listings copied into the boys' tables, a boy and a girl
    // with the same measures get the same bands and grades.
    ProgramState& s = *state_;
    // The age tables are copied whole, so a boy reads exactly the girls' listings.
    s.tables.bweight_table = s.tables.gweight_table;
    s.tables.bheight_table = s.tables.gheight_table;
    s.tables.bseat_table = s.tables.gseat_table;
    s.tables.bhead_table = s.tables.ghead_table;
    s.tables.bchest_table = s.tables.gchest_table;
    s.tables.boyhw_table.store({});
    // The replacement table is built with the boys' last key, and is then filled row by row from
    // the girls' keys 550 to 1370, in steps of 5.
    HeightReferenceTable girls_as_boys(HeightReferenceTable::kBoysLastKey);
    for (int key = 550; key <= 1370; key += 5) {
        const HeightRow row{key, *s.tables.girlhw_table.row(key)};
        girls_as_boys.store({&row, 1});
    }
    s.tables.boyhw_table = girls_as_boys;

    Child c;
    c.height = 95.2F, c.weight = 14.1F;
    run(c);
    ResultGrid as_boy = s.grid;
    c.sex = kGirl;
    run(c);
    // The sex cell is the one cell expected to differ, so it is copied across before the grids are
    // compared.
    as_boy.cell(kSexCell) = s.grid.cell(kSexCell);
    EXPECT_TRUE(as_boy == s.grid);
}

}  // namespace
}  // namespace tovrenal
