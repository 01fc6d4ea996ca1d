// A records file from someone else merged as untrusted input: files made to
// freeze, fill the disk, exhaust memory or slip junk in are refused or have
// their bad rows left out (counted by reason), the records staying byte for
// byte as they were or changed only by the valid rows; a cancel or a
// failure in the middle changes nothing.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <set>

#include "records/backup.h"
#include "records/merge_words.h"
#include "records/source_rows.h"

namespace tovrenal::records {
namespace {

namespace fs = std::filesystem;

constexpr CivilDate kToday{13, 12, 2026};

// The columns of a records file with none of its constraints, so a test
// can put in it what a program of ours never would.
constexpr const char* kLooseTables = R"(
    CREATE TABLE children (id INTEGER PRIMARY KEY, name TEXT, sex TEXT, birth_year REAL, birth_month REAL,
                           birth_day REAL);
    CREATE TABLE visits (id INTEGER PRIMARY KEY, child_id INTEGER, visit_date TEXT, weight_kg REAL, height_cm REAL,
                         sitting_height_cm REAL, head_cm REAL, chest_cm REAL);
    PRAGMA user_version = 3;
)";

class MergeUntrusted : public testing::Test {
protected:
    MergeUntrusted() {
        dir_ = fs::temp_directory_path() / ("tovrenal-merge-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Status status;
        store_ = RecordsStore::open((dir_ / "records.sqlite").string(), RecordsStore::Mode::create, status);
        EXPECT_TRUE(store_) << status.message;
        // One child with one visit already kept.
        auto state = std::make_unique<ProgramState>();
        fill_all_tables(state->tables);
        Visit v;
        v.date = "2024-03-10";
        v.weight_kg = 10.2F, v.height_cm = 76, v.sitting_height_cm = 47, v.head_cm = 46, v.chest_cm = 46;
        ChildRecord record;
        CivilDate on;
        EXPECT_TRUE(restore(ming_, v, record, on));
        state->record = record;
        evaluate_run(*state, on);
        EXPECT_EQ(store_->save(ming_, visit_of(*state, on), false, status), SaveResult::saved) << status.message;
    }
    ~MergeUntrusted() override {
        store_.reset();
        fs::remove_all(dir_);
    }

    // A file made with sqlite3 from `sql`.
    std::string crafted(const std::string& name, const std::string& sql) {
        const std::string path = (dir_ / name).string();
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        char* error = nullptr;
        const int code = sqlite3_exec(db, ("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;" + sql).c_str(),
                                      nullptr, nullptr, &error);
        EXPECT_EQ(code, SQLITE_OK) << name << ": " << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        return path;
    }

    // The records file and its log, byte for byte.
    std::string records_bytes() const {
        std::string all;
        for (const char* suffix : {"", "-wal"}) {
            std::ifstream in(dir_ / (std::string("records.sqlite") + suffix), std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), {});
            all += '|';
        }
        return all;
    }

    // Every child and visit kept, as text.
    std::set<std::string> dump() {
        std::set<std::string> out;
        Status status;
        for (const ChildSummary& c : store_->children(status)) {
            const std::string who = c.key.name + "|" + c.key.sex + "|" + birth_date_text(c.key);
            out.insert(who);
            for (const Visit& v : store_->visits(c.id, status))
                out.insert(who + "|" + v.date + "|" + std::to_string(v.weight_kg));
        }
        return out;
    }

    static std::int64_t refused(const MergeReport& report, const std::string& reason) {
        for (const RefusedRows& r : report.refused)
            if (r.reason == reason) return r.rows;
        return 0;
    }

    struct Refusal {
        const char* reason;
        std::int64_t rows;
    };
    // Every reason counted as `expected` says, and no other.
    static void expect_refusals(const MergeReport& report, std::initializer_list<Refusal> expected) {
        std::int64_t total = 0;
        for (const Refusal& e : expected) {
            EXPECT_EQ(refused(report, e.reason), e.rows) << e.reason;
            total += e.rows;
        }
        for (const RefusedRows& r : report.refused) total -= r.rows;
        EXPECT_EQ(total, 0) << "a reason not in the table";
    }

