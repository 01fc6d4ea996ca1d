// Copies of the records and merging another records file: every copy whole
// and checked, the promised copies kept and no more, a merge the same both
// ways, all or nothing under a kill, and a bad chosen file changing nothing.
#include "records/backup.h"

#include <gtest/gtest.h>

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
#include <set>
#include <thread>
#include <iostream>

#include "core/iso_date.h"

namespace tovrenal::records {
namespace {

namespace fs = std::filesystem;

// Each test gets its own folder and a ProgramState whose filled tables are used to grade the
// visits it saves; the folder is deleted after the test, and any backups and copies the test made
// inside it are deleted with it.
class BackupTest : public testing::Test {
protected:
    BackupTest() {
        // The folder name joins the process id and the test name, so two test programs running at
        // once, or two tests, do not share files.
        dir_ = fs::temp_directory_path() / ("tovrenal-backup-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing first removes anything a crashed earlier run left under the same name, so
        // open() in Mode::create starts from an empty folder.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        state_ = std::make_unique<ProgramState>();
        // The tables must be filled before visit() runs evaluate_run, which grades against them.
        fill_all_tables(state_->tables);
    }
    ~BackupTest() override { fs::remove_all(dir_); }

    // Creates or opens a records file in the test's folder; on failure the status message is
    // recorded as a test failure and the null pointer is returned.
    std::unique_ptr<RecordsStore> open(const std::string& name = "records.sqlite") {
        Status status;
        auto store = RecordsStore::open((dir_ / name).string(), RecordsStore::Mode::create, status);
        EXPECT_TRUE(store) << status.message;
        return store;
    }

    // A visit of `child` on `date` with a weight, graded as a run that day.
    Visit visit(const ChildKey& child, const std::string& date, float weight) {
        // restore turns the child key and the visit's texts into a ChildRecord and the visit day;
        // grading that record on that day and reading it back with visit_of gives the visit with
        // its rows filled, as a real run would save it.
        ChildRecord record;
        CivilDate on;
        Visit v;
        v.date = date;
        v.weight_kg = weight, v.height_cm = 80.5F, v.sitting_height_cm = 50.5F, v.head_cm = 46.5F, v.chest_cm = 48.5F;
        EXPECT_TRUE(restore(child, v, record, on));
        // state_->record is replaced on every call, so each visit is graded only from its own
        // child and measures.
        state_->record = record;
        evaluate_run(*state_, on);
        return visit_of(*state_, on);
    }
    void save(RecordsStore& store, const ChildKey& child, const std::string& date, float weight) {
        Status status;
        // An ASSERT inside a void helper ends only this helper; the calling test goes on after a
        // failed save.
        ASSERT_EQ(store.save(child, visit(child, date, weight), true, status), SaveResult::saved) << status.message;
    }

    // Everything a records file holds, as text, for comparing two files.
    static std::set<std::string> dump(RecordsStore& store) {
        // A set makes the comparison blind to the order the store lists children and visits in;
        // with one line per child and one per visit, its size is children plus visits, as the
        // merge test counts.
        std::set<std::string> out;
        Status status;
        for (const ChildSummary& c : store.children(status)) {
            const std::string who = c.key.name + "|" + c.key.sex + "|" + birth_date_text(c.key);
            out.insert(who);
            for (const Visit& v : store.visits(c.id, status)) {
                std::string line = who + "|" + v.date + "|" + std::to_string(v.weight_kg) + "|" + std::to_string(v.height_cm) +
                                   "|" + v.age_years + "|" + v.age_months;
                // Each row adds its grade and its third band text, so two files whose grading
                // differs do not compare equal.
                for (const RowTexts& r : v.rows) line += "|" + r.grade + "|" + r.bands[2];
                out.insert(line);
            }
        }
        return out;
    }

    static std::string bytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        // The whole file as raw bytes, for proving that a file was left exactly as it was.
        return {std::istreambuf_iterator<char>(in), {}};
    }


