// Growth over time: corrected age at its cut-offs, the parents' target
// height, velocity between visits and the fall across centile spaces,
// each worked by hand.
#include "assessment/growth_over_time.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/who_reference.h"

namespace tovrenal {
namespace {

ChildRecord born(int year, int month, int day) {
    ChildRecord r;
    r.child_sex = kBoy;
    r.birth_year = static_cast<Single>(year);
    r.birth_month = static_cast<Single>(month);
    r.birth_day = static_cast<Single>(day);
    return r;
}

struct CorrectionCase {
    Gestation gestation;
    CivilDate on;
    bool corrected;
    long corrected_days;
    CivilDate moved_birth;  // the birth date the corrected run grades
};

// Born 2023-01-10. 31+6 weeks (223 days) is 57 days early and corrected to
// the second birthday; 32+0 (224 days) 56 days, to the first; 36+6 (258
// days) 22 days, to the first; 37+0 not at all. On 2023-03-08 a baby born
// at 31+6 is 57 days old, exactly 40+0 weeks' postmenstrual age: at term,
// graded at a corrected age of 0 days.
TEST(CorrectedAge, AtTheOneAndTwoYearCutOffs) {
    const CorrectionCase cases[] = {
        {{31, 6}, {8, 3, 2023}, true, 0, {8, 3, 2023}},           // 40+0: at term
        {{31, 6}, {9, 1, 2024}, true, 364 - 57, {8, 3, 2023}},    // 11 months
        {{31, 6}, {10, 1, 2024}, true, 365 - 57, {8, 3, 2023}},   // 12 months: still below 32+0
        {{31, 6}, {9, 1, 2025}, true, 730 - 57, {8, 3, 2023}},    // 23 months
        {{31, 6}, {10, 1, 2025}, false, 731, {10, 1, 2023}},      // 24 months: no more
        {{32, 0}, {9, 1, 2024}, true, 364 - 56, {7, 3, 2023}},    // 11 months
        {{32, 0}, {10, 1, 2024}, false, 365, {10, 1, 2023}},      // 12 months: no more
        {{36, 6}, {9, 1, 2024}, true, 364 - 22, {1, 2, 2023}},
        {{36, 6}, {10, 1, 2024}, false, 365, {10, 1, 2023}},
        {{37, 0}, {10, 2, 2023}, false, 31, {10, 1, 2023}},       // at term: never
    };
    for (const CorrectionCase& c : cases) {
        const ChildRecord r = born(2023, 1, 10);
        const auto age = age_on_day(r, c.on, c.gestation);
        ASSERT_TRUE(age);
        EXPECT_EQ(age->corrected, c.corrected) << c.gestation.weeks << "+" << c.gestation.days << " " << c.on.year;
        EXPECT_FALSE(age->before_term) << c.gestation.weeks << "+" << c.gestation.days << " " << c.on.year;
        EXPECT_EQ(age->corrected_days, c.corrected_days) << c.gestation.weeks << "+" << c.gestation.days;
        const auto moved = corrected_record(r, c.on, c.gestation);
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->birth_year, c.moved_birth.year);
        EXPECT_EQ(moved->birth_month, c.moved_birth.month);
        EXPECT_EQ(moved->birth_day, c.moved_birth.day);
    }
}

// The run grades the corrected child: the grid's age is the corrected one.
TEST(CorrectedAge, TheRunGradesTheCorrectedAge) {
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    state->record = *corrected_record(born(2023, 1, 10), {9, 1, 2024}, Gestation{31, 6});
    state->record.weight_kg = 8.0F;
    evaluate_run(*state, {9, 1, 2024});
    EXPECT_EQ(state->grid.cell(kYearsCell).caption, " 0");
    EXPECT_EQ(state->grid.cell(kMonthsCell).caption, " 10");  // 2023-03-08 to 2024-01-09
}

// Measured before 40 weeks' postmenstrual age: nothing to grade against.
TEST(CorrectedAge, BeforeTermGradesNothing) {
    const ChildRecord r = born(2024, 1, 1);
    const auto age = age_on_day(r, {1, 2, 2024}, Gestation{28, 0});  // 31 days old, 84 days early
    ASSERT_TRUE(age);
    EXPECT_TRUE(age->before_term);
    EXPECT_EQ(age->corrected_days, 31 - 84);
    EXPECT_FALSE(corrected_record(r, {1, 2, 2024}, Gestation{28, 0}));
    // No details: the record as it is.
    EXPECT_EQ(corrected_record(r, {1, 2, 2024}, std::nullopt)->birth_day, 1);
    // A gestation that cannot be (45+0, 30+7) corrects nothing.
    EXPECT_FALSE(age_on_day(r, {1, 2, 2024}, Gestation{30, 7})->corrected);
    EXPECT_FALSE(plausible_gestation({45, 0}));
    EXPECT_TRUE(plausible_gestation({22, 0}));
    EXPECT_FALSE(plausible_gestation({21, 6}));
}

// (175 + 160 + 13) / 2 = 174.0 for a boy, (175 + 160 - 13) / 2 = 161.0 for a
// girl; WHO's height-for-age at 228 months: boys L 1, M 176.5432, S 0.04134;
// girls L 1, M 163.1548, S 0.04009.
TEST(TargetHeight, TannersMidParentalHeightAndItsCentile) {
    const ChildDetails parents{std::nullopt, 175.0, 160.0};
    const auto& who = reference_set_info(who_set());
    const auto boy = target_height(parents, true, who);
    ASSERT_TRUE(boy);
    EXPECT_DOUBLE_EQ(boy->cm, 174.0);
    EXPECT_DOUBLE_EQ(boy->low_cm, 165.5);
    EXPECT_DOUBLE_EQ(boy->high_cm, 182.5);
    EXPECT_NEAR(boy->z, (174.0 / 176.5432 - 1) / 0.04134, 1e-9);
    EXPECT_NEAR(boy->low_z, (165.5 / 176.5432 - 1) / 0.04134, 1e-9);
    EXPECT_NEAR(boy->high_z, (182.5 / 176.5432 - 1) / 0.04134, 1e-9);
    EXPECT_FALSE(boy->centile_from_who);
    const auto girl = target_height(parents, false, who);
    EXPECT_DOUBLE_EQ(girl->cm, 161.0);
    EXPECT_NEAR(girl->z, (161.0 / 163.1548 - 1) / 0.04009, 1e-9);
    // Sets without adult values take WHO's, and say so.
    for (const char* key : {"1995", "wst423"}) {
        const auto t = target_height(parents, true, reference_set_info(*reference_set_named(key)));
        ASSERT_TRUE(t) << key;
        EXPECT_TRUE(t->centile_from_who) << key;
        EXPECT_NEAR(t->z, boy->z, 1e-12) << key;
    }
    // One parent unknown, or a height no adult has: no target.
    EXPECT_FALSE(target_height({std::nullopt, 175.0, std::nullopt}, true, who));
    EXPECT_FALSE(target_height({std::nullopt, 175.0, 1600.0}, true, who));
    // Far below: more than 1.34 below the range's lower end.
    EXPECT_FALSE(far_below_target(boy->low_z - 1.33, *boy));
    EXPECT_TRUE(far_below_target(boy->low_z - 1.35, *boy));
}

VisitMeasures visit(CivilDate on, long age_days, double weight, double height, double head,
                    std::optional<double> weight_z = std::nullopt, std::optional<double> height_z = std::nullopt) {
    VisitMeasures v;
    v.date = on;
    v.age_days = age_days;
    v.weight_kg = weight;
    v.height_cm = height;
    v.head_cm = head;
    v.standing.rows[row_index(Measure::weight)].z = weight_z;
    v.standing.rows[row_index(Measure::height)].z = height_z;
    return v;
}

// The figures as shown, each rounded from its exact value, halves away from
// zero: 3.0 -> 3.9555 kg over 91 days is 955.5 / 91 = 10.5 g a day (11); the
// Singles give 10.4999988. 70.0 -> 72.2 cm over 487 days is 2.2 * 36525 /
// 48700 = 1.65 cm a year (1.7); the Singles give 1.6499977. Parents of 170.1
// and 160.2 cm give a boy (170.1 + 160.2 + 13) / 2 = 171.65 (171.7), the
// double 171.64999; 175.3 and 160.2 give 174.25 (174.3), which halves to
// even would make 174.2.
TEST(Velocity, FiguresRoundedFromTheMeasuresAsTyped) {
    const auto& who = reference_set_info(who_set());
    const auto baby = growth_between(visit({10, 1, 2024}, 100, 3.0, 50.0, 35.0),
                                     visit({10, 4, 2024}, 191, static_cast<float>(3.9555), 60.0, 38.0), who);
    ASSERT_TRUE(baby);
    EXPECT_EQ(figure_text(baby->weight_shown), "11");
    const auto year = growth_between(visit({10, 1, 2024}, 400, 10.0, 70.0, 45.0),
                                     visit({11, 5, 2025}, 887, 12.0, static_cast<float>(72.2), 46.0), who);
    ASSERT_TRUE(year);
    EXPECT_EQ(year->days, 487);
    EXPECT_EQ(figure_text(year->height_shown), "1.7");
    EXPECT_EQ(figure_text(year->weight_shown), "1.50");  // 2 * 0.75 kg a year
    const struct {
        double father, mother;
        const char* cm;
        const char* low;
        const char* high;
    } parents[] = {{170.1, 160.2, "171.7", "163.2", "180.2"}, {175.3, 160.2, "174.3", "165.8", "182.8"}};
    for (const auto& p : parents) {
        const auto t = target_height({std::nullopt, p.father, p.mother}, true, who);
        ASSERT_TRUE(t);
        EXPECT_EQ(figure_text(t->cm_shown), p.cm) << p.father << " " << p.mother;
        EXPECT_EQ(figure_text(t->low_shown), p.low) << p.father << " " << p.mother;
        EXPECT_EQ(figure_text(t->high_shown), p.high) << p.father << " " << p.mother;
    }
}

// 2024-01-10 to 2024-04-10 is three calendar months (91 days): 70 -> 73 cm
// is 3 / (91 / 365.25) = 12.04 cm a year; 8.0 -> 9.0 kg under one year is
// 1000 / 91 = 10.99 g a day; head 44.0 -> 45.5 is 1.5 / (91 / 30.4375) = 0.50
// cm a month. A day short of three months gives nothing.
TEST(Velocity, OverThreeMonthsAndNotShorter) {
    const auto& who = reference_set_info(who_set());
    const auto g = growth_between(visit({10, 1, 2024}, 200, 8.0, 70.0, 44.0), visit({10, 4, 2024}, 291, 9.0, 73.0, 45.5),
                                  who);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->days, 91);
    EXPECT_NEAR(*g->height_cm_a_year, 3 / (91 / 365.25), 1e-9);
    EXPECT_NEAR(*g->weight_g_a_day, 1000.0 / 91, 1e-9);
    EXPECT_FALSE(g->weight_kg_a_year);
    EXPECT_NEAR(*g->head_cm_a_month, 1.5 / (91 / 30.4375), 1e-9);
    EXPECT_FALSE(growth_between(visit({10, 1, 2024}, 200, 8, 70, 44), visit({9, 4, 2024}, 290, 9, 73, 45), who));
    // From one year weight in kg a year; from two no head growth.
    const auto older = growth_between(visit({10, 1, 2024}, 800, 12.0, 85.0, 48.0),
                                      visit({10, 1, 2025}, 1166, 14.0, 94.0, 49.0), who);
    ASSERT_TRUE(older);
    EXPECT_NEAR(*older->weight_kg_a_year, 2.0 / (366 / 365.25), 1e-9);
    EXPECT_FALSE(older->weight_g_a_day);
    EXPECT_FALSE(older->head_cm_a_month);
    // A measure not taken at either visit: no velocity for it.
    EXPECT_FALSE(growth_between(visit({10, 1, 2024}, 200, 8, 0, 44), visit({10, 4, 2024}, 291, 9, 73, 45), who)
                     ->height_cm_a_year);
}

