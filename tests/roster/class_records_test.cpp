// A class saved to the records in one transaction, asked once about the
// day's visits already there, whole under a kill or a full disk; and falls
// found against each child's saved visits.
#include "roster/class_records.h"

#include "chart/growth_chart.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include "tests/who_reference.h"

namespace tovrenal::roster {
namespace {

namespace fs = std::filesystem;
using records::RecordsStore;
using records::Status;

constexpr CivilDate kDay{1, 9, 2024};
constexpr const char* kHeader = "姓名,性别,出生日期,测量日期,体重,身高,坐高,头围,胸围\n";

class ClassRecordsTest : public testing::Test {
protected:
    ClassRecordsTest() {
        dir_ = fs::temp_directory_path() / ("tovrenal-class-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~ClassRecordsTest() override { fs::remove_all(dir_); }

    std::unique_ptr<RecordsStore> open() {
        Status status;
        auto store = RecordsStore::open((dir_ / "records.sqlite").string(), RecordsStore::Mode::create, status);
        EXPECT_TRUE(store) << status.message;
        return store;
    }
    static int visits_in(RecordsStore& store) {
        Status status;
        int n = 0;
        for (const auto& c : store.children(status)) n += c.visits;
        return n;
    }
    static std::string roster(int children, const char* day = "2024-09-01", const char* weight = "16") {
        std::string csv = kHeader;
        for (int i = 0; i < children; ++i)
            csv += "儿童" + std::to_string(i) + (i % 2 ? ",女," : ",男,") + "2021-03-05," + day + "," + weight + ",100,,,\n";
        return csv;
    }
    fs::path dir_;
};

TEST_F(ClassRecordsTest, SavesTheClassAndAsksOnceAboutTheDay) {
    auto store = open();
    const ClassRoll first = read_class(roster(3) + "七岁,女,2017-01-01,2024-09-01,22,120,,,\n", kDay, who_set());
    const auto visits = class_visits(first);
    ASSERT_EQ(visits.size(), 3u);  // the child of seven is not saved
    EXPECT_EQ(visits[0].visit.reference, "who");
    Status status;
    EXPECT_EQ(records::same_day_visits(*store, visits, status), 0);
    records::ManySaved saved;
    ASSERT_TRUE(records::save_visits(*store, visits, false, saved, status)) << status.message;
    EXPECT_EQ(saved.children_added, 3);
    EXPECT_EQ(saved.visits_added, 3);

    // The same class mended and saved again: asked once for all three.
    const auto mended = class_visits(read_class(roster(3, "2024-09-01", "17"), kDay, who_set()));
    EXPECT_EQ(records::same_day_visits(*store, mended, status), 3);
    ASSERT_TRUE(records::save_visits(*store, mended, false, saved, status));
    EXPECT_EQ(saved.visits_kept, 3);
    const auto id = store->find_child(visits[0].child, status);
    ASSERT_TRUE(id);
    EXPECT_FLOAT_EQ(store->visits(*id, status).at(0).weight_kg, 16.0f);
    ASSERT_TRUE(records::save_visits(*store, mended, true, saved, status));
    EXPECT_EQ(saved.visits_replaced, 3);
    EXPECT_EQ(saved.children_added, 0);
    EXPECT_FLOAT_EQ(store->visits(*id, status).at(0).weight_kg, 17.0f);
    EXPECT_EQ(visits_in(*store), 3);
}

TEST_F(ClassRecordsTest, AFullDiskSavesNoneOfTheClass) {
    auto store = open();
    Status status;
    records::ManySaved saved;
    ASSERT_TRUE(records::save_visits(*store, class_visits(read_class(roster(2), kDay, ReferenceSet::builtin_1995)),
                                     false, saved, status));
    store->limit_pages_for_test(8);
    const auto big = class_visits(read_class(roster(2000, "2024-09-02"), kDay, ReferenceSet::builtin_1995));
    EXPECT_FALSE(records::save_visits(*store, big, false, saved, status));
    EXPECT_EQ(status.fault, records::Fault::disk_full) << status.message;
    EXPECT_EQ(saved.visits_added, 0);
    store.reset();
    EXPECT_EQ(visits_in(*open()), 2);
}

TEST_F(ClassRecordsTest, AKillLeavesNoneOrAllOfTheClass) {
    { open(); }
    const auto visits = class_visits(read_class(roster(3000), kDay, ReferenceSet::builtin_1995));
    const fs::path path = dir_ / "records.sqlite";
    std::chrono::duration<double, std::milli> whole{};
    {
        Status status;
        auto store = RecordsStore::open((dir_ / "timing.sqlite").string(), RecordsStore::Mode::create, status);
        records::ManySaved saved;
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(records::save_visits(*store, visits, false, saved, status));
        whole = std::chrono::steady_clock::now() - started;
    }
    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        for (const char* end : {"", "-wal", "-shm"}) fs::remove(path.string() + end);
        { open(); }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Status status;
            auto store = RecordsStore::open(path.string(), RecordsStore::Mode::existing_only, status);
            records::ManySaved saved;
            ::_exit(store && records::save_visits(*store, visits, false, saved, status) ? 0 : 1);
        }
        std::this_thread::sleep_for(whole * (1.2 * (round + 0.5) / kRounds));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const int n = visits_in(*open());
        EXPECT_TRUE(n == 0 || n == 3000) << "round " << round << ": " << n << " visits";
    }
}

// Two copies of the program saving two classes at once: each waits for the
// other's transaction; both classes land whole, each visit once.
TEST_F(ClassRecordsTest, TwoCopiesSavingAtOnceBothLandWhole) {
    { open(); }
    const fs::path path = dir_ / "records.sqlite";
    pid_t copies[2];
    for (int copy = 0; copy < 2; ++copy) {
        copies[copy] = ::fork();
        ASSERT_GE(copies[copy], 0);
        if (copies[copy] == 0) {
            // The same children, each copy on its own day: no question of the day.
            const auto visits = class_visits(read_class(roster(400, copy == 0 ? "2024-09-01" : "2024-09-02"), kDay,
                                                        ReferenceSet::builtin_1995));
            bool all = true;
            for (int round = 0; round < 5; ++round) {
                Status status;
                auto store = RecordsStore::open(path.string(), RecordsStore::Mode::existing_only, status);
                records::ManySaved saved;
                all = all && store && records::save_visits(*store, visits, true, saved, status);
            }
            ::_exit(all ? 0 : 1);
        }
    }
    for (const pid_t copy : copies) {
        int code = -1;
        ::waitpid(copy, &code, 0);
        EXPECT_TRUE(WIFEXITED(code) && WEXITSTATUS(code) == 0);
    }
    auto store = open();
    Status status;
    EXPECT_EQ(store->children(status).size(), 400u);
    EXPECT_EQ(visits_in(*store), 800);
}

TEST_F(ClassRecordsTest, MarksFallsAgainstTheLastVisitBefore) {
    auto store = open();
    Status status;
    records::ManySaved saved;
    // In March: weight at +1 s.d. or so, height fine.
    ASSERT_TRUE(records::save_visits(*store, class_visits(read_class(roster(2, "2024-03-01", "16.5"), kDay,
                                                                     ReferenceSet::builtin_1995)),
                                     false, saved, status));
    // A visit after the class's day does not count.
    ASSERT_TRUE(records::save_visits(*store, class_visits(read_class(roster(1, "2024-12-01", "30"), kDay,
                                                                     ReferenceSet::builtin_1995)),
                                     false, saved, status));
    // Nor does one on the class's day itself (this class, saved already):
    // the fall is from March, not from the day's own low weight.
    ASSERT_TRUE(records::save_visits(*store, class_visits(read_class(roster(1, "2024-09-01", "12.5"), kDay,
                                                                     ReferenceSet::builtin_1995)),
                                     false, saved, status));
    ClassRoll roll = read_class(roster(2, "2024-09-01", "12.5") + "新来的,男,2021-03-05,2024-09-01,12.5,100,,,\n", kDay,
                                ReferenceSet::builtin_1995);
    ASSERT_TRUE(mark_falls(roll, *store, status)) << status.message;
    EXPECT_EQ(roll.children[0].fell, "体重、" + chart::measure_title(Measure::weight_for_height));
    EXPECT_FALSE(roll.children[1].fell.empty());
    EXPECT_TRUE(roll.children[2].fell.empty());  // no visit before: nothing to fall from
    // Sitting height, head and chest were never taken: no fall there.
    EXPECT_EQ(roll.children[0].fell.find("坐高"), std::string::npos);
    EXPECT_TRUE(needs_attention(roll.children[0]));
}

// A class with details saves them with its visits, in the same
// transaction: each given field replaces the kept one, an empty one leaves
// it; a full disk saves neither.
TEST_F(ClassRecordsTest, TheDetailsOfAClassAreSavedWithItsVisits) {
    auto store = open();
    Status status;
    records::ManySaved saved;
    // Kept before: 乙's father, 丙's gestation.
    ASSERT_TRUE(records::save_visits(*store,
                                     {{{"乙", kBoy, 2021, 3, 5}, {.date = "2024-03-01"}, {{}, 176, {}}},
                                      {{"丙", kGirl, 2021, 3, 5}, {.date = "2024-03-01"}, {Gestation{35, 0}, {}, {}}}},
                                     false, saved, status))
        << status.message;
    const std::string csv = "姓名,性别,出生日期,测量日期,体重,身高,出生孕周,父亲身高,母亲身高\n"
                            "甲,男,2021-03-05,2024-09-01,16,100,31+6,175,162.5\n"
                            "乙,男,2021-03-05,2024-09-01,16,100,,,158\n"
                            "丙,女,2021-03-05,2024-09-01,16,100,33,,\n"
                            "丁,女,2021-03-05,2024-09-01,16,100,,,\n";
    const auto visits = class_visits(read_class(csv, kDay, ReferenceSet::builtin_1995));
    using D = ChildDetails;
    const struct {
        records::ChildKey child;
        D kept;
    } cases[] = {
        {{"甲", kBoy, 2021, 3, 5}, D{Gestation{31, 6}, 175, 162.5}},
        {{"乙", kBoy, 2021, 3, 5}, D{{}, 176, 158}},
        {{"丙", kGirl, 2021, 3, 5}, D{Gestation{33, 0}, {}, {}}},
        {{"丁", kGirl, 2021, 3, 5}, D{}},
    };
    const auto kept_now = [&](const records::ChildKey& child) {
        const auto id = store->find_child(child, status);
        return id ? store->details(*id, status) : D{};
    };
    // With a large class after it on a full disk: no visit and no detail saved.
    auto with_large = visits;
    for (auto& v : class_visits(read_class(roster(2000, "2024-09-02"), kDay, ReferenceSet::builtin_1995)))
        with_large.push_back(v);
    store->limit_pages_for_test(8);
    EXPECT_FALSE(records::save_visits(*store, with_large, false, saved, status));
    EXPECT_EQ(status.fault, records::Fault::disk_full) << status.message;
    store->limit_pages_for_test(1'000'000);
    EXPECT_TRUE(kept_now(cases[1].child) == (D{{}, 176, {}}));
    EXPECT_TRUE(kept_now(cases[2].child) == (D{Gestation{35, 0}, {}, {}}));
    ASSERT_TRUE(records::save_visits(*store, visits, false, saved, status)) << status.message;
    EXPECT_EQ(saved.details_saved, 3);
    for (const auto& c : cases) EXPECT_TRUE(kept_now(c.child) == c.kept) << c.child.name;
}

// A baby born early is compared with his last saved visit graded the same
// way, at the corrected age. Born 2023-06-01 at 28+0 (84 days early): in
// September 2023 he weighed 5.5 kg, heavy for a newborn, light for three
// months; a year on, 9 kg. Corrected, a fall; at the age as it is, none.
TEST_F(ClassRecordsTest, ABabyBornEarlyIsComparedAtTheCorrectedAgeBothTimes) {
    auto store = open();
    Status status;
    records::ManySaved saved;
    for (const bool with_gestation : {true, false}) {
        const std::string header = std::string("姓名,性别,出生日期,测量日期,体重,身高") + (with_gestation ? ",胎龄\n" : "\n");
        const std::string tail = with_gestation ? ",28+0\n" : "\n";
        ASSERT_TRUE(records::save_visits(
            *store, class_visits(read_class(header + "甲,男,2023-06-01,2023-09-01,5.5,0" + tail, kDay, ReferenceSet::builtin_1995)),
            true, saved, status));
        ClassRoll roll = read_class(header + "甲,男,2023-06-01,2024-09-01,9,0" + tail, kDay, ReferenceSet::builtin_1995);
        ASSERT_TRUE(mark_falls(roll, *store, status)) << status.message;
        EXPECT_EQ(roll.children.at(0).fell, with_gestation ? "体重" : "") << with_gestation;
    }
}

}  // namespace
}  // namespace tovrenal::roster