    // Three fixed children, two boys and a girl, with their birth year, month and day.
    const ChildKey ming_{"小明", kBoy, 2023, 3, 10};
    const ChildKey red_{"小红", kGirl, 2022, 10, 31};
    const ChildKey gang_{"小刚", kBoy, 2021, 12, 1};
    fs::path dir_;
    std::unique_ptr<ProgramState> state_;
};

TEST_F(BackupTest, ACopyToAFileIsWholePrivateAndChecked) {
    auto store = open();
    save(*store, ming_, "2024-03-10", 10.2F);
    save(*store, red_, "2024-11-30", 12.5F);
    const fs::path copy = dir_ / "usb" / "tovrenal-backup.sqlite";
    fs::create_directories(copy.parent_path());
    // A file already at the target checks that a copy replaces it rather than refusing or
    // appending.
    std::ofstream(copy) << "an older copy";
    ASSERT_TRUE(backup_to_file(*store, copy.string()));
    // Only the owner may read or write the copy.
    EXPECT_EQ(fs::status(copy).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(testing_support::integrity(copy.string()), "ok");
    // Exactly one entry means the copy left no journal, write-ahead log or temporary file beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(copy.parent_path()), fs::directory_iterator()), 1);  // no log, no temporary
    Status status;
    auto read = RecordsStore::open(copy.string(), RecordsStore::Mode::existing_only, status);
    ASSERT_TRUE(read) << status.message;
    EXPECT_EQ(dump(*read), dump(*store));

    // Files cannot be created under /sys on Linux, so this copy must fail, and the message must
    // name the path chosen.
    const Status failed = backup_to_file(*store, "/sys/tovrenal-backup.sqlite");
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.message.find("/sys/tovrenal-backup.sqlite"), std::string::npos);
}

// A save on each of 150 days: the last 7 days and the last 4 months kept,
// exactly; one copy a day, however many saves.
TEST_F(BackupTest, RotationKeepsExactlyThePromisedCopies) {
    // One save and one automatic backup per day for 150 days from the first of January of a leap
    // year, ending on the 29th of May; the survivors must be exactly the daily copies of the 23rd
    // to the 29th of May and the monthly copies of February to May, January having aged out.
    auto store = open();
    CivilDate day{1, 1, 2024};
    std::vector<std::string> days;
    for (int i = 0; i < 150; ++i) {
        save(*store, ming_, iso_date(day), 10.0F + 0.01F * static_cast<float>(i));
        Status status;
        const AutoBackup first = auto_backup(*store, day, status);
        ASSERT_TRUE(status) << status.message;
        EXPECT_TRUE(first.made);
        // A second call on the same day makes no copy, however many saves came before it.
        EXPECT_FALSE(auto_backup(*store, day, status).made);  // the second save of the day takes none
        days.push_back(iso_date(day));
        // The next day, by the calendar.
        CivilDate next{day.day + 1, day.month, day.year};
        // Day plus one is tried first; if that date does not parse, the first of the next month is
        // taken, or the first of January after December. For example, the 29th of February gives
        // the 30th, which fails to parse, so the 1st of March follows.
        if (!parse_iso_date(iso_date(next))) next = day.month == 12 ? CivilDate{1, 1, day.year + 1} : CivilDate{1, day.month + 1, day.year};
        day = next;
    }
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(backups_folder(store->path())))
        names.insert(entry.path().filename().string());
    std::set<std::string> expected;
    // The daily copies are named by the full date of each of the last seven days.
    for (std::size_t i = days.size() - 7; i < days.size(); ++i) expected.insert("records-" + days[i] + ".sqlite");
    // The monthly copies are named by year and month only.
    for (const char* month : {"2024-02", "2024-03", "2024-04", "2024-05"}) expected.insert("records-" + std::string(month) + ".sqlite");
    EXPECT_EQ(names, expected);
    // Every kept copy must also pass an integrity check, not merely exist.
    for (const std::string& name : names) EXPECT_EQ(testing_support::integrity((fs::path(backups_folder(store->path())) / name).string()), "ok");
}

// Copies taken while another process saves in a loop are each consistent.
TEST_F(BackupTest, ACopyTakenWhileAnotherCopySavesIsConsistent) {
    // The store is closed at once; this only creates the file, so that the writer's existing_only
    // open finds it.
    open();  // the file exists before the writer starts
    const std::string path = (dir_ / "records.sqlite").string();
    // The forked child writes; this process copies the file while the writes go on.
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        Status status;
        auto store = RecordsStore::open(path, RecordsStore::Mode::existing_only, status);
        // The writer saves a new child on every pass and stops only when a save fails or the
        // parent kills it.
        for (int i = 0; store; ++i) {
            const ChildKey child{"孩子" + std::to_string(i), kBoy, 2023, 3, 10};
            if (store->save(child, visit(child, "2024-03-10", 10.2F), false, status) != SaveResult::saved) ::_exit(1);
        }
        ::_exit(1);
    }
    Status status;
    auto store = RecordsStore::open(path, RecordsStore::Mode::existing_only, status);
    ASSERT_TRUE(store);
    std::size_t last = 0;
    for (int i = 0; i < 15; ++i) {
        // The pause lets the writer add children between one copy and the next.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::string copy = (dir_ / ("copy-" + std::to_string(i) + ".sqlite")).string();
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(backup_to_file(*store, copy)) << i;
        (void)started;
        EXPECT_EQ(testing_support::integrity(copy), "ok");
        auto read = RecordsStore::open(copy, RecordsStore::Mode::existing_only, status);
        ASSERT_TRUE(read) << status.message;
        const auto children = read->children(status);
        // Each copy is taken after the one before, so a copy never has fewer children than the
        // last.
        EXPECT_GE(children.size(), last);
        // Every child is saved together with its one visit, so a child with no visit in a copy
        // would mean the copy caught a save half done.
        for (const ChildSummary& c : children) EXPECT_EQ(c.visits, 1) << c.key.name;  // no half-saved child
        last = children.size();
    }
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    // At least one child in the last copy shows the writer really ran while the copies were being
    // made.
    EXPECT_GT(last, 0U);
}