    const ChildKey ming_{"小明", kBoy, 2023, 3, 10};
    fs::path dir_;
    std::unique_ptr<RecordsStore> store_;
};

Choice never_asked(const MergeConflict&) {
    ADD_FAILURE() << "asked about a conflict";
    return Choice::keep_mine;
}

// Files made to freeze the window, fill the disk or run out of memory are
// refused whole, quickly, with the reason, and nothing is changed.
TEST_F(MergeUntrusted, AFileMadeToRunForeverOrGrowWithoutBoundIsRefusedWhole) {
    const std::string endless = R"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n))";
    const struct {
        const char* name;
        std::string sql;
        const char* says;
    } cases[] = {
        {"endless-view", std::string(R"(CREATE TABLE children (id INTEGER PRIMARY KEY, name, sex, birth_year, birth_month, birth_day);
            CREATE VIEW visits AS )") + endless + R"( SELECT 1 AS child_id, '2024-01-01' AS visit_date, 1 AS weight_kg,
            1 AS height_cm, 1 AS sitting_height_cm, 1 AS head_cm, 1 AS chest_cm FROM n; PRAGMA user_version = 3;)",
         "含有视图、触发器或虚拟表"},
        {"counting-view", R"(CREATE TABLE visits (child_id, visit_date, weight_kg, height_cm, sitting_height_cm, head_cm, chest_cm);
            CREATE VIEW children AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000000)
            SELECT i AS id, 'x' || i AS name, '男' AS sex, 2023 AS birth_year, 1 AS birth_month, 1 AS birth_day FROM n;
            PRAGMA user_version = 3;)",
         "含有视图、触发器或虚拟表"},
        {"trigger", std::string(kLooseTables) + R"(CREATE TABLE log (x);
            CREATE TRIGGER spread AFTER INSERT ON children BEGIN INSERT INTO log VALUES (1); END;)",
         "含有视图、触发器或虚拟表"},
        {"virtual-table", R"(CREATE TABLE children (id INTEGER PRIMARY KEY, name, sex, birth_year, birth_month, birth_day);
            CREATE VIRTUAL TABLE visits USING fts5(child_id, visit_date, weight_kg, height_cm, sitting_height_cm,
            head_cm, chest_cm); PRAGMA user_version = 3;)",
         "含有视图、触发器或虚拟表"},
        {"computed-column", R"(CREATE TABLE children (id INTEGER PRIMARY KEY, name, sex, birth_year, birth_month, birth_day);
            CREATE TABLE visits (child_id, visit_date, height_cm, sitting_height_cm, head_cm, chest_cm,
            weight_kg AS (height_cm / 5));
            INSERT INTO children VALUES (1, '小刚', '男', 2021, 12, 1);
            INSERT INTO visits (child_id, visit_date, height_cm, sitting_height_cm, head_cm, chest_cm)
            VALUES (1, '2024-01-01', 80, 50, 46, 48); PRAGMA user_version = 3;)",
         "缺少所需的表格或列"},
        {"missing-column", R"(CREATE TABLE children (id INTEGER PRIMARY KEY, name, sex, birth_year, birth_month);
            CREATE TABLE visits (child_id, visit_date, weight_kg, height_cm, sitting_height_cm, head_cm, chest_cm);
            PRAGMA user_version = 3;)",
         "缺少所需的表格或列"},
        {"100MB-texts", std::string(kLooseTables) + R"(INSERT INTO children VALUES (1, '小刚', '男', 2021, 12, 1);
            INSERT INTO visits VALUES (1, 1, printf('%.*c', 100000000, 'x'), 14, 95, 55, 48, 50);)",
         "含有过长的内容"},
        {"50MB-name", std::string(kLooseTables) + R"(INSERT INTO children VALUES (1, '小刚', '男', 2021, 12, 1);
            INSERT INTO children VALUES (2, printf('%.*c', 50000000, 'x'), '男', 2021, 12, 1);)",
         "含有过长的内容"},
        {"5-million-visits", std::string(kLooseTables) + R"(INSERT INTO children VALUES (1, '小刚', '男', 2021, 12, 1);
            WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000000)
            INSERT INTO visits (child_id) SELECT 1 FROM n;)",
         "有 5000000 次测量，超过一份档案可能有的 1000000 次"},
    };
    const std::string before = records_bytes();
    for (const auto& c : cases) {
        const std::string path = crafted(std::string(c.name) + ".sqlite", c.sql);
        MergeReport report;
        Status status;
        EXPECT_FALSE(merge_records(*store_, path, never_asked, kToday, report, status)) << c.name;
        EXPECT_EQ(status.fault, Fault::not_records) << c.name;
        EXPECT_NE(status.message.find(c.says), std::string::npos) << c.name << ": " << status.message;
        EXPECT_NE(status.message.find("当前档案没有被改动。"), std::string::npos) << c.name << ": " << status.message;
        EXPECT_TRUE(report.backup.empty()) << c.name;
        EXPECT_TRUE(records_bytes() == before) << c.name << ": the records changed";
        fs::remove(path);
    }
    EXPECT_FALSE(fs::exists(backups_folder(store_->path())));
}

