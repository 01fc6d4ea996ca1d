// A child's visits read over time: the same grades as each visit alone
// when no details are entered, growth from the nearest visit at least three
// months before, falls by the rule of the set, and the target height.
#include "records/child_growth.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/iso_date.h"
#include "records/visit_entry.h"

namespace tovrenal::records {
namespace {

class ChildOverTimeTest : public testing::Test {
protected:
    ChildOverTimeTest() { fill_all_tables(state_->tables); }

    Visit visit(const ChildKey& child, const char* date, const char* weight, const char* height, const char* head = "45") {
        return graded_visit(*state_, child, {date, {weight, height, "0", head, "0"}}, *parse_iso_date(date)).first;
    }
    ChildOverTime read(const ChildKey& child, const ChildDetails& details, const std::vector<Visit>& visits,
                       ReferenceSet set) {
        return child_over_time(child, details, visits, set, GradingMethod::sd, *state_);
    }

    std::unique_ptr<ProgramState> state_ = std::make_unique<ProgramState>();
    const ChildKey boy_{"小明", kBoy, 2024, 1, 10};
    const ReferenceSet who_ = *reference_set_named("who");
};

// Without details each visit is exactly what graded_under gives alone, under
// every set: the history of such a child is unchanged.
TEST_F(ChildOverTimeTest, WithoutDetailsEachVisitIsGradedAsAlone) {
    const std::vector<Visit> visits = {visit(boy_, "2024-03-10", "5.6", "58"), visit(boy_, "2024-09-10", "8.1", "69")};
    for (const ReferenceSet set : {ReferenceSet::builtin_1995, who_, *reference_set_named("wst423")}) {
        const ChildOverTime read_over = read(boy_, {}, visits, set);
        ASSERT_EQ(read_over.visits.size(), 2U);
        for (std::size_t i = 0; i < visits.size(); ++i) {
            Visit alone = visits[i];
            Standing standing;
            ASSERT_TRUE(graded_under(boy_, alone, set, *state_, standing));
            EXPECT_EQ(read_over.visits[i].visit.rows, alone.rows) << reference_set_info(set).key;
            EXPECT_EQ(read_over.visits[i].standing.rows[0].z, standing.rows[0].z);
            EXPECT_FALSE(read_over.visits[i].age.corrected);
        }
        EXPECT_FALSE(read_over.target);
    }
}

// Growth runs from the nearest visit at least three calendar months before:
// a day short is noise and is passed over for the one before it, and an
// older one is passed over for a nearer one far enough before.
// 2024-01-10 -> 2024-04-10 is 91 days: 3 cm is 3 / (91 / 365.25) cm a year,
// 600 g is 600 / 91 g a day (under one year). 2024-04-10 -> 2024-07-10 is
// 91 days too: 55 -> 64 cm is 9 / (91 / 365.25) cm a year.
TEST_F(ChildOverTimeTest, GrowthRunsFromTheNearestVisitThreeMonthsBefore) {
    const ChildKey newborn{"小明", kBoy, 2024, 1, 1};
    const std::vector<Visit> visits = {visit(newborn, "2024-01-10", "3.6", "52", "36"),
                                       visit(newborn, "2024-04-09", "4.1", "54.8", "38"),
                                       visit(newborn, "2024-04-10", "4.2", "55", "38.5"),
                                       visit(newborn, "2024-07-10", "6.9", "64", "42")};
    const ChildOverTime over = read(newborn, {}, visits, who_);
    EXPECT_FALSE(over.visits[0].growth);
    EXPECT_FALSE(over.visits[1].growth) << "a day short of three months";
    const auto& g = over.visits[2].growth;
    ASSERT_TRUE(g);
    EXPECT_EQ(over.visits[2].growth_since, "2024-01-10");
    EXPECT_EQ(g->days, 91);
    EXPECT_NEAR(*g->height_cm_a_year, 3 / (91 / 365.25), 1e-9);
    EXPECT_NEAR(*g->weight_g_a_day, 600.0 / 91, 1e-4);
    EXPECT_FALSE(g->weight_kg_a_year);
    EXPECT_NEAR(*g->head_cm_a_month, 2.5 / (91 / 30.4375), 1e-9);
    EXPECT_TRUE(g->z_change[row_index(Measure::height)]);
    const auto& later = over.visits[3].growth;
    ASSERT_TRUE(later);
    EXPECT_EQ(over.visits[3].growth_since, "2024-04-10") << "the nearest, not the oldest";
    EXPECT_EQ(later->days, 91);
    EXPECT_NEAR(*later->height_cm_a_year, 9 / (91 / 365.25), 1e-9);
}

// A weight that drops far down its centiles between visits six months apart
// is marked by the crossing rule under WHO, from the earlier visit's date;
// the built-in tables mark only their own rule of two grades.
TEST_F(ChildOverTimeTest, ACrossingIsMarkedOnlyUnderASetOfComputedZ) {
    const std::vector<Visit> visits = {visit(boy_, "2024-07-10", "8.6", "68"), visit(boy_, "2025-01-10", "8.4", "75")};
    const ChildOverTime who = read(boy_, {}, visits, who_);
    ASSERT_TRUE(who.visits[1].growth);
    ASSERT_LE(*who.visits[1].growth->z_change[row_index(Measure::weight)], kCentileCrossing);
    const Fall crossing{Measure::weight, FallRule::centile_crossing, "2024-07-10"};
    EXPECT_NE(std::find(who.visits[1].falls.begin(), who.visits[1].falls.end(), crossing), who.visits[1].falls.end());

    const ChildOverTime builtin = read(boy_, {}, visits, ReferenceSet::builtin_1995);
    for (const Fall& f : builtin.visits[1].falls) EXPECT_EQ(f.rule, FallRule::two_grades);
}

// A baby born at 30+0 weeks (70 days early) is graded at the corrected age,
// its velocity between corrected ages; a visit before term is not graded
// and has no growth from or to it.
TEST_F(ChildOverTimeTest, APretermBabyIsReadAtTheCorrectedAge) {
    const ChildDetails details{Gestation{30, 0}, {}, {}};
    const std::vector<Visit> visits = {visit(boy_, "2024-02-20", "1.9", "43", "30"),
                                       visit(boy_, "2024-06-10", "4.9", "56", "37"),
                                       visit(boy_, "2024-09-10", "6.8", "63", "41")};
    const ChildOverTime over = read(boy_, details, visits, who_);
    EXPECT_TRUE(over.visits[0].age.before_term);
    EXPECT_FALSE(over.visits[0].graded);
    EXPECT_EQ(over.visits[0].visit.rows, (std::array<RowTexts, 6>{}));
    EXPECT_FALSE(over.visits[1].growth) << "nothing is read from a visit before term";
    ASSERT_TRUE(over.visits[2].age.corrected);
    EXPECT_EQ(over.visits[2].age.chronological_days - over.visits[2].age.corrected_days, 70);
    ASSERT_TRUE(over.visits[2].growth);
    EXPECT_EQ(over.visits[2].growth_since, "2024-06-10");
}

// Father 180, mother 165: a boy's target is (180 + 165 + 13) / 2 = 179 cm,
// 170.5 .. 187.5; a girl's (180 + 165 - 13) / 2 = 166. A height far down
// the centiles lies far below it; a middling one does not.
TEST_F(ChildOverTimeTest, TheTargetHeightAndAHeightFarBelowIt) {
    const ChildDetails parents{{}, 180.0, 165.0};
    const ChildOverTime low = read(boy_, parents, {visit(boy_, "2025-01-10", "8.5", "68")}, who_);
    ASSERT_TRUE(low.target);
    EXPECT_DOUBLE_EQ(low.target->cm, 179);
    EXPECT_DOUBLE_EQ(low.target->low_cm, 170.5);
    EXPECT_TRUE(low.far_below_target);
    const ChildOverTime middling = read(boy_, parents, {visit(boy_, "2025-01-10", "10", "77")}, who_);
    EXPECT_FALSE(middling.far_below_target);
    // Judged on the latest visit with a height: a first visit far below is
    // passed over once the child has caught up, and the other way round.
    const Visit short_then = visit(boy_, "2024-07-10", "7.9", "58");
    const Visit caught_up = visit(boy_, "2025-01-10", "10", "77");
    const Visit short_now = visit(boy_, "2025-01-10", "8.5", "68");
    const Visit middling_then = visit(boy_, "2024-07-10", "7.9", "67.6");
    EXPECT_FALSE(read(boy_, parents, {short_then, caught_up}, who_).far_below_target);
    EXPECT_TRUE(read(boy_, parents, {middling_then, short_now}, who_).far_below_target);

    const ChildKey girl{"小红", kGirl, 2024, 1, 10};
    const ChildOverTime her = read(girl, parents, {visit(girl, "2025-01-10", "9", "75")}, ReferenceSet::builtin_1995);
    ASSERT_TRUE(her.target);
    EXPECT_DOUBLE_EQ(her.target->cm, 166);
    EXPECT_TRUE(her.target->centile_from_who) << "the built-in tables have no adult heights";
}

}  // namespace
}  // namespace tovrenal::records