// Conflict handler for merges that must raise none: ADD_FAILURE fails the test but lets it go on,
// and keep_mine lets the merge finish.
Choice never_asked(const MergeConflict&) {
    ADD_FAILURE() << "asked about a conflict";
    return Choice::keep_mine;
}

// Two computers' records that overlap: merged either way, the same records.
TEST_F(BackupTest, MergingOverlappingFilesEitherWayGivesTheSameRecords) {
    // a holds one visit each for two of the children; b holds the same first visit, a later visit
    // of that child, and the third child. Merging b into a adds one child and two visits and finds
    // one the same; merging a into b adds the other child and its visit, leaving three children
    // and four visits in both.
    auto a = open("a.sqlite");
    auto b = open("b.sqlite");
    save(*a, ming_, "2024-03-10", 10.2F);
    save(*a, red_, "2024-10-31", 11.5F);
    save(*b, ming_, "2024-03-10", 10.2F);  // the same visit on both
    save(*b, ming_, "2024-06-10", 11.0F);
    save(*b, gang_, "2024-12-01", 14.0F);
    // Copies of each, merged into the other.
    ASSERT_TRUE(backup_to_file(*a, (dir_ / "a-copy.sqlite").string()));
    ASSERT_TRUE(backup_to_file(*b, (dir_ / "b-copy.sqlite").string()));
    MergeReport report;
    Status status;
    ASSERT_TRUE(merge_records(*a, (dir_ / "b-copy.sqlite").string(), never_asked, {13, 12, 2026}, report, status))
        << status.message;
    EXPECT_EQ(report.children_added, 1);
    EXPECT_EQ(report.visits_added, 2);
    EXPECT_EQ(report.visits_same, 1);
    // The merge reports a backup path, and that file must exist afterwards.
    EXPECT_TRUE(fs::exists(report.backup));
    // The report is reused, so the counts below hold only if they are this merge's alone.
    ASSERT_TRUE(merge_records(*b, (dir_ / "a-copy.sqlite").string(), never_asked, {13, 12, 2026}, report, status))
        << status.message;
    EXPECT_EQ(report.children_added, 1);
    EXPECT_EQ(report.visits_added, 1);
    EXPECT_EQ(dump(*a), dump(*b));
    EXPECT_EQ(dump(*a).size(), 3U + 4U);  // three children, four visits
}