// Rows of junk beside good ones: only the good rows are kept, each bad one
// counted under why it was left out, none turned into 0.
TEST_F(MergeUntrusted, OnlyValidRowsAreKeptAndTheRestCountedByReason) {
    const std::string path = crafted("junk.sqlite", std::string(kLooseTables) + R"(
        INSERT INTO children VALUES (1, '小明', '男', 2023, 3, 10);       -- kept already: matched, not added
        INSERT INTO children VALUES (2, '小红', '女', 2022, 10, 31);      -- new and sound
        INSERT INTO children VALUES (3, '', '男', 2021, 1, 1);
        INSERT INTO children VALUES (4, '   ', '男', 2021, 1, 1);
        INSERT INTO children VALUES (5, CAST(X'FFFE' AS TEXT), '男', 2021, 1, 1);
        INSERT INTO children VALUES (6, printf('%.*c', 65, 'x'), '男', 2021, 1, 1);
        INSERT INTO children VALUES (7, '小刚', '', 2021, 1, 1);
        INSERT INTO children VALUES (8, '小刚', '未知', 2021, 1, 1);
        INSERT INTO children VALUES (9, '小刚', NULL, 2021, 1, 1);
        INSERT INTO children VALUES (10, '小刚', '男', 1e308, 1, 1);
        INSERT INTO children VALUES (11, '小刚', '男', '-2020', 13, 0);
        INSERT INTO children VALUES (12, '小刚', '男', 2021.0000001, 1, 1);
        INSERT INTO children VALUES (13, '小刚', '男', 2021.0000002, 1, 1);
        INSERT INTO children VALUES (14, '小刚', '男', 2021, 1, 32);
        INSERT INTO children VALUES (15, '小刚', '男', 2030, 1, 1);
        INSERT INTO children VALUES (16, '小刚', '男', NULL, 1, 1);
        INSERT INTO children VALUES (17, '小红', '女', 2022, 10, 31);     -- the same child again: one child
        INSERT INTO children VALUES (18, CAST(X'63746C1F0A00656E64' AS TEXT), '男', 2021, 1, 1);  -- ctl\x1f\n\0end
        INSERT INTO children VALUES (19, '小' || char(9) || '刚', '男', 2021, 1, 1);
        INSERT INTO children VALUES (20, '小刚' || char(127), '男', 2021, 1, 1);
        INSERT INTO children VALUES (21, '小刚' || char(13), '男', 2021, 1, 1);
        INSERT INTO visits VALUES (1, 1, '2024-03-10', 10.2, 76, 47, 46, 46);   -- the same visit: not added
        INSERT INTO visits VALUES (2, 1, '2024-06-10', 11.0, 80, 49, 47, 47);   -- new and sound
        INSERT INTO visits VALUES (3, 1, '2024-07-10', 'abc', 80, 49, 47, 47);
        INSERT INTO visits VALUES (4, 1, '2024-07-11', NULL, 80, 49, 47, 47);
        INSERT INTO visits VALUES (5, 1, '2024-07-12', 11, 9e999, 49, 47, 47);
        INSERT INTO visits VALUES (6, 1, '2024-07-13', 11, 80, -49, 47, 47);
        INSERT INTO visits VALUES (7, 1, '2024-07-14', 11, 80, 49, 1e30, 47);
        INSERT INTO visits VALUES (8, 1, '2024-07-15', 11, 80, 49, 47, X'00');
        INSERT INTO visits VALUES (9, 1, '0001-01-01', 11, 80, 49, 47, 47);
        INSERT INTO visits VALUES (10, 1, '9999-12-31', 11, 80, 49, 47, 47);
        INSERT INTO visits VALUES (11, 1, '2024-02-30', 11, 80, 49, 47, 47);
        INSERT INTO visits VALUES (12, 1, 20240801, 11, 80, 49, 47, 47);
        INSERT INTO visits VALUES (13, 1, '2024-06-10', 12.0, 80, 49, 47, 47);  -- that day again
        INSERT INTO visits VALUES (14, 99, '2024-06-10', 11, 80, 49, 47, 47);
        INSERT INTO visits VALUES (15, 'one', '2024-06-10', 11, 80, 49, 47, 47);
        INSERT INTO visits VALUES (16, 8, '2024-06-10', 11, 80, 49, 47, 47);
        INSERT INTO visits VALUES (17, 2, '2024-11-30', 0, 86, 0, 0, 0);        -- unmeasured boxes are 0
        INSERT INTO visits VALUES (18, 17, '2024-12-30', 12.6, 87, 52, 47, 49);  -- the same child's other row
    )");
    MergeReport report;
    Status status;
    ASSERT_TRUE(merge_records(*store_, path, never_asked, kToday, report, status)) << status.message;
    EXPECT_EQ(report.children_added, 1);
    EXPECT_EQ(report.visits_added, 3);
    EXPECT_EQ(report.visits_same, 1);
    expect_refusals(report, {
        {"儿童的姓名是空的", 2},
        {"儿童的姓名不是文字", 1},
        {"儿童的姓名超过 64 个字", 1},
        {"儿童的姓名含有换行、制表符等控制字符", 4},
        {"儿童的性别不是“男”或“女”", 3},
        {"儿童的出生日期不是合理的年、月、日", 6},
        {"儿童的出生日期在今天之后", 1},
        {"体重不是数字", 2},
        {"身高不是数字", 1},
        {"坐高小于 0 或大得不合理", 1},
        {"头围小于 0 或大得不合理", 1},
        {"胸围不是数字", 1},
        {"测量日期早于出生日期", 1},
        {"测量日期在今天之后", 1},
        {"测量日期不是真实的一天", 2},
        {"同一儿童同一天的测量重复（只取第一次）", 1},
        {"测量所属的儿童不在文件中", 2},
        {"测量所属儿童的资料有误", 1},
    });
    EXPECT_EQ(dump(), (std::set<std::string>{
                          "小明|男|2023-03-10",
                          "小明|男|2023-03-10|2024-03-10|10.200000",
                          "小明|男|2023-03-10|2024-06-10|11.000000",
                          "小红|女|2022-10-31",
                          "小红|女|2022-10-31|2024-11-30|0.000000",
                          "小红|女|2022-10-31|2024-12-30|12.600000",
                      }));
}