// The units follow the later visit's age (the age graded at): weight in g a
// day while it is under one year (365 days), in kg a year from then; head
// growth while it is under two years (730 days). 2024-01-10 to 2024-04-10,
// 91 days: 8.0 -> 9.0 kg is 1000 / 91 g a day or 1 / (91 / 365.25) kg a
// year; head 44.0 -> 45.5 is 1.5 / (91 / 30.4375) cm a month.
TEST(Velocity, TheUnitsFollowTheLaterVisitsAge) {
    const struct {
        long earlier_days, later_days;
        bool grams_a_day, head;
    } cases[] = {
        {273, 364, true, true},    // under one year at the later visit
        {274, 365, false, true},   // one year at the later visit, not at the earlier
        {638, 729, false, true},   // under two
        {639, 730, false, false},  // two at the later visit, not at the earlier
    };
    for (const auto& c : cases) {
        const auto g = growth_between(visit({10, 1, 2024}, c.earlier_days, 8.0, 70.0, 44.0),
                                      visit({10, 4, 2024}, c.later_days, 9.0, 73.0, 45.5), reference_set_info(who_set()));
        ASSERT_TRUE(g) << c.later_days;
        EXPECT_EQ(g->weight_g_a_day.has_value(), c.grams_a_day) << c.later_days;
        EXPECT_EQ(g->weight_kg_a_year.has_value(), !c.grams_a_day) << c.later_days;
        if (c.grams_a_day) {
            EXPECT_NEAR(*g->weight_g_a_day, 1000.0 / 91, 1e-9);
        } else {
            EXPECT_NEAR(*g->weight_kg_a_year, 1 / (91 / 365.25), 1e-9);
        }
        EXPECT_EQ(g->head_cm_a_month.has_value(), c.head) << c.later_days;
        if (c.head) {
            EXPECT_NEAR(*g->head_cm_a_month, 1.5 / (91 / 30.4375), 1e-9);
        }
    }
}

