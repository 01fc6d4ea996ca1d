// The children's records: what is saved comes back exactly, and no fault
// (a kill, a file that is not ours, a full disk, a read-only place, a second
// copy of the program) loses or damages a visit that was reported saved.
#include "records/records_store.h"
#include "assessment/gestation_text.h"
#include "records/details_rules.h"
#include "records/visit_entry.h"

#include <gtest/gtest.h>

#include <limits>

#include "records_fixtures.h"
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>
#include <array>
#include "tests/who_reference.h"

namespace tovrenal::records {
namespace {

namespace fs = std::filesystem;

class RecordsTest : public testing::Test {
protected:
    RecordsTest() {
        dir_ = fs::temp_directory_path() / ("tovrenal-records-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        state_ = std::make_unique<ProgramState>();
        fill_all_tables(state_->tables);
    }
    ~RecordsTest() override { fs::remove_all(dir_); }

    [[nodiscard]] std::string path() const { return (dir_ / "records.sqlite").string(); }

    std::unique_ptr<RecordsStore> open(RecordsStore::Mode mode = RecordsStore::Mode::create) {
        Status status;
        auto store = RecordsStore::open(path(), mode, status);
        EXPECT_TRUE(store || mode == RecordsStore::Mode::existing_only) << status.message;
        return store;
    }

    // A run of a boy born 2023-03-10, measured on `day` of March 2024.
    Visit run(const std::string& name, int day, float weight = 10.2F) {
        ChildRecord& r = state_->record;
        r.child_name = name;
        r.child_sex = kBoy;
        r.birth_year = 2023, r.birth_month = 3, r.birth_day = 10;
        r.weight_kg = weight, r.height_cm = 76, r.sitting_height_cm = 47, r.head_cm = 46, r.chest_cm = 46;
        const CivilDate on{day, 3, 2024};
        evaluate_run(*state_, on);
        return visit_of(*state_, on);
    }

    // A girl born 2022-10-31 measured on `on`, with five different measures.
    Visit girl_run(const CivilDate& on, float weight = 12.5F) {
        ChildRecord& r = state_->record;
        r.child_name = "小红";
        r.child_sex = kGirl;
        r.birth_year = 2022, r.birth_month = 10, r.birth_day = 31;
        r.weight_kg = weight, r.height_cm = 86.5F, r.sitting_height_cm = 52.5F, r.head_cm = 47.5F, r.chest_cm = 49.5F;
        evaluate_run(*state_, on);
        return visit_of(*state_, on);
    }

    // Runs first, then saves that run's child: the order matters.
    SaveResult save_run(RecordsStore& store, const Visit& visit, bool replace, Status& status) {
        return store.save(child_of(state_->record), visit, replace, status);
    }

    // 小明 saved once, `details` kept for him: his id.
    std::int64_t child_with_details(RecordsStore& store, const ChildDetails& details) {
        Status status;
        EXPECT_EQ(save_run(store, run("小明", 10), false, status), SaveResult::saved);
        const auto id = store.find_child(child_of(state_->record), status);
        EXPECT_TRUE(id && store.save_details(*id, details, status)) << status.message;
        return id.value_or(0);
    }

    static std::string contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }


    fs::path dir_;
    std::unique_ptr<ProgramState> state_;
};

TEST_F(RecordsTest, NamesComeBackExactlyAsTyped) {
    auto store = open();
    const std::string names[] = {"小明", "O'Brien \"Bo\"", "'; DROP TABLE children; --", "👶🏻 宝宝", "a\nb", ""};
    for (const std::string& name : names) {
        Status status;
        ASSERT_EQ(save_run(*store, run(name, 10), false, status),
                  SaveResult::saved)
            << status.message;
    }
    Status status;
    const auto children = store->children(status);
    ASSERT_TRUE(status) << status.message;
    ASSERT_EQ(children.size(), std::size(names));
    for (const std::string& name : names) {
        const auto found = std::find_if(children.begin(), children.end(),
                                        [&](const ChildSummary& c) { return c.key.name == name; });
        ASSERT_NE(found, children.end()) << name;
        EXPECT_EQ(found->visits, 1);
        EXPECT_EQ(found->last_visit, "2024-03-10");
        EXPECT_EQ(found->key.sex, "男");
        EXPECT_EQ(found->key.birth_year, 2023);
    }
}

TEST_F(RecordsTest, AVisitComesBackAsTheWindowShowedIt) {
    auto store = open();
    const Visit saved = run("小明", 10);
    Status status;
    ASSERT_EQ(store->save(child_of(state_->record), saved, false, status), SaveResult::saved);
    const auto id = store->find_child(child_of(state_->record), status);
    ASSERT_TRUE(id);
    const auto visits = store->visits(*id, status);
    ASSERT_EQ(visits.size(), 1U);
    EXPECT_EQ(visits[0].date, "2024-03-10");
    EXPECT_EQ(visits[0].weight_kg, 10.2F);
    EXPECT_EQ(visits[0].age_years, " 1");
    EXPECT_EQ(visits[0].rows, saved.rows);
    EXPECT_EQ(visits[0].rows[1].grade, "均值");
    EXPECT_EQ(visits[0].rows[1].bands[0], " 8.1");

    // Restored and run again on its date, it gives the same grid.
    ChildRecord again;
    CivilDate on;
    ASSERT_TRUE(restore(child_of(state_->record), visits[0], again, on));
    const ResultGrid before = state_->grid;
    state_->record = again;
    evaluate_run(*state_, on);
    EXPECT_TRUE(state_->grid == before);
}

TEST_F(RecordsTest, TheFileIsCreatedOnTheFirstSaveForItsOwnerAlone) {
    EXPECT_FALSE(open(RecordsStore::Mode::existing_only));
    EXPECT_FALSE(fs::exists(path()));  // reading an empty store creates nothing
    auto store = open();
    Status status;
    save_run(*store, run("小明", 10), false, status);
    struct stat info {};
    ASSERT_EQ(::stat(path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
}

TEST_F(RecordsTest, TheSameDayAsksBeforeReplacing) {
    auto store = open();
    Status status;
    ASSERT_EQ(save_run(*store, run("小明", 10, 10.2F), false, status), SaveResult::saved);
    const Visit second = run("小明", 10, 11.0F);
    EXPECT_EQ(store->save(child_of(state_->record), second, false, status), SaveResult::same_day_exists);
    const auto id = *store->find_child(child_of(state_->record), status);
    EXPECT_EQ(store->visits(id, status)[0].weight_kg, 10.2F);  // untouched until the parent agrees
    EXPECT_EQ(store->save(child_of(state_->record), second, true, status), SaveResult::saved);
    const auto visits = store->visits(id, status);
    ASSERT_EQ(visits.size(), 1U);
    EXPECT_EQ(visits[0].weight_kg, 11.0F);
}

TEST_F(RecordsTest, DeletingAChildDeletesItsVisitsAndNothingElse) {
    auto store = open();
    Status status;
    for (const int day : {1, 5, 10}) save_run(*store, run("小明", day), false, status);
    save_run(*store, run("小红", 10), false, status);
    const auto ming = *store->find_child(child_of(ChildRecord{"小明", kBoy, 2023, 3, 10}), status);
    auto visits = store->visits(ming, status);
    ASSERT_EQ(visits.size(), 3U);
    EXPECT_EQ(visits.front().date, "2024-03-01");  // oldest first
    ASSERT_TRUE(store->delete_visit(visits[1].id, status));
    EXPECT_EQ(store->visits(ming, status).size(), 2U);
    ASSERT_TRUE(store->delete_child(ming, status));
    EXPECT_EQ(store->children(status).size(), 1U);
    sqlite3* db = nullptr;
    sqlite3_open(path().c_str(), &db);
    int left = -1;
    sqlite3_exec(
        db, "SELECT count(*) FROM visits", [](void* n, int, char** v, char**) { return *static_cast<int*>(n) = std::atoi(v[0]), 0; },
        &left, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(left, 1);  // only 小红's
}

// Files that are not records of ours: a clear message naming the file, and
// the file exactly as it was.
TEST_F(RecordsTest, AFileThatIsNotOursIsNeverTouched) {
    std::string good;
    {
        auto store = open();
        Status status;
        for (int day = 1; day <= 28; ++day) save_run(*store, run("小明" + std::to_string(day), day), false, status);
    }
    {
        // Fold the write-ahead log into the file, so truncating it cuts real pages.
        sqlite3* db = nullptr;
        sqlite3_open(path().c_str(), &db);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        good = contents(path());
    }
    struct Case {
        const char* what;
        std::string bytes;
        Fault fault;
    };
    std::string newer = good;
    newer[60] = 0, newer[61] = 0, newer[62] = 0, newer[63] = 9;  // user_version 9, in the header
    // A damaged page inside: the header (page 1) reads well, the visits'
    // last page is overwritten.
    const std::size_t page_size = (static_cast<unsigned char>(good[16]) << 8) | static_cast<unsigned char>(good[17]);
    ASSERT_GE(good.size(), 3 * page_size);
    std::string damaged = good;
    std::fill(damaged.end() - static_cast<std::ptrdiff_t>(page_size), damaged.end(), '\x5A');
    // Another program's database, with tables of its own and no version.
    std::string foreign;
    {
        const std::string other = (dir_ / "other.sqlite").string();
        sqlite3* db = nullptr;
        sqlite3_open(other.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes (text) VALUES ('x')",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        foreign = contents(other);
    }
    const Case cases[] = {
        {"garbage", std::string(4096, '\x5A'), Fault::not_records},
        {"empty", "", Fault::not_records},
        {"truncated", good.substr(0, good.size() / 2 + 100), Fault::not_records},
        {"newer schema", newer, Fault::newer_schema},
        {"a damaged inner page", damaged, Fault::not_records},
        {"another program's database", foreign, Fault::not_records},
    };
    for (const Case& c : cases) {
        fs::remove(path());
        fs::remove(path() + "-wal");
        fs::remove(path() + "-shm");
        std::ofstream(path(), std::ios::binary) << c.bytes;
        Status status;
        EXPECT_FALSE(RecordsStore::open(path(), RecordsStore::Mode::create, status)) << c.what;
        EXPECT_EQ(status.fault, c.fault) << c.what << ": " << status.message;
        EXPECT_NE(status.message.find(path()), std::string::npos) << c.what;
        EXPECT_EQ(contents(path()), c.bytes) << c.what;
    }
}

// A save reported done is on the disk: the log is flushed at every commit,
// not only at checkpoints.
TEST_F(RecordsTest, TheOpenStoreFlushesEveryCommit) {
    auto store = open();
    ASSERT_TRUE(store);
    const auto pragma = [&](const char* name) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(store->database(), name, -1, &statement, nullptr);
        std::string value;
        if (sqlite3_step(statement) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return value;
    };
    EXPECT_EQ(pragma("PRAGMA synchronous"), "2");  // FULL
    EXPECT_EQ(pragma("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(pragma("PRAGMA foreign_keys"), "1");
}

TEST_F(RecordsTest, AFolderThatCannotBeWrittenSavesNothing) {
    Status status;
    // /sys refuses new files even to root, as a read-only folder does.
    EXPECT_FALSE(RecordsStore::open("/sys/tovrenal-records.sqlite", RecordsStore::Mode::create, status));
    EXPECT_EQ(status.fault, Fault::cannot_create);
    EXPECT_NE(status.message.find("/sys/tovrenal-records.sqlite"), std::string::npos);
}

TEST_F(RecordsTest, AFullDiskReportsTheSaveFailedAndKeepsWhatWasSaved) {
    auto store = open();
    Status status;
    ASSERT_EQ(save_run(*store, run("小明", 1), false, status), SaveResult::saved);
    store->limit_pages_for_test(4);  // the file may grow no further, as on a full disk
    SaveResult last = SaveResult::saved;
    int saved = 1;
    for (int i = 0; i < 200 && last == SaveResult::saved; ++i) {
        last = save_run(*store, run(std::string(300, 'x') + std::to_string(i), 2), false, status);
        if (last == SaveResult::saved) ++saved;
    }
    ASSERT_EQ(last, SaveResult::failed);
    EXPECT_EQ(status.fault, Fault::disk_full) << status.message;
    EXPECT_EQ(static_cast<int>(store->children(status).size()), saved);  // every save reported done is there
    store.reset();
    EXPECT_EQ(testing_support::integrity(path()), "ok");
}

TEST_F(RecordsTest, KilledInTheMiddleOfSavesLosesNothingReportedDone) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe_fds[0]);
        Status status;
        auto store = RecordsStore::open(path(), RecordsStore::Mode::create, status);
        for (int i = 0;; ++i) {
            if (!store || save_run(*store, run("孩子" + std::to_string(i), 1 + i % 28), false,
                                      status) != SaveResult::saved)
                ::_exit(1);
            const int done = i;
            if (::write(pipe_fds[1], &done, sizeof done) != sizeof done) ::_exit(1);
        }
    }
    ::close(pipe_fds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    int reported = -1;
    for (int done; ::read(pipe_fds[0], &done, sizeof done) == sizeof done;) reported = done;
    ::close(pipe_fds[0]);
    ASSERT_GE(reported, 0) << "no save finished before the kill";

    EXPECT_EQ(testing_support::integrity(path()), "ok");
    auto store = open();
    ASSERT_TRUE(store);
    Status status;
    const auto children = store->children(status);
    EXPECT_GE(static_cast<int>(children.size()), reported + 1);  // at most one more, never fewer
    for (int i = 0; i <= reported; ++i) {
        const ChildKey key{"孩子" + std::to_string(i), kBoy, 2023, 3, 10};
        const auto id = store->find_child(key, status);
        ASSERT_TRUE(id) << key.name;
        const auto visits = store->visits(*id, status);
        ASSERT_EQ(visits.size(), 1U);
        EXPECT_EQ(visits[0].rows[1].grade.empty(), false);  // whole, not half-written
    }
}

TEST_F(RecordsTest, ASecondCopyOfTheProgramWaitsItsTurn) {
    auto first = open();
    Status status;
    save_run(*first, run("小明", 1), false, status);
    // The other copy holds the write lock for a moment.
    sqlite3* other = nullptr;
    sqlite3_open(path().c_str(), &other);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO children (name, sex, birth_year, birth_month, "
                                  "birth_day) VALUES ('其他', '女', 2022, 1, 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    const auto saved = save_run(*first, run("小明", 2), false, status);
    release.join();
    sqlite3_close(other);
    EXPECT_EQ(saved, SaveResult::saved) << status.message;
    EXPECT_EQ(first->children(status).size(), 2U);
}

TEST_F(RecordsTest, AVersionOneFileIsBroughtUpAndItsGradesReckoned) {
    {
        sqlite3* db = nullptr;
        sqlite3_open(path().c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, (std::string(testing_support::kVersionOneSchema) + R"(INSERT INTO children VALUES (1, '小明', '男', 2023, 3, 10);
            INSERT INTO children VALUES (2, '小红', '女', 2022, 10, 31);
            INSERT INTO visits VALUES (1, 1, '2024-03-10', 10.2, 76, 47, 46, 46);
            INSERT INTO visits VALUES (2, 2, '2024-12-01', 12.5, 86.5, 52.5, 47.5, 49.5);
            PRAGMA user_version = 1;)").c_str(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    auto store = open();
    ASSERT_TRUE(store);
    Status status;
    const auto visits = store->visits(1, status);
    ASSERT_EQ(visits.size(), 1U);
    EXPECT_EQ(visits[0].age_years, " 1");
    EXPECT_EQ(visits[0].rows[1].grade, "均值");
    EXPECT_EQ(visits[0].rows[0].bands[2], " 76.1");

    // Every field of the old visit, as a run on its date shows it now.
    const auto red = store->visits(2, status);
    ASSERT_EQ(red.size(), 1U);
    const Visit expected = girl_run({1, 12, 2024});
    EXPECT_EQ(red[0].date, "2024-12-01");
    EXPECT_EQ(red[0].weight_kg, 12.5F);
    EXPECT_EQ(red[0].height_cm, 86.5F);
    EXPECT_EQ(red[0].sitting_height_cm, 52.5F);
    EXPECT_EQ(red[0].head_cm, 47.5F);
    EXPECT_EQ(red[0].chest_cm, 49.5F);
    EXPECT_EQ(red[0].age_years, " 2");
    EXPECT_EQ(red[0].age_months, " 1");
    EXPECT_EQ(red[0].age_years, expected.age_years);
    EXPECT_EQ(red[0].age_months, expected.age_months);
    EXPECT_EQ(red[0].rows, expected.rows);
    const auto children = store->children(status);
    ASSERT_EQ(children.size(), 2U);
    EXPECT_EQ(birth_date_text(children[1].key), "2022-10-31");
}

// A version-2 file (no reference set per visit) is brought up to 3: every
// visit kept as it was, graded by the built-in tables as it was then.
TEST_F(RecordsTest, AVersionTwoFileKeepsEveryVisit) {
    const Visit before = girl_run({1, 12, 2024});
    std::string packed;  // the grid's 42 texts as version 2 kept them
    for (const RowTexts& row : before.rows) {
        for (const std::string& band : row.bands) packed += band + '\x1F';
        packed += row.value + '\x1F' + row.grade + '\x1F';
    }
    {
        sqlite3* db = nullptr;
        sqlite3_open(path().c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, (std::string(testing_support::kVersionOneSchema) + R"(
            ALTER TABLE visits ADD COLUMN age_years TEXT NOT NULL DEFAULT '';
            ALTER TABLE visits ADD COLUMN age_months TEXT NOT NULL DEFAULT '';
            ALTER TABLE visits ADD COLUMN shown TEXT NOT NULL DEFAULT '';
            ALTER TABLE visits ADD COLUMN saved_at TEXT NOT NULL DEFAULT '';
            INSERT INTO children VALUES (1, '小红', '女', 2022, 10, 31);
            PRAGMA user_version = 2;)").c_str(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* put = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO visits VALUES (1, 1, '2024-12-01', 12.5, 86.5, 52.5, 47.5, 49.5, ' 2', ' 1', ?1, '2024-12-01T08:00:00Z')",
                           -1, &put, nullptr);
        sqlite3_bind_text(put, 1, packed.data(), static_cast<int>(packed.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(put), SQLITE_DONE);
        sqlite3_finalize(put);
        sqlite3_close(db);
    }
    auto store = open();
    ASSERT_TRUE(store);
    Status status;
    const auto visits = store->visits(1, status);
    ASSERT_EQ(visits.size(), 1U);
    EXPECT_EQ(visits[0].date, "2024-12-01");
    EXPECT_EQ(visits[0].age_months, " 1");
    EXPECT_EQ(visits[0].rows, before.rows);
    EXPECT_EQ(visits[0].reference, "1995");
    EXPECT_EQ(store->details(1, status), ChildDetails{}) << "a child saved before has no details";
    store.reset();
    sqlite3* db = nullptr;
    sqlite3_open(path().c_str(), &db);
    sqlite3_stmt* version = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr);
    ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(version, 0), kSchemaVersion);
    sqlite3_finalize(version);
    sqlite3_close(db);
    EXPECT_EQ(testing_support::integrity(path()), "ok");
}

// A child's details are kept as entered and cleared when emptied; what is
// not plausible is refused with nothing written, and a value made
// implausible by hand in the file reads as unknown, never as a figure.
TEST_F(RecordsTest, AChildsDetailsAreKeptOnlyWhenPlausible) {
    auto store = open();
    Status status;
    ASSERT_EQ(save_run(*store, run("小明", 10), false, status), SaveResult::saved);
    const std::int64_t id = *store->find_child(child_of(state_->record), status);
    EXPECT_EQ(store->details(id, status), ChildDetails{});

    const ChildDetails entered{Gestation{31, 6}, 175.5, 160.0};
    ASSERT_TRUE(store->save_details(id, entered, status)) << status.message;
    EXPECT_EQ(store->details(id, status), entered);
    EXPECT_EQ(store->children(status).at(0).details, entered);

    struct Case {
        const char* what;
        ChildDetails details;
        const char* says;
    };
    const Case refused[] = {
        {"before 22+0 weeks", {Gestation{21, 6}, {}, {}}, "出生孕周"},
        {"past 44+6 weeks", {Gestation{45, 0}, {}, {}}, "出生孕周"},
        {"a seventh day", {Gestation{30, 7}, {}, {}}, "出生孕周"},
        {"a father a child's height", {{}, 95.0, {}}, "父亲身高"},
        {"a mother past any adult", {{}, {}, 250.0}, "母亲身高"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(store->save_details(id, c.details, status)) << c.what;
        EXPECT_EQ(status.fault, Fault::refused) << c.what;
        EXPECT_NE(status.message.find(c.says), std::string::npos) << c.what << ": " << status.message;
        EXPECT_EQ(store->details(id, status), entered) << c.what << ": nothing written";
    }

    ASSERT_TRUE(store->save_details(id, ChildDetails{{}, 175.5, {}}, status));
    EXPECT_EQ(store->details(id, status), (ChildDetails{{}, 175.5, {}})) << "empty fields clear";

    store.reset();
    {
        sqlite3* db = nullptr;
        sqlite3_open(path().c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE children SET gestation_days = 90, father_cm = 'tall', mother_cm = 1e300",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    store = open();
    EXPECT_EQ(store->details(id, status), ChildDetails{});
    ASSERT_TRUE(store->delete_child(id, status));
    EXPECT_FALSE(store->save_details(id, entered, status)) << "a child deleted meanwhile";
    EXPECT_FALSE(status.message.empty());
}

// The range a refusal names is the range kept: its ends are kept, a day or
// a tenth of a centimetre beyond either is refused.
TEST(DetailsRules, TheRangeARefusalNamesIsTheRangeKept) {
    const auto ends = [](const std::string& range) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(range, m, std::regex("应在 (\\S+) 到 (\\S+) (周|厘米)之间"))) << range;
        return std::pair{m.str(1), m.str(2)};
    };
    const auto gestation = [](int days) { return ChildDetails{Gestation{days / 7, days % 7}, {}, {}}; };
    const auto weeks = detail_out_of_range(gestation(0));
    ASSERT_TRUE(weeks);
    EXPECT_EQ(weeks->field, DetailField::gestation);
    const auto [earliest, latest] = ends(weeks->range);
    ASSERT_TRUE(read_gestation(earliest) && read_gestation(latest)) << weeks->range;
    const int first = read_gestation(earliest)->total_days(), last = read_gestation(latest)->total_days();
    EXPECT_FALSE(detail_out_of_range(gestation(first)));
    EXPECT_FALSE(detail_out_of_range(gestation(last)));
    EXPECT_TRUE(detail_out_of_range(gestation(first - 1)));
    EXPECT_TRUE(detail_out_of_range(gestation(last + 1)));

    for (const auto& parent : {std::pair{&ChildDetails::father_cm, DetailField::father_height},
                               std::pair{&ChildDetails::mother_cm, DetailField::mother_height}}) {
        // Named apart: clang before 16 cannot capture a structured binding.
        const auto member = parent.first;
        const DetailField field = parent.second;
        const auto height = [member](double cm) {
            ChildDetails d;
            d.*member = cm;
            return d;
        };
        const auto out = detail_out_of_range(height(0));
        ASSERT_TRUE(out);
        EXPECT_EQ(out->field, field);
        const auto [low, high] = ends(out->range);
        EXPECT_FALSE(detail_out_of_range(height(std::stod(low)))) << out->range;
        EXPECT_FALSE(detail_out_of_range(height(std::stod(high)))) << out->range;
        EXPECT_TRUE(detail_out_of_range(height(std::stod(low) - 0.1))) << out->range;
        EXPECT_TRUE(detail_out_of_range(height(std::stod(high) + 0.1))) << out->range;
    }
}

// Two copies of the program on one file: details saved while the other
// copy writes wait their turn; past the wait they are refused with words a
// parent can act on, the other copy's write and the details kept before
// both whole.
TEST_F(RecordsTest, AChildsDetailsWaitForASecondCopyAndAreRefusedWholeWhenItHoldsOn) {
    auto mine = open();
    const std::int64_t id = child_with_details(*mine, {Gestation{31, 6}, 175.5, 160.0});
    Status status;
    auto other = open();
    ASSERT_TRUE(other);
    const auto other_writes = [&](const char* name) {
        const std::string sql = std::string("BEGIN IMMEDIATE; INSERT INTO children (name, sex, birth_year, birth_month, "
                                            "birth_day) VALUES ('") + name + "', '女', 2022, 1, 1);";
        return sqlite3_exec(other->database(), sql.c_str(), nullptr, nullptr, nullptr);
    };

    // Held for a moment: the details wait, then are kept.
    ASSERT_EQ(other_writes("小红"), SQLITE_OK);
    std::thread release([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other->database(), "COMMIT", nullptr, nullptr, nullptr);
    });
    const ChildDetails waited{Gestation{33, 0}, 170.0, {}};
    const bool kept = mine->save_details(id, waited, status);
    release.join();
    EXPECT_TRUE(kept) << status.message;
    EXPECT_EQ(mine->details(id, status), waited);
    EXPECT_EQ(mine->children(status).size(), 2U);

    // Held past the wait (shortened here from the program's seconds).
    sqlite3_busy_timeout(mine->database(), 50);
    ASSERT_EQ(other_writes("小刚"), SQLITE_OK);
    EXPECT_FALSE(mine->save_details(id, ChildDetails{Gestation{36, 2}, {}, 158.0}, status));
    EXPECT_EQ(status.fault, Fault::busy);
    EXPECT_NE(status.message.find("正被另一个程序使用，请稍后再试"), std::string::npos) << status.message;
    EXPECT_NE(status.message.find(path()), std::string::npos) << status.message;
    ASSERT_EQ(sqlite3_exec(other->database(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(other->details(id, status), waited) << "nothing of the refused details written";
    EXPECT_EQ(mine->children(status).size(), 3U) << "the other copy's write kept";
    mine.reset();
    other.reset();
    EXPECT_EQ(testing_support::integrity(path()), "ok");
}

// A file SQLite may only read keeps the details it had and says why in the
// program's words. Made read-only on the store's own connection: a file's
// mode does not stop root, whom the tests may run as.
TEST_F(RecordsTest, AChildsDetailsOnAReadOnlyFileAreRefusedAndNothingChanges) {
    auto store = open();
    const ChildDetails before{Gestation{31, 6}, 175.5, 160.0};
    const std::int64_t id = child_with_details(*store, before);
    Status status;
    ASSERT_EQ(sqlite3_exec(store->database(), "PRAGMA query_only = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(store->save_details(id, ChildDetails{}, status));
    EXPECT_EQ(status.fault, Fault::read_only);
    EXPECT_NE(status.message.find("是只读的，无法保存"), std::string::npos) << status.message;
    EXPECT_NE(status.message.find(path()), std::string::npos) << status.message;
    store.reset();
    store = open();
    EXPECT_EQ(store->details(id, status), before);
}

// A visit saved under WHO is shown under the built-in tables graded again
// from its measures, and the other way round; the export carries the z and
// percentile of the set in force.
TEST_F(RecordsTest, AVisitIsShownAsTheSetInForceGradesIt) {
    girl_run({1, 12, 2024});
    Standing standing;
    evaluate_run_with(*state_, {1, 12, 2024}, who_set(), standing);
    Visit who = visit_of(*state_, {1, 12, 2024}, who_set());
    EXPECT_EQ(who.reference, "who");
    const Visit builtin = girl_run({1, 12, 2024});
    ASSERT_NE(who.rows, builtin.rows);
    const ChildKey red{"小红", kGirl, 2022, 10, 31};
    Standing shown;
    Visit again = who;
    ASSERT_TRUE(graded_under(red, again, ReferenceSet::builtin_1995, *state_, shown));
    EXPECT_EQ(again.rows, builtin.rows);
    EXPECT_EQ(again.reference, "1995");
    EXPECT_TRUE(shown.rows[row_index(Measure::weight)].estimate);
    Visit kept = who;
    ASSERT_TRUE(graded_under(red, kept, who_set(), *state_, shown));
    EXPECT_EQ(kept.rows, who.rows);
    EXPECT_TRUE(shown.rows[row_index(Measure::weight)].z);

    const std::string csv = visits_csv({{red, {who}}}, ReferenceSet::builtin_1995);
    EXPECT_NE(csv.find(",参考标准,身高z值,身高百分位,体重z值"), std::string::npos);
    EXPECT_NE(csv.find("内置参考值"), std::string::npos);
    // The grades of the built-in tables, not the WHO ones the visit was saved with.
    for (const RowTexts& row : builtin.rows) EXPECT_NE(csv.find(row.grade), std::string::npos) << row.grade;
}

// Saved out of date order, visits come back oldest first; dates in October to
// December sort after September, and a day 00 is no date.
TEST_F(RecordsTest, VisitsComeBackOldestFirstWhateverTheOrderOfSaving) {
    auto store = open();
    Status status;
    for (const CivilDate& on : {CivilDate{1, 12, 2024}, CivilDate{10, 3, 2024}, CivilDate{31, 10, 2024},
                                CivilDate{30, 9, 2024}, CivilDate{5, 1, 2025}, CivilDate{10, 11, 2024}})
    {
        const Visit v = girl_run(on);
        ASSERT_EQ(store->save(child_of(state_->record), v, false, status), SaveResult::saved) << status.message;
    }
    const auto id = store->find_child({"小红", kGirl, 2022, 10, 31}, status);
    ASSERT_TRUE(id);
    std::vector<std::string> dates;
    for (const Visit& v : store->visits(*id, status)) dates.push_back(v.date);
    EXPECT_EQ(dates, (std::vector<std::string>{"2024-03-10", "2024-09-30", "2024-10-31", "2024-11-10", "2024-12-01",
                                               "2025-01-05"}));
    ChildRecord record;
    CivilDate on;
    Visit day_zero;
    day_zero.date = "2024-10-00";
    EXPECT_FALSE(restore({"小红", kGirl, 2022, 10, 31}, day_zero, record, on));
    day_zero.date = "2024-12-31";
    ASSERT_TRUE(restore({"小红", kGirl, 2022, 10, 31}, day_zero, record, on));
    EXPECT_EQ(on, (CivilDate{31, 12, 2024}));
}

// A birth date as the history shows it, for the fields a sound record
// holds and for fields saved before they were checked (no int they may not
// fit is ever made of them).
TEST(BirthDateText, WholeFieldsArePaddedAndAnyOtherIsWrittenAsItsNumber) {
    constexpr double kHuge = 1e308, kInfinite = std::numeric_limits<double>::infinity();
    const struct {
        double year, month, day;
        const char* shown;
    } cases[] = {
        {2023, 3, 10, "2023-03-10"},
        {2022, 10, 31, "2022-10-31"},
        {2023, 0, 0, "2023-00-00"},
        {kInfinite, -2147483648.0, 2, "∞--2.147484E+09-02"},
        {2020, kHuge, 1.5, "2020-∞-1.5"},
        {2020, 13, -1, "2020-13--1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(birth_date_text({"小明", kBoy, c.year, c.month, c.day}), c.shown) << c.shown;
}

TEST(VisitsCsv, OpensInASpreadsheet) {
    Visit v;
    v.date = "2024-03-10";
    v.weight_kg = 10.2F;
    v.age_years = " 1";
    v.age_months = " 0";
    v.rows[1].grade = "均值";
    const std::string csv = visits_csv({{{"Li, \"Hong\"", "女", 2023, 3, 10}, {v}}});
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF姓名,性别,出生日期,测量日期", 0), 0U);
    EXPECT_NE(csv.find("\r\n\"Li, \"\"Hong\"\"\",女,2023-03-10,2024-03-10,1,0,10.2,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",均值,"), std::string::npos);
}

// An export's lines split at every comma, after the byte-order mark (the
// tests' values hold none).
std::vector<std::vector<std::string>> csv_cells(const std::string& csv) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(csv.substr(3));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::istringstream cell_stream(line);
        for (std::string cell; std::getline(cell_stream, cell, ',');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// The first line's cell under a heading of the header line.
std::string first_row_under(const std::vector<std::vector<std::string>>& rows, const std::string& heading) {
    for (std::size_t i = 0; i < rows[0].size(); ++i)
        if (rows[0][i] == heading) return rows[1][i];
    return "(no column " + heading + ")";
}

// Five different measures and six different grades, read back by the
// header's own column names: nothing lands in a neighbour's column.
TEST(VisitsCsv, EveryValueStandsUnderItsOwnHeading) {
    Visit v;
    v.date = "2024-11-30";
    v.weight_kg = 12.5F, v.height_cm = 88.5F, v.sitting_height_cm = 52.5F, v.head_cm = 47.5F, v.chest_cm = 49.5F;
    const std::array<const char*, 6> grades{"-2s.d.", "-1s.d.", "均值", "+1s.d.", "+2s.d.", "超+2s.d."};
    for (std::size_t i = 0; i < 6; ++i) v.rows[i].grade = grades[i];
    const std::string csv = visits_csv({{{"小明", "男", 2022, 10, 31}, {v}}});
    const std::vector<std::vector<std::string>> rows = csv_cells(csv);
    ASSERT_EQ(rows.size(), 2U);
    ASSERT_EQ(rows[0].size(), rows[1].size());
    const auto under = [&](const std::string& heading) { return first_row_under(rows, heading); };
    EXPECT_EQ(under("出生日期"), "2022-10-31");
    EXPECT_EQ(under("测量日期"), "2024-11-30");
    EXPECT_EQ(under("体重(kg)"), "12.5");
    EXPECT_EQ(under("身高(cm)"), "88.5");
    EXPECT_EQ(under("坐高(cm)"), "52.5");
    EXPECT_EQ(under("头围(cm)"), "47.5");
    EXPECT_EQ(under("胸围(cm)"), "49.5");
    // A grade word that starts with a sign is text to a spreadsheet too.
    EXPECT_EQ(under("身高评价"), "\"'-2s.d.\"");
    EXPECT_EQ(under("体重评价"), "\"'-1s.d.\"");
    EXPECT_EQ(under("坐高评价"), "均值");
    EXPECT_EQ(under("胸围评价"), "\"'+1s.d.\"");
    EXPECT_EQ(under("头围评价"), "\"'+2s.d.\"");
    EXPECT_EQ(under("按身高之体重评价"), "超+2s.d.");
}

// Under WS/T 423—2022 the export adds each row's span of printed
// percentiles and the child's nutritional status, graded by the method in
// force. A boy of 12 months, 11.2 kg (on +1 SD of weight-for-age, P75–P90),
// 76.7 cm (weight-for-length +1 SD 10.94 -> 10.9: 超重).
TEST(VisitsCsv, PrintedValuesAddSpansAndNutrition) {
    Visit v;
    v.date = "2024-03-10";
    v.weight_kg = 11.2F, v.height_cm = 76.7F;
    const ReferenceSet wst = *reference_set_named("wst423");
    for (const auto method : {GradingMethod::sd, GradingMethod::percentiles}) {
        const auto rows = csv_cells(visits_csv({{{"小明", "男", 2023, 3, 10}, {v}}}, wst, method));
        ASSERT_EQ(rows.size(), 2U);
        ASSERT_EQ(rows[0].size(), rows[1].size());
        const auto under = [&](const std::string& heading) { return first_row_under(rows, heading); };
        EXPECT_EQ(under("体重评价"), "中上");
        EXPECT_EQ(under("体重百分位区间"), "P75–P90");
        EXPECT_EQ(under("坐高百分位区间"), "");
        EXPECT_EQ(under("营养状况"), "超重");
    }
    EXPECT_EQ(visits_csv({{{"小明", "男", 2023, 3, 10}, {v}}}).find("营养状况"), std::string::npos);
}

// A name a spreadsheet would run as a formula is written as text; a negative
// measured value stays a number.
TEST(VisitsCsv, NamesNeverRunAsFormulas) {
    struct Case {
        std::string name;
        std::string written;
    };
    for (const Case& c : std::vector<Case>{{"=1+1", "\"'=1+1\""},
                                           {"+86 138", "\"'+86 138\""},
                                           {"-x", "\"'-x\""},
                                           {"@SUM(A1)", "\"'@SUM(A1)\""},
                                           {"\tx", "\"'\tx\""},
                                           {"\rx", "\"'\rx\""},
                                           {"王小明", "王小明"}}) {
        Visit v;
        v.date = "2024-03-10";
        v.weight_kg = -1.5F;
        const std::string csv = visits_csv({{{c.name, "男", 2023, 3, 10}, {v}}});
        EXPECT_NE(csv.find("\r\n" + c.written + ",男,"), std::string::npos) << c.name << "\n" << csv;
        EXPECT_NE(csv.find(",-1.5,"), std::string::npos) << csv;
    }
}

// Two children's visits, measured, as a history export is asked for them.
std::vector<ChildVisits> two_children() {
    const auto measured = [](const char* date, float weight, float height, float head) {
        Visit v;
        v.date = date;
        v.weight_kg = weight, v.height_cm = height, v.sitting_height_cm = 0, v.head_cm = head, v.chest_cm = 0;
        return v;
    };
    return {{{"小明", kBoy, 2022, 1, 10}, {measured("2024-01-09", 11.5F, 84.5F, 47.5F), measured("2024-01-10", 11.5F, 84.5F, 47.5F)}},
            {{"小红", kGirl, 2023, 3, 10}, {measured("2024-03-10", 9.1F, 74.5F, 45)}}};
}

// The export of two_children() as the program wrote it before a child had
// details.
const std::string kWithoutDetails1995 =
    "\xEF\xBB\xBF"
    "姓名,性别,出生日期,测量日期,年龄（岁）,年龄（月）,体重(kg),身高(cm),坐高(cm),头围(cm),胸围(cm),身高评价,体重评价,坐高评价,胸围评价,头围评价,按身高之体重评价,参考标准,身高z值,身高百分位,体重z值,体重百分位,坐高z值,坐高百分位,胸围z值,胸围百分位,头围z值,头围百分位,按身高之体重z值,按身高之体重百分位\r\n"
    "小明,男,2022-01-10,2024-01-09,,,11.5,84.5,0,47.5,0,,,,,,,内置参考值,-0.70,24.3,-0.69,24.4,,,,,-0.23,40.9,-0.45,32.5\r\n"
    "小明,男,2022-01-10,2024-01-10,,,11.5,84.5,0,47.5,0,,,,,,,内置参考值,-0.94,17.4,-0.85,19.9,,,,,-0.54,29.5,-0.45,32.5\r\n"
    "小红,女,2023-03-10,2024-03-10,,,9.1,74.5,0,45,0,,,,,,,内置参考值,0.07,52.8,-0.40,34.5,,,,,-0.17,43.4,-0.50,30.9\r\n";
const std::string kWithoutDetailsWho =
    "\xEF\xBB\xBF"
    "姓名,性别,出生日期,测量日期,年龄（岁）,年龄（月）,体重(kg),身高(cm),坐高(cm),头围(cm),胸围(cm),身高评价,体重评价,坐高评价,胸围评价,头围评价,按身高之体重评价,参考标准,身高z值,身高百分位,体重z值,体重百分位,坐高z值,坐高百分位,胸围z值,胸围百分位,头围z值,头围百分位,按身高之体重z值,按身高之体重百分位\r\n"
    "小明,男,2022-01-10,2024-01-09,1,11,11.5,84.5,0,47.5,0,\"'-2s.d.\",\"'-1s.d.\",,,\"'-1s.d.\",\"'+1s.d.\",WHO 2006/2007,-1.07,14.2,-0.48,31.7,,,,,-0.55,29.2,0.13,55.0\r\n"
    "小明,男,2022-01-10,2024-01-10,2,0,11.5,84.5,0,47.5,0,\"'-2s.d.\",\"'-1s.d.\",,,\"'-1s.d.\",\"'+1s.d.\",WHO 2006/2007,-1.08,14.0,-0.48,31.6,,,,,-0.55,29.1,0.13,55.0\r\n"
    "小红,女,2023-03-10,2024-03-10,1,0,9.1,74.5,0,45,0,\"'+1s.d.\",\"'+1s.d.\",,,\"'+1s.d.\",\"'+1s.d.\",WHO 2006/2007,0.18,57.0,0.13,55.3,,,,,0.07,52.8,0.05,52.2\r\n";

// Without any child's details the export is the file it always was, byte
// for byte, under the built-in tables and under WHO's.
TEST(VisitsCsv, AnExportWithoutDetailsIsTheFileItWas) {
    EXPECT_EQ(visits_csv(two_children()), kWithoutDetails1995);
    EXPECT_EQ(visits_csv(two_children(), who_set()), kWithoutDetailsWho);
}

// The lines of an export, the byte-order mark left off.
std::vector<std::string> csv_lines(const std::string& csv) {
    std::vector<std::string> lines;
    for (std::size_t from = 3, at; (at = csv.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(csv.substr(from, at - from));
    return lines;
}

// With a child's details the export closes every row with them and the age
// that graded the visit. 小明 born 2022-01-10 at 31+6 weeks (57 days early,
// corrected until his second birthday): on 2024-01-09 he is graded as a
// child born 2022-03-08 (1 year 10 months), on his birthday at his own age.
// 小刚 born 2024-01-01 at 30+0, measured a month later, lies before term:
// nothing graded. 小红 has none: graded as before, her columns empty. The
// age columns give the age as lived, whether the visit was saved at it or at
// the corrected age.
TEST(VisitsCsv, DetailsAddTheirColumnsLastAndGradeAtTheCorrectedAge) {
    for (const auto& [set, saved_months] : {std::pair{ReferenceSet::builtin_1995, "11"}, std::pair{who_set(), "11"},
                                            std::pair{ReferenceSet::builtin_1995, "10"}, std::pair{who_set(), "10"}}) {
        SCOPED_TRACE(saved_months);
        std::vector<ChildVisits> children = two_children();
        children[0].details = {Gestation{31, 6}, 175, 162.5};
        children[0].visits[0].age_years = " 1", children[0].visits[0].age_months = saved_months;  // as saved
        Visit early;
        early.date = "2024-02-01";
        early.weight_kg = 2.1F, early.height_cm = 44;
        children.push_back({{"小刚", kBoy, 2024, 1, 1}, {early}, {Gestation{30, 0}, {}, {}}});
        const std::string csv = visits_csv(children, set);
        const std::vector<std::string> lines = csv_lines(csv);
        const std::vector<std::string> before = csv_lines(visits_csv(two_children(), set));
        ASSERT_EQ(lines.size(), 5U) << csv;
        EXPECT_EQ(lines[0], before[0] + ",出生孕周,父亲身高(cm),母亲身高(cm),评价年龄");
        // The child graded as one born when the correction says, without details.
        Visit regraded = two_children()[0].visits[0];
        regraded.reference.clear();  // graded afresh, as a corrected visit is
        const std::vector<std::string> as_if_born_later = csv_lines(visits_csv({{{"小明", kBoy, 2022, 3, 8}, {regraded}}}, set));
        const std::string corrected_tail = as_if_born_later[1].substr(as_if_born_later[1].find(",11.5,"));
        EXPECT_EQ(lines[1], "小明,男,2022-01-10,2024-01-09,1,11" + corrected_tail + ",31+6,175,162.5,矫正 1岁10月");
        EXPECT_EQ(lines[2], before[2] + ",31+6,175,162.5,实际");
        EXPECT_EQ(lines[3], before[3] + ",,,,实际");
        // Before term: no grade, no z, no percentile.
        const std::string set_name(reference_set_info(set).name);
        EXPECT_EQ(lines[4], "小刚,男,2024-01-01,2024-02-01,,,2.1,44,0,0,0,,,,,,," + set_name + std::string(12, ',') +
                                ",30+0,,,未到足月");
    }
}

class AtomicWrite : public testing::Test {
protected:
    AtomicWrite() {
        dir_ = fs::temp_directory_path() / ("tovrenal-atomic-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~AtomicWrite() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(AtomicWrite, ReplacesWholeOrLeavesTheOldFile) {
    const std::string file = (dir_ / "export.csv").string();
    ASSERT_TRUE(write_file_atomically(file, "old"));
    ASSERT_TRUE(write_file_atomically(file, "new contents"));
    std::ifstream in(file);
    std::string read((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(read, "new contents");
    const Status failed = write_file_atomically("/sys/tovrenal-export.csv", "x");
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.message.find("/sys/tovrenal-export.csv"), std::string::npos);
}

TEST_F(AtomicWrite, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
    const std::string file = (dir_ / "private.csv").string();
    ASSERT_TRUE(write_file_atomically(file, "first"));
    EXPECT_EQ(fs::status(file).permissions(), static_cast<fs::perms>(0644 & ~current_umask()));
    fs::permissions(file, static_cast<fs::perms>(0600));
    ASSERT_TRUE(write_file_atomically(file, "second"));
    EXPECT_EQ(fs::status(file).permissions(), static_cast<fs::perms>(0600));
    const std::string backup = (dir_ / "backup.sqlite").string();
    ASSERT_TRUE(write_file_atomically(backup, "x", 0600));
    EXPECT_EQ(fs::status(backup).permissions(), static_cast<fs::perms>(0600));
}

TEST_F(AtomicWrite, NeverTouchesAnotherFileAndLeavesNoTemporary) {
    const std::string file = (dir_ / "report.pdf").string();
    // Files a fixed temporary name would have destroyed.
    for (const char* neighbour : {"report.pdf.part", "report.pdf.tmp", ".report.pdf.tmp"})
        std::ofstream(dir_ / neighbour) << "someone else's";
    ASSERT_TRUE(write_file_atomically(file, "pdf"));
    for (const char* neighbour : {"report.pdf.part", "report.pdf.tmp", ".report.pdf.tmp"}) {
        std::ifstream in(dir_ / neighbour);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "someone else's") << neighbour;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4);
}

TEST_F(AtomicWrite, SaysWhatWentWrongInChineseWhateverTheLocale) {
    // A folder that does not exist, and a full one (/dev/full refuses writes
    // as a full disk does, but a file cannot be made beside it; a page limit
    // is tested on the records): the words are the program's own.
    const Status missing = write_file_atomically((dir_ / "no-such-folder" / "x.csv").string(), "x");
    EXPECT_EQ(missing.fault, Fault::cannot_create);
    EXPECT_NE(missing.message.find("文件或文件夹不存在"), std::string::npos) << missing.message;
    EXPECT_EQ(missing.message.find("No such"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}

// Two copies of the program, each saving its first visit into a records file
// that does not exist yet, at the same moment: both children are saved, and
// neither copy takes the other's half-made file for a damaged one.
TEST_F(RecordsTest, TwoCopiesCreatingTheFileAtOnceBothSave) {
    for (int round = 0; round < 40; ++round) {
        fs::remove(path());
        std::array<pid_t, 2> copies{};
        for (std::size_t i = 0; i < copies.size(); ++i) {
            copies[i] = ::fork();
            ASSERT_GE(copies[i], 0);
            if (copies[i] == 0) {
                Status status;
                auto store = RecordsStore::open(path(), RecordsStore::Mode::create, status);
                if (!store) ::_exit(10 + static_cast<int>(status.fault));
                const Visit v = run("孩子" + std::to_string(i), 1);
                ::_exit(save_run(*store, v, false, status) == SaveResult::saved ? 0 : 20 + static_cast<int>(status.fault));
            }
        }
        for (const pid_t copy : copies) {
            int code = 0;
            ::waitpid(copy, &code, 0);
            ASSERT_TRUE(WIFEXITED(code));
            ASSERT_EQ(WEXITSTATUS(code), 0) << "round " << round;
        }
        auto store = open();
        ASSERT_TRUE(store);
        Status status;
        EXPECT_EQ(store->children(status).size(), 2U) << "round " << round;
        for (const auto& entry : fs::directory_iterator(dir_))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace tovrenal::records