// A sound file whose every row fails: nothing is changed, no copy taken,
// and every row is counted.
TEST_F(MergeUntrusted, AFileWithNothingUsableChangesNothing) {
    const std::string path = crafted("nothing.sqlite", std::string(kLooseTables) + R"(
        INSERT INTO children VALUES (1, '', '男', 2021, 1, 1);
        INSERT INTO children VALUES (2, '小刚', '男', 'abc', 1, 1);
        INSERT INTO visits VALUES (1, 2, '2024-06-10', 11, 80, 49, 47, 47);
    )");
    const std::string before = records_bytes();
    MergeReport report;
    Status status;
    ASSERT_TRUE(merge_records(*store_, path, never_asked, kToday, report, status)) << status.message;
    EXPECT_EQ(report.children_added + report.visits_added + report.visits_same, 0);
    EXPECT_TRUE(report.backup.empty());
    EXPECT_EQ(refused(report, "儿童的姓名是空的"), 1);
    EXPECT_EQ(refused(report, "儿童的出生日期不是合理的年、月、日"), 1);
    EXPECT_EQ(refused(report, "测量所属儿童的资料有误"), 1);
    EXPECT_TRUE(records_bytes() == before);
    EXPECT_FALSE(fs::exists(backups_folder(store_->path())));
}