// The same four dates are saved with different weights in each file, so each date is a conflict.
TEST_F(BackupTest, ConflictsAreAskedAndSettledAsChosen) {
    auto mine = open("mine.sqlite");
    auto theirs = open("theirs.sqlite");
    for (const char* date : {"2024-01-10", "2024-02-10", "2024-03-10", "2024-04-10"}) {
        save(*mine, ming_, date, 8.0F);
        save(*theirs, ming_, date, 9.0F);
    }
    ASSERT_TRUE(backup_to_file(*theirs, (dir_ / "theirs-copy.sqlite").string()));
    std::vector<std::string> asked;
    // Each question takes the next answer: the first date keeps mine, the second takes theirs, and
    // "for all" on the third settles the third and the fourth without asking, giving one kept and
    // three replaced.
    std::vector<Choice> answers{Choice::keep_mine, Choice::take_theirs, Choice::take_theirs_for_all};
    MergeReport report;
    Status status;
    ASSERT_TRUE(merge_records(
        *mine, (dir_ / "theirs-copy.sqlite").string(),
        [&](const MergeConflict& c) {
            asked.push_back(c.mine.date);
            EXPECT_EQ(c.mine.weight_kg, 8.0F);
            EXPECT_EQ(c.theirs.weight_kg, 9.0F);
            const Choice answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        },
        {13, 12, 2026}, report, status))
        << status.message;
    EXPECT_EQ(asked, (std::vector<std::string>{"2024-01-10", "2024-02-10", "2024-03-10"}));  // "for all" ends the questions
    EXPECT_EQ(report.conflicts_kept, 1);
    EXPECT_EQ(report.conflicts_replaced, 3);
    const auto visits = mine->visits(*mine->find_child(ming_, status), status);
    ASSERT_EQ(visits.size(), 4U);
    EXPECT_EQ(visits[0].weight_kg, 8.0F);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(visits[i].weight_kg, 9.0F);
    // A replaced visit's rows must equal a fresh grading of the weight taken from the other file,
    // not the rows kept with it.
    EXPECT_EQ(visits[1].rows, visit(ming_, "2024-02-10", 9.0F).rows);  // graded for the measures taken
}

// A child's details go wherever its visits go: into a copy, and from the
// copy back into records that lost them (restored by merging the copy).
TEST_F(BackupTest, AChildsDetailsSurviveACopyAndItsRestoring) {
    auto store = open();
    save(*store, ming_, "2024-03-10", 10.2F);
    save(*store, red_, "2024-11-30", 12.5F);
    save(*store, gang_, "2024-11-30", 14.5F);
    // Full details, details with only the last field set, and empty details, so present, partly
    // absent and absent values are all carried.
    const struct {
        ChildKey child;
        ChildDetails details;
    } cases[] = {
        {ming_, {Gestation{31, 6}, 175.5, 162}},
        {red_, {std::nullopt, std::nullopt, 158}},
        {gang_, {}},
    };
    Status status;
    for (const auto& c : cases)
        ASSERT_TRUE(store->save_details(*store->find_child(c.child, status), c.details, status)) << status.message;
    const fs::path copy = dir_ / "copy.sqlite";
    ASSERT_TRUE(backup_to_file(*store, copy.string()));
    auto copied = RecordsStore::open(copy.string(), RecordsStore::Mode::existing_only, status);
    ASSERT_TRUE(copied) << status.message;
    auto restored = open("restored.sqlite");
    MergeReport report;
    // Merging the copy into an empty store stands for restoring records that were lost; all three
    // children must be added and none refused.
    ASSERT_TRUE(merge_records(*restored, copy.string(), never_asked, {13, 12, 2026}, report, status)) << status.message;
    EXPECT_EQ(report.children_added, 3);
    EXPECT_TRUE(report.refused.empty());
    for (RecordsStore* read : {copied.get(), restored.get()}) {
        for (const auto& c : cases) {
            const auto id = read->find_child(c.child, status);
            ASSERT_TRUE(id) << c.child.name;
            const ChildDetails kept = read->details(*id, status);
            // The details are checked in the copy itself and again in the store restored from it.
            EXPECT_TRUE(kept == c.details) << c.child.name << (read == copied.get() ? " in the copy" : " restored");
        }
    }
}