// Two centile spaces: a z change of -1.34 or more down. A rise as large is
// no fall.
TEST(Velocity, AFallAcrossTwoCentileSpaces) {
    const struct {
        double change;
        bool fell;
    } cases[] = {{-1.33, false}, {-1.35, true}, {-2.0, true}, {0.5, false}, {1.35, false}, {2.0, false}};
    for (const auto& c : cases) {
        const auto g = growth_between(visit({10, 1, 2024}, 800, 12, 85, 48, 0.2, 0.2),
                                      visit({10, 4, 2024}, 891, 12, 86, 48, 0.2 + c.change, 0.2 + c.change),
                                      reference_set_info(who_set()));
        ASSERT_TRUE(g);
        EXPECT_NEAR(*g->z_change[row_index(Measure::weight)], c.change, 1e-12);
        EXPECT_EQ(g->weight_crossed_down, c.fell) << c.change;
        EXPECT_EQ(g->height_crossed_down, c.fell) << c.change;
        // Sets whose z is estimated keep their own rule of grades.
        for (const char* key : {"1995", "wst423"}) {
            const auto other = growth_between(visit({10, 1, 2024}, 800, 12, 85, 48, 0.2, 0.2),
                                              visit({10, 4, 2024}, 891, 12, 86, 48, 0.2 + c.change, 0.2 + c.change),
                                              reference_set_info(*reference_set_named(key)));
            EXPECT_FALSE(other->weight_crossed_down) << key;
        }
    }
}

}  // namespace
}  // namespace tovrenal