// Past the bounds (lowered here so the files stay small), the file is
// refused before a row is read, saying which bound.
TEST_F(MergeUntrusted, AFilePastABoundIsRefusedSayingWhich) {
    const std::string path = crafted("three.sqlite", std::string(kLooseTables) + R"(
        INSERT INTO children VALUES (1, '小刚', '男', 2021, 12, 1), (2, '小丽', '女', 2021, 12, 1), (3, '小强', '男', 2021, 1, 1);
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000)
        INSERT INTO visits (child_id, visit_date, weight_kg, height_cm, sitting_height_cm, head_cm, chest_cm)
        SELECT 1 + i % 3, date('2022-01-01', '+' || (i / 3) || ' days'), 12, 85, 50, 47, 48 FROM n;
    )");
    const struct {
        const char* bound;
        MergeLimits limits;
        const char* says;
    } cases[] = {
        {"children", {.children = 2}, "有 3 名儿童，超过一份档案可能有的 2 名"},
        {"visits", {.visits = 29999}, "有 30000 次测量，超过一份档案可能有的 29999 次"},
        {"size", {.file_bytes = 4096}, "超过档案文件可能的大小"},
        {"time", {.read_time = std::chrono::seconds(0)}, "读取超过 0 秒还没有读完，已停止"},
    };
    const std::string before = records_bytes();
    for (const auto& c : cases) {
        MergeReport report;
        Status status;
        EXPECT_FALSE(merge_records(*store_, path, never_asked, kToday, report, status, {}, c.limits)) << c.bound;
        EXPECT_EQ(status.fault, Fault::not_records) << c.bound;
        EXPECT_NE(status.message.find(c.says), std::string::npos) << c.bound << ": " << status.message;
        EXPECT_TRUE(records_bytes() == before) << c.bound;
    }
}

// A cancel at any stage, or running out of memory, leaves the records byte
// for byte as they were.
TEST_F(MergeUntrusted, ACancelOrRunningOutOfMemoryChangesNothing) {
    // 10,000 new visits of a new child, and one conflict with the kept one.
    const std::string path = crafted("many.sqlite", std::string(kLooseTables) + R"(
        INSERT INTO children VALUES (1, '小明', '男', 2023, 3, 10), (2, '小丽', '女', 1997, 12, 1);
        INSERT INTO visits VALUES (1, 1, '2024-03-10', 10.9, 76, 47, 46, 46);
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
        INSERT INTO visits (child_id, visit_date, weight_kg, height_cm, sitting_height_cm, head_cm, chest_cm)
        SELECT 2, date('1998-01-01', '+' || i || ' days'), 12, 85, 50, 47, 48 FROM n;
    )");
    const std::string before = records_bytes();
    const std::set<std::string> kept = dump();
    const struct {
        const char* when;
        int at_permille;  // the cancel comes with the first report past this
        bool out_of_memory;
    } cases[] = {
        {"while reading", 0, false},
        {"after reading", 400, false},
        {"while writing", 700, false},
        {"out of memory at the question", -1, true},
    };
    for (const auto& c : cases) {
        std::atomic<bool> cancel{false};
        MergeControl control{&cancel, [&](int permille) {
                                 if (c.at_permille >= 0 && permille >= c.at_permille) cancel = true;
                             }};
        MergeReport report;
        Status status;
        const auto ask = [&](const MergeConflict&) -> Choice {
            if (c.out_of_memory) throw std::bad_alloc();
            return Choice::take_theirs;
        };
        EXPECT_FALSE(merge_records(*store_, path, ask, kToday, report, status, control)) << c.when;
        EXPECT_EQ(status.fault, c.out_of_memory ? Fault::io : Fault::cancelled) << c.when;
        EXPECT_NE(status.message.find("当前档案没有被改动。"), std::string::npos) << c.when << ": " << status.message;
        EXPECT_TRUE(records_bytes() == before) << c.when;
        EXPECT_EQ(dump(), kept) << c.when;
    }
    // Let run, the same file merges whole.
    MergeReport report;
    Status status;
    ASSERT_TRUE(merge_records(*store_, path, [](const MergeConflict&) { return Choice::take_theirs; }, kToday, report,
                              status))
        << status.message;
    EXPECT_EQ(report.children_added, 1);
    EXPECT_EQ(report.visits_added, 10000);
    EXPECT_EQ(report.conflicts_replaced, 1);
}

