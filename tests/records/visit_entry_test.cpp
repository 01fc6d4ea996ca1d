// Measurements from a health booklet and mended visits: graded as a run on
// their own date, refused on a day the child was not yet born or that has
// not come, and a mended visit replaced whole or not at all.
#include "records/visit_entry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "case_name.h"
#include "core/iso_date.h"
#include "core/number_text.h"

namespace tovrenal::records {
namespace {

namespace fs = std::filesystem;

constexpr CivilDate kToday{13, 12, 2026};

std::unique_ptr<ProgramState> filled_state() {
    auto state = std::make_unique<ProgramState>();
    fill_all_tables(state->tables);
    return state;
}

// A past date graded as the run on that date: the age it shows, and the
// weight's bands from the tables of that sex at that age.
struct PastCase {
    const char* what;
    ChildKey child;
    const char* date;
    const char* years;
    const char* months;
};

void PrintTo(const PastCase& c, std::ostream* os) { *os << c.what; }

class PastMeasurement : public testing::TestWithParam<PastCase> {};

TEST_P(PastMeasurement, IsGradedAsARunOnItsDate) {
    const PastCase& c = GetParam();
    const VisitEntryTexts texts{c.date, {"9.5", "74.5", "45.5", "45.5", "46.5"}};
    const VisitEntryCheck check = check_visit_entry(c.child, texts, kToday);
    ASSERT_TRUE(check.usable()) << check.date_problem;
    auto state = filled_state();
    const auto [visit, outcome] = graded_visit(*state, c.child, texts, *check.date);
    ASSERT_EQ(outcome, RunOutcome::graded);
    EXPECT_EQ(visit.date, c.date);
    EXPECT_EQ(visit.age_years, c.years);
    EXPECT_EQ(visit.age_months, c.months);
    EXPECT_EQ(visit.weight_kg, 9.5F);
    EXPECT_EQ(visit.head_cm, 45.5F);
    EXPECT_EQ(visit.chest_cm, 46.5F);
    // The weight's bands are the table's at that age, for that sex.
    const SexTables tables = c.child.sex == kBoy ? boys_tables(state->tables) : girls_tables(state->tables);
    const auto band = tables.weight.reference(std::stoi(c.years), std::stoi(c.months));
    ASSERT_TRUE(band);
    const std::size_t weight_row = row_index(Measure::weight);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(visit.rows[weight_row].bands[i], number_text((*band)[i])) << "band " << i;
    EXPECT_EQ(visit.rows[weight_row].grade, grade_measure(9.5F, *band).word);
}

INSTANTIATE_TEST_SUITE_P(
    Booklet, PastMeasurement,
    testing::Values(
        PastCase{"boy the day before his first birthday", {"小明", kBoy, 2023, 3, 10}, "2024-03-09", " 0", " 11"},
        PastCase{"boy on his first birthday", {"小明", kBoy, 2023, 3, 10}, "2024-03-10", " 1", " 0"},
        PastCase{"girl born on the 31st, at the end of February", {"小红", kGirl, 2023, 1, 31}, "2023-02-28", " 0", " 0"},
        PastCase{"girl born on the 31st, on the 1st of March", {"小红", kGirl, 2023, 1, 31}, "2023-03-01", " 0", " 1"},
        PastCase{"girl at the turn of the year", {"小红", kGirl, 2022, 12, 31}, "2024-01-01", " 1", " 0"},
        PastCase{"boy born on leap day", {"小刚", kBoy, 2020, 2, 29}, "2021-02-28", " 0", " 11"},
        PastCase{"girl on the day of her birth", {"小红", kGirl, 2024, 10, 31}, "2024-10-31", " 0", " 0"}),
    ::tovrenal::testing_support::CaseName{});

TEST(VisitEntry, RefusesADayBeforeBirthOrAfterTodayOrNoRealDay) {
    const ChildKey child{"小红", kGirl, 2024, 10, 31};
    struct Case {
        const char* date;
        const char* says;  // empty: usable
    };
    for (const Case& c : {Case{"2024-10-30", "早于出生日期（2024-10-31）"}, Case{"2026-12-14", "在今天（2026-12-13）之后"},
                          Case{"2025-02-29", "真实的一天"}, Case{"2025-13-01", "真实的一天"}, Case{"2025-10-00", "真实的一天"},
                          Case{"", "请填写测量日期"}, Case{"2024-10-31", ""}, Case{"2026-12-13", ""},
                          Case{"２０２５－１１－３０", ""}}) {
        const VisitEntryCheck check = check_visit_entry(child, {c.date, {"9", "75", "", "", ""}}, kToday);
        if (*c.says == '\0') {
            EXPECT_TRUE(check.usable()) << c.date << ": " << check.date_problem;
        } else {
            EXPECT_FALSE(check.usable()) << c.date;
            EXPECT_NE(check.date_problem.find(c.says), std::string::npos) << c.date << ": " << check.date_problem;
        }
    }
}

TEST(VisitEntry, GivesTheEntryFormsRangeWarnings) {
    const ChildKey child{"小红", kGirl, 2024, 10, 31};
    const VisitEntryCheck check = check_visit_entry(child, {"2025-10-31", {"125", "75", "", "99", "４６"}}, kToday);
    ASSERT_TRUE(check.usable());
    EXPECT_EQ(check.warnings, (std::vector<std::string_view>{"体重输入可能有错！", "头围输入可能有错！"}));
}

class MendTest : public testing::Test {
protected:
    MendTest() {
        dir_ = fs::temp_directory_path() / ("tovrenal-mend-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~MendTest() override { fs::remove_all(dir_); }
    [[nodiscard]] std::string path() const { return (dir_ / "records.sqlite").string(); }

    Visit graded(const ChildKey& child, const char* date, const char* weight) {
        return graded_visit(*state_, child, {date, {weight, "86.5", "52.5", "47.5", "49.5"}}, *parse_iso_date(date)).first;
    }

    fs::path dir_;
    std::unique_ptr<ProgramState> state_ = filled_state();
    const ChildKey red_{"小红", kGirl, 2022, 10, 31};
    const ChildKey ming_{"小明", kBoy, 2022, 10, 31};
};

TEST_F(MendTest, ChangesOnlyThatVisit) {
    Status status;
    auto store = RecordsStore::open(path(), RecordsStore::Mode::create, status);
    ASSERT_TRUE(store) << status.message;
    for (const char* date : {"2024-10-31", "2024-11-30", "2024-12-10"}) {
        ASSERT_EQ(store->save(red_, graded(red_, date, "12.5"), false, status), SaveResult::saved);
        ASSERT_EQ(store->save(ming_, graded(ming_, date, "12.5"), false, status), SaveResult::saved);
    }
    const auto red_id = *store->find_child(red_, status);
    const auto ming_id = *store->find_child(ming_, status);
    const auto before_red = store->visits(red_id, status);
    const auto before_ming = store->visits(ming_id, status);

    // A typing slip: 125 for 12.5 on 2024-11-30, mended and moved to 2024-11-29.
    Visit mended = graded(red_, "2024-11-29", "12.5");
    ASSERT_EQ(store->replace_visit(before_red[1].id, mended, status), SaveResult::saved) << status.message;
    const auto after_red = store->visits(red_id, status);
    ASSERT_EQ(after_red.size(), 3U);
    EXPECT_EQ(after_red[1].id, before_red[1].id);
    EXPECT_EQ(after_red[1].date, "2024-11-29");
    EXPECT_EQ(after_red[1].rows, mended.rows);
    EXPECT_EQ(after_red[1].age_months, mended.age_months);
    for (const std::size_t i : {std::size_t{0}, std::size_t{2}}) {
        EXPECT_EQ(after_red[i].date, before_red[i].date);
        EXPECT_EQ(after_red[i].rows, before_red[i].rows);
    }
    const auto after_ming = store->visits(ming_id, status);
    ASSERT_EQ(after_ming.size(), before_ming.size());
    for (std::size_t i = 0; i < after_ming.size(); ++i) EXPECT_EQ(after_ming[i].rows, before_ming[i].rows);

    // Mended again with its date unchanged (the usual slip, a measure typed
    // wrong): the visit's own day is no other visit on that day.
    const Visit slip = graded(red_, "2024-11-29", "13.5");
    ASSERT_EQ(store->replace_visit(before_red[1].id, slip, status), SaveResult::saved) << status.message;
    EXPECT_EQ(store->visits(red_id, status)[1].weight_kg, 13.5F);
    EXPECT_EQ(store->visits(red_id, status)[1].rows, slip.rows);
    EXPECT_EQ(store->visits(red_id, status).size(), 3U);

    // Onto a day that already has a visit of hers: refused, nothing changed.
    EXPECT_EQ(store->replace_visit(before_red[1].id, graded(red_, "2024-12-10", "12.5"), status),
              SaveResult::same_day_exists);
    EXPECT_EQ(store->visits(red_id, status)[1].date, "2024-11-29");
    // A visit that is gone: said, not done.
    ASSERT_TRUE(store->delete_visit(before_red[1].id, status));
    EXPECT_EQ(store->replace_visit(before_red[1].id, mended, status), SaveResult::failed);
    EXPECT_NE(status.message.find("已不在"), std::string::npos);
    EXPECT_EQ(store->visits(red_id, status).size(), 2U);
}

// Killed while replacing a visit again and again: the visit is there, as
// the old or as the new one, never neither and never half of each.
TEST_F(MendTest, AKillDuringTheReplaceLeavesTheOldOrTheNewVisit) {
    Status status;
    std::int64_t id = 0;
    Visit old_visit, new_visit;
    {
        auto store = RecordsStore::open(path(), RecordsStore::Mode::create, status);
        ASSERT_TRUE(store);
        old_visit = graded(red_, "2024-11-30", "125");
        new_visit = graded(red_, "2024-11-29", "12.5");
        ASSERT_EQ(store->save(red_, old_visit, false, status), SaveResult::saved);
        id = store->visits(*store->find_child(red_, status), status).at(0).id;
    }
    for (int round = 0; round < 5; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Status s;
            auto store = RecordsStore::open(path(), RecordsStore::Mode::existing_only, s);
            for (int i = 0; store; ++i)
                if (store->replace_visit(id, i % 2 == 0 ? new_visit : old_visit, s) != SaveResult::saved) ::_exit(1);
            ::_exit(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + 37 * round));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        auto store = RecordsStore::open(path(), RecordsStore::Mode::existing_only, status);
        ASSERT_TRUE(store) << status.message;
        const auto visits = store->visits(*store->find_child(red_, status), status);
        ASSERT_EQ(visits.size(), 1U);
        const bool is_old = visits[0].date == old_visit.date && visits[0].rows == old_visit.rows &&
                            visits[0].weight_kg == old_visit.weight_kg;
        const bool is_new = visits[0].date == new_visit.date && visits[0].rows == new_visit.rows &&
                            visits[0].weight_kg == new_visit.weight_kg;
        EXPECT_TRUE(is_old || is_new) << visits[0].date;
    }
}

}  // namespace
// A saved visit of a baby born early is graded at the corrected age while
// the correction lasts: as a run of a child born that many days later
// (worked by hand below), to the day of the first or second birthday.
struct CorrectedCase {
    const char* what;
    Gestation gestation;
    const char* date;
    std::optional<CivilDate> graded_as_born;  // empty: as born, no correction
};

void PrintTo(const CorrectedCase& c, std::ostream* os) { *os << c.what; }

class CorrectedVisit : public testing::TestWithParam<CorrectedCase> {};

TEST_P(CorrectedVisit, IsGradedAsAChildBornThatMuchLater) {
    const CorrectedCase& c = GetParam();
    auto state = filled_state();
    const ChildKey boy{"小明", kBoy, 2024, 1, 1};
    const VisitEntryTexts texts{c.date, {"8.6", "72.5", "46", "44.5", "44"}};
    const CivilDate on = *parse_iso_date(c.date);
    Visit visit = graded_visit(*state, boy, texts, on).first;

    ChildKey as_born = boy;
    if (c.graded_as_born) {
        as_born.birth_year = c.graded_as_born->year;
        as_born.birth_month = c.graded_as_born->month;
        as_born.birth_day = c.graded_as_born->day;
    }
    const Visit expected = graded_visit(*state, as_born, texts, on).first;

    for (const ReferenceSet set : {ReferenceSet::builtin_1995, *reference_set_named("who"), *reference_set_named("wst423")}) {
        Visit shown = visit;
        Standing standing;
        AgeOnDay age;
        ASSERT_TRUE(graded_under(boy, shown, set, *state, standing, GradingMethod::sd, c.gestation, &age));
        EXPECT_EQ(age.corrected, c.graded_as_born.has_value()) << reference_set_info(set).key;
        Visit reference_run = expected;
        Standing expected_standing;
        ASSERT_TRUE(graded_under(as_born, reference_run, set, *state, expected_standing));
        EXPECT_EQ(shown.rows, reference_run.rows) << reference_set_info(set).key;
        EXPECT_EQ(shown.age_months, reference_run.age_months) << reference_set_info(set).key;
        EXPECT_EQ(standing.rows[0].z, expected_standing.rows[0].z) << reference_set_info(set).key;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Preterm, CorrectedVisit,
    testing::Values(
        // 31+6 weeks: 57 days early, corrected until the second birthday.
        CorrectedCase{"31+6 weeks, a day before the first birthday", {31, 6}, "2024-12-31", CivilDate{27, 2, 2024}},
        CorrectedCase{"31+6 weeks, a day before the second birthday", {31, 6}, "2025-12-31", CivilDate{27, 2, 2024}},
        CorrectedCase{"31+6 weeks, on the second birthday", {31, 6}, "2026-01-01", std::nullopt},
        // 32+0 weeks: 56 days early, corrected until the first birthday.
        CorrectedCase{"32+0 weeks, a day before the first birthday", {32, 0}, "2024-12-31", CivilDate{26, 2, 2024}},
        CorrectedCase{"32+0 weeks, on the first birthday", {32, 0}, "2025-01-01", std::nullopt},
        // 36+6 weeks: 22 days early.
        CorrectedCase{"36+6 weeks, a day before the first birthday", {36, 6}, "2024-12-31", CivilDate{23, 1, 2024}},
        CorrectedCase{"36+6 weeks, on the first birthday", {36, 6}, "2025-01-01", std::nullopt},
        CorrectedCase{"37+0 weeks: born at term", {37, 0}, "2024-06-01", std::nullopt}),
    ::tovrenal::testing_support::CaseName{});

// Measured before 40 weeks' postmenstrual age, a visit has nothing to be
// compared with: no grade, no z, the age said to lie before term.
TEST(CorrectedVisit, BeforeTermIsNotGraded) {
    auto state = filled_state();
    const ChildKey girl{"小红", kGirl, 2024, 1, 1};
    Visit visit = graded_visit(*state, girl, {"2024-02-15", {"3.1", "50", "33", "34", "32"}}, {15, 2, 2024}).first;
    Standing standing;
    AgeOnDay age;
    ASSERT_TRUE(graded_under(girl, visit, *reference_set_named("who"), *state, standing, GradingMethod::sd, Gestation{28, 0}, &age));
    EXPECT_TRUE(age.before_term);
    EXPECT_EQ(visit.rows, (std::array<RowTexts, 6>{}));
    for (const RowStanding& row : standing.rows) EXPECT_FALSE(row.z);
}

// A visit saved while a baby born early was graded at its corrected age kept
// that age's texts. Once the child's details are cleared (no gestation), it
// is graded again at the age as lived, under every set, as a change of set
// grades it. Born 2024-01-01: at 32+0 weeks (56 days early) a visit on
// 2024-06-15 was saved at 3 months (as if born 2024-02-26) and was lived at
// 5 months; at 36+6 (22 days early) one on 2024-03-25 was saved at 2 months
// (as if born 2024-01-23), lived 2 months 24 days: the same months, which the
// built-in tables grade by, but not the same days, which WHO grades by.
TEST(CorrectedVisit, SavedCorrectedIsGradedAgainAtTheAgeAsLivedOnceTheDetailsAreCleared) {
    const struct {
        const char* date;
        CivilDate born_as;
    } cases[] = {{"2024-06-15", {26, 2, 2024}}, {"2024-03-25", {23, 1, 2024}}};
    auto state = filled_state();
    const ChildKey boy{"小明", kBoy, 2024, 1, 1};
    const auto run_of = [&](const ChildKey& child, const VisitEntryTexts& texts, const CivilDate& on,
                            ReferenceSet set) {
        graded_visit(*state, child, texts, on);
        Standing standing;
        evaluate_run_with(*state, on, set, standing);
        return visit_of(*state, on, set);
    };
    for (const auto& c : cases) {
        const CivilDate on = *parse_iso_date(c.date);
        const VisitEntryTexts texts{c.date, {"6.4", "62", "0", "41", "0"}};
        const ChildKey born_as{boy.name, boy.sex, static_cast<double>(c.born_as.year),
                               static_cast<double>(c.born_as.month), static_cast<double>(c.born_as.day)};
        for (const ReferenceSet set : {ReferenceSet::builtin_1995, *reference_set_named("who"), *reference_set_named("wst423")}) {
            SCOPED_TRACE(std::string(c.date) + " " + std::string(reference_set_info(set).key));
            // Saved as the results window saves a corrected run.
            Visit saved = run_of(born_as, texts, on, set);
            const Visit as_lived = run_of(boy, texts, on, set);
            if (set == *reference_set_named("who")) {
                ASSERT_NE(saved.rows, as_lived.rows);  // else the case would show nothing
            }
            Standing standing;
            AgeOnDay age;
            ASSERT_TRUE(graded_under(boy, saved, set, *state, standing, GradingMethod::sd, std::nullopt, &age));
            EXPECT_FALSE(age.corrected);
            EXPECT_EQ(saved.age_years, as_lived.age_years);
            EXPECT_EQ(saved.age_months, as_lived.age_months);
            EXPECT_EQ(saved.rows, as_lived.rows);
        }
    }
}

}  // namespace tovrenal::records