TEST_F(BackupTest, AVersionOneFileMergesGradedAgain) {
    const fs::path old = dir_ / "old.sqlite";
    {
        sqlite3* db = nullptr;
        // A version 1 file is built by hand from its schema with one child and one visit holding
        // only a date and numbers, so the age and grades seen after the merge come from grading
        // during the merge.
        sqlite3_open(old.c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, (std::string(testing_support::kVersionOneSchema) + R"(INSERT INTO children VALUES (1, '小明', '男', 2023, 3, 10);
            INSERT INTO visits VALUES (1, 1, '2024-03-10', 10.2, 76, 47, 46, 46);
            PRAGMA user_version = 1;)").c_str(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // The bytes are taken before the merge to prove the merge only reads the chosen file.
    const std::string before = bytes(old);
    auto store = open();
    MergeReport report;
    Status status;
    ASSERT_TRUE(merge_records(*store, old.string(), never_asked, {13, 12, 2026}, report, status)) << status.message;
    EXPECT_EQ(report.visits_added, 1);
    const auto visits = store->visits(*store->find_child(ming_, status), status);
    ASSERT_EQ(visits.size(), 1U);
    EXPECT_EQ(visits[0].age_years, " 1");
    EXPECT_EQ(visits[0].rows[1].grade, "均值");
    // Only read: the old file is as it was, still version 1, nothing beside it.
    EXPECT_EQ(bytes(old), before);
    // No write-ahead log or shared-memory file may appear beside the old file, as opening it for
    // writing in WAL mode would leave.
    EXPECT_FALSE(fs::exists(old.string() + "-wal"));
    EXPECT_FALSE(fs::exists(old.string() + "-shm"));
}

TEST_F(BackupTest, AChosenFileThatIsNoRecordsFileChangesNothing) {
    auto store = open();
    save(*store, ming_, "2024-03-10", 10.2F);
    const auto before = dump(*store);
    struct Case {
        const char* name;
        std::string contents;
        Fault fault;
    };
    std::string damaged;
    {
        auto other = open("other.sqlite");
        save(*other, red_, "2024-10-31", 11.5F);
        // The store is closed before its bytes are read, so the file read is the one it leaves
        // behind.
        other.reset();
        damaged = bytes(dir_ / "other.sqlite");
        // The first 1024 bytes are left whole, so the file still begins like a database, while
        // every seventh byte after them is overwritten.
        for (std::size_t i = 1024; i < damaged.size(); i += 7) damaged[i] = '\x5A';
    }
    // Random bytes, an empty file, a damaged records file and an image header must all be refused
    // as not records.
    for (const Case& c : {Case{"garbage.sqlite", std::string(5000, 'Z'), Fault::not_records},
                          Case{"empty.sqlite", "", Fault::not_records},
                          Case{"damaged.sqlite", damaged, Fault::not_records},
                          Case{"photo.jpg", "\xFF\xD8\xFF\xE0 not a database", Fault::not_records}}) {
        std::ofstream(dir_ / c.name, std::ios::binary) << c.contents;
        MergeReport report;
        Status status;
        EXPECT_FALSE(merge_records(*store, (dir_ / c.name).string(), never_asked, {13, 12, 2026}, report, status)) << c.name;
        EXPECT_EQ(status.fault, c.fault) << c.name;
        // The message must carry the fixed text that tells the user the current records were not
        // changed.
        EXPECT_NE(status.message.find("当前档案没有被改动"), std::string::npos) << status.message;
        // The chosen file itself is never written to.
        EXPECT_EQ(bytes(dir_ / c.name), c.contents) << c.name;
        EXPECT_EQ(dump(*store), before) << c.name;
    }
    {
        sqlite3* db = nullptr;
        // A database with a user_version this build treats as newer must be refused with its own
        // fault and message.
        sqlite3_open((dir_ / "newer.sqlite").c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE t (x); PRAGMA user_version = 9;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    MergeReport report;
    Status status;
    EXPECT_FALSE(merge_records(*store, (dir_ / "newer.sqlite").string(), never_asked, {13, 12, 2026}, report, status));
    EXPECT_EQ(status.fault, Fault::newer_schema);
    EXPECT_NE(status.message.find("更新版本"), std::string::npos);
    // A path with no file must fail too, and the store must still be as it was.
    EXPECT_FALSE(merge_records(*store, (dir_ / "missing.sqlite").string(), never_asked, {13, 12, 2026}, report, status));
    EXPECT_EQ(dump(*store), before);
}

// Killed in the middle of a merge: the records as they were, or fully merged.
TEST_F(BackupTest, AKillDuringAMergeLeavesTheRecordsAsTheyWereOrFullyMerged) {
    {
        // 1500 children with two visits each are written in one transaction to keep setup fast;
        // none share a key with the fixture child, so a full merge gives 1501 children and 3001
        // visits.
        auto big = open("big.sqlite");
        sqlite3_exec(big->database(), "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < 1500; ++i) {
            const ChildKey child{"孩子" + std::to_string(i), i % 2 ? kBoy : kGirl, 2022, double(1 + i % 12), double(1 + i % 28)};
            std::int64_t id = 0;
            bool added = false;
            ASSERT_EQ(big->add_child(child, id, added), SQLITE_OK);
            for (const char* date : {"2024-01-15", "2024-06-15"})
                ASSERT_EQ(big->put_visit(id, visit(child, date, 10.0F + static_cast<float>(i % 5))), SQLITE_OK);
        }
        sqlite3_exec(big->database(), "COMMIT", nullptr, nullptr, nullptr);
        auto store = open();
        save(*store, ming_, "2024-03-10", 10.2F);
    }
    const fs::path path = dir_ / "records.sqlite";
    // Each round restores these bytes, so every kill starts from the same records.
    const std::string original = bytes(path);
    // How long one whole merge takes here, so that the kills fall all across it.
    std::chrono::duration<double, std::milli> whole{};
    {
        // A full merge is timed on a copy of the records, and the kill delays are scaled to it.
        std::ofstream(dir_ / "timing.sqlite", std::ios::binary) << original;
        Status status;
        auto store = RecordsStore::open((dir_ / "timing.sqlite").string(), RecordsStore::Mode::existing_only, status);
        ASSERT_TRUE(store);
        MergeReport report;
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(merge_records(*store, (dir_ / "big.sqlite").string(), never_asked, {13, 12, 2026}, report, status));
        whole = std::chrono::steady_clock::now() - started;
    }
    // Over 8 rounds the sleep is the merge time times 1.2 times (round + 0.5) / 8, from 0.075 of a
    // merge in round 0 to 1.125 in round 7, so kills fall before, during and just after the
    // commit.
    constexpr int kRounds = 8;
    std::size_t before_count = 0, merged_count = 0;
    for (int round = 0; round < kRounds; ++round) {
        // A log or shared-memory file left by the last killed child would be replayed onto the
        // restored file, so both are removed first.
        fs::remove(path.string() + "-wal");
        fs::remove(path.string() + "-shm");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << original;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Status status;
            auto store = RecordsStore::open(path.string(), RecordsStore::Mode::existing_only, status);
            MergeReport report;
            ::_exit(store && merge_records(*store, (dir_ / "big.sqlite").string(), never_asked, {13, 12, 2026}, report,
                                           status)
                        ? 0
                        : 1);
        }
        // A fork and an open come first; then the kill lands somewhere from
        // the start of the merge to a little past its end.
        std::this_thread::sleep_for(whole * (1.2 * (round + 0.5) / kRounds));
        ::kill(child, SIGKILL);
        int code = 0;
        ::waitpid(child, &code, 0);
        Status status;
        // The file is reopened after the kill, and any unfinished transaction must leave either
        // the original single child and visit or the whole merge, nothing in between.
        auto store = RecordsStore::open(path.string(), RecordsStore::Mode::existing_only, status);
        ASSERT_TRUE(store) << status.message;
        const auto children = store->children(status);
        std::size_t visits = 0;
        for (const ChildSummary& c : children) visits += static_cast<std::size_t>(c.visits);
        EXPECT_TRUE((children.size() == 1 && visits == 1) || (children.size() == 1501 && visits == 3001))
            << "round " << round << ": " << children.size() << " children, " << visits << " visits";
        (visits == 1 ? before_count : merged_count)++;
    }
    // Where the kills landed depends on the machine's speed; both kinds are
    // whole, which is what is asserted above.
    std::cout << "a merge takes " << whole.count() << " ms; kills before the commit: " << before_count
              << ", after: " << merged_count << '\n';
}

}  // namespace
}  // namespace tovrenal::records