// A file is opened by its path exactly, whatever the path holds: a '#' or a
// '?' does not end it, a '%' is no escape, a blank is a blank, a path that
// begins with "//" names no host. Where the path misread names a file, that
// file holds another child, so opening the wrong one shows.
TEST_F(MergeUntrusted, AFileIsOpenedByItsPathExactly) {
    const struct {
        const char* name;
        const char* misread;  // the file the path would name if misread; none when it names none
        bool doubled_slash;   // given as "//" and the rest of the absolute path
    } cases[] = {
        {"档案#2.sqlite", "档案", false},
        {"档案?2.sqlite", "档案", false},
        {"档案%41.sqlite", "档案A.sqlite", false},
        {"备份 12月.sqlite", nullptr, false},
        {"档案#?%.sqlite", "档案", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string child = "孩子" + std::to_string(++n);
        std::string path = crafted(c.name, std::string(kLooseTables) + "INSERT INTO children VALUES (1, '" + child +
                                                 "', '男', 2021, 1, 1);");
        if (c.misread)
            crafted(c.misread, std::string(kLooseTables) + "INSERT INTO children VALUES (1, '冒名', '男', 2021, 1, 1);");
        if (c.doubled_slash) path = "/" + path;
        MergeReport report;
        Status status;
        ASSERT_TRUE(merge_records(*store_, path, never_asked, kToday, report, status)) << c.name << ": " << status.message;
        EXPECT_EQ(report.children_added, 1) << c.name;
        EXPECT_EQ(dump().count(child + "|男|2021-01-01"), 1U) << c.name;
        if (c.misread) fs::remove(dir_ / c.misread);
    }
    EXPECT_EQ(dump().count("冒名|男|2021-01-01"), 0U);
}

// A file of version 4 carries each child's details, untrusted like the rest:
// a value that is not plausible is left out and counted by reason, the
// child kept; each field empty here takes the file's, whatever the fields
// before it did, a field set here stays as here and the child is counted
// among those that differed. A child in several rows of the file is joined
// the same way, the first row's value kept and the difference told. The
// details are written in the merge's one transaction: a cancel keeps none.
TEST_F(MergeUntrusted, AChildsDetailsFillWhatIsEmptyHereAndABadValueIsLeftOut) {
    const std::string path = crafted("details.sqlite", R"(
        CREATE TABLE children (id INTEGER PRIMARY KEY, name TEXT, sex TEXT, birth_year REAL, birth_month REAL,
                               birth_day REAL, gestation_days, father_cm, mother_cm);
        CREATE TABLE visits (id INTEGER PRIMARY KEY, child_id INTEGER, visit_date TEXT, weight_kg REAL, height_cm REAL,
                             sitting_height_cm REAL, head_cm REAL, chest_cm REAL);
        PRAGMA user_version = 4;
        INSERT INTO children VALUES (1, '小明', '男', 2023, 3, 10, 147, 300, 165);     -- 21+0, a giant, another mother
        INSERT INTO children VALUES (2, '小红', '女', 2022, 10, 31, 223, 'tall', 158.5); -- new: 31+6
        INSERT INTO children VALUES (3, '小丽', '女', 2021, 12, 1, 247, 172, 160);      -- 35+2; the father as here
        INSERT INTO children VALUES (4, '小刚', '男', 2021, 1, 1, 223.5, -1, NULL);
        INSERT INTO children VALUES (5, '小强', '男', 2021, 1, 1, NULL, NULL, NULL);
        INSERT INTO children VALUES (6, '小芳', '女', 2021, 6, 1, 245, 175, 162);      -- 35+0 differs; the parents fill
        INSERT INTO children VALUES (7, '小红', '女', 2022, 10, 31, 230, 176, NULL);   -- again: 32+6 differs, a father
        INSERT INTO children VALUES (8, '小红', '女', 2022, 10, 31, 224, NULL, 150);   -- and again: told once
        INSERT INTO children VALUES (9, '小丽', '女', 2021, 12, 1, 247, 172, 160);     -- again, alike: nothing to tell
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
        INSERT INTO visits (child_id, visit_date, weight_kg, height_cm, sitting_height_cm, head_cm, chest_cm)
        SELECT 5, date('2021-02-01', '+' || i || ' days'), 12, 85, 50, 47, 48 FROM n;
    )");
    using D = ChildDetails;
    const struct {
        ChildKey child;
        std::optional<D> here;  // saved before the merge (the child known here)
        D after;
    } cases[] = {
        {ming_, D{{}, {}, 160}, D{{}, {}, 160}},
        {{"小红", kGirl, 2022, 10, 31}, std::nullopt, D{Gestation{31, 6}, 176, 158.5}},
        {{"小丽", kGirl, 2021, 12, 1}, D{{}, 172, {}}, D{Gestation{35, 2}, 172, 160}},
        {{"小刚", kBoy, 2021, 1, 1}, std::nullopt, D{}},
        {{"小强", kBoy, 2021, 1, 1}, std::nullopt, D{}},
        {{"小芳", kGirl, 2021, 6, 1}, D{Gestation{30, 0}, {}, {}}, D{Gestation{30, 0}, 175, 162}},
    };
    Status status;
    for (const auto& c : cases) {
        if (!c.here) continue;
        Visit v;
        v.date = "2024-03-10";
        ASSERT_EQ(store_->save(c.child, v, true, status), SaveResult::saved) << status.message;
        ASSERT_TRUE(store_->save_details(*store_->find_child(c.child, status), *c.here, status)) << status.message;
    }
    const auto details_now = [&](const ChildKey& child) {
        Status read;
        const auto id = store_->find_child(child, read);
        return id ? store_->details(*id, read) : D{};
    };

    // Cancelled while the visits are written: the details written before them go too.
    std::atomic<bool> cancel{false};
    MergeControl control{&cancel, [&](int permille) { cancel = cancel || permille >= 700; }};
    MergeReport report;
    EXPECT_FALSE(merge_records(*store_, path, never_asked, kToday, report, status, control));
    EXPECT_EQ(status.fault, Fault::cancelled);
    for (const auto& c : cases) EXPECT_EQ(details_now(c.child), c.here.value_or(D{})) << c.child.name;

    ASSERT_TRUE(merge_records(*store_, path, never_asked, kToday, report, status)) << status.message;
    for (const auto& c : cases) {
        const D now = details_now(c.child);
        EXPECT_EQ(now.gestation.value_or(Gestation{0, 0}), c.after.gestation.value_or(Gestation{0, 0})) << c.child.name;
        EXPECT_EQ(now.father_cm, c.after.father_cm) << c.child.name;
        EXPECT_EQ(now.mother_cm, c.after.mother_cm) << c.child.name;
    }
    EXPECT_EQ(report.children_added, 3);
    EXPECT_EQ(report.details_filled, 3);            // 小红 new, 小丽's gestation and mother, 小芳's parents
    EXPECT_EQ(report.details_differed, 2);          // 小明's mother, 小芳's gestation
    EXPECT_EQ(report.details_differed_in_file, 1);  // 小红's rows
    EXPECT_EQ(details_differed_line(report),
              "2 名儿童的资料（出生孕周、父母身高）与文件中的不同，保留了本机的资料。\n"
              "文件中有 1 名儿童重复出现，资料（出生孕周、父母身高）前后不同，取用了先出现的资料。");
    expect_refusals(report, {
        {"儿童的出生孕周应在 22+0 到 44+6 周之间（这一项没有取用）", 1},
        {"儿童的出生孕周不是整天数（这一项没有取用）", 1},
        {"儿童的父亲身高应在 120 到 230 厘米之间（这一项没有取用）", 2},
        {"儿童的父亲身高不是数字（这一项没有取用）", 1},
    });

    // A file of an older version has no details: none taken, none differ.
    const std::string old = crafted("old.sqlite", std::string(kLooseTables) + R"(
        INSERT INTO children VALUES (1, '小明', '男', 2023, 3, 10);
    )");
    ASSERT_TRUE(merge_records(*store_, old, never_asked, kToday, report, status)) << status.message;
    EXPECT_EQ(report.details_filled + report.details_differed + report.details_differed_in_file, 0);
    EXPECT_TRUE(details_differed_line(report).empty());
    EXPECT_EQ(details_now(ming_), (D{{}, {}, 160}));
}

// One limit on a name wherever one is kept, counted in characters as a
// parent reads them, not in bytes or in a browser's UTF-16 units.
TEST(NameLimit, CountsCharacters) {
    const auto repeated = [](const std::string& c, std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += c;
        return s;
    };
    const std::pair<std::string, bool> cases[] = {{repeated("张", 64), true},
                                                  {repeated("张", 65), false},
                                                  {repeated("\xF0\xA0\x80\x80", 64), true},
                                                  {repeated("x", 65), false},
                                                  {"", true}};
    for (const auto& [name, fits] : cases) EXPECT_EQ(name_fits(name), fits) << name.size() << " bytes";
    EXPECT_NE(longest_name_sentence().find(std::to_string(kLongestName)), std::string::npos);
}

}  // namespace
}  // namespace tovrenal::records
