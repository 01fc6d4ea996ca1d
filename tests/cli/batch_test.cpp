// The command-line tool's reading, checking and writing, without a process.
#include "cli/batch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace tovrenal::cli {
namespace {

constexpr CivilDate kToday{10, 3, 2024};

// A reader over a string, handing it out a few bytes at a time so records
// straddle the reader's refills.
CsvReader reader_of(const std::string& text, std::size_t step = 7) {
    auto at = std::make_shared<std::size_t>(0);
    return CsvReader([text, at, step](char* buffer, std::size_t size) {
        const std::size_t n = std::min({size, step, text.size() - *at});
        std::memcpy(buffer, text.data() + *at, n);
        *at += n;
        return n;
    });
}

std::vector<CsvRecord> read_all(const std::string& text) {
    CsvReader reader = reader_of(text);
    std::vector<CsvRecord> records;
    CsvRecord r;
    while (reader.next(r)) records.push_back(r);
    return records;
}

struct ReadCase {
    const char* what;
    std::string text;
    std::vector<std::vector<std::string>> fields;
    std::vector<long> lines;
};

class CsvReading : public testing::TestWithParam<ReadCase> {};

TEST_P(CsvReading, GivesTheFieldsAndTheirLines) {
    const ReadCase& c = GetParam();
    const auto records = read_all(c.text);
    ASSERT_EQ(records.size(), c.fields.size()) << c.what;
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].fields, c.fields[i]) << c.what << ", record " << i;
        EXPECT_EQ(records[i].line, c.lines[i]) << c.what << ", record " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spreadsheets, CsvReading,
    testing::Values(ReadCase{"plain", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}, {1, 2}},
                    ReadCase{"byte-order mark", "\xEF\xBB\xBF" "a,b\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
                    ReadCase{"tabs", "a\tb\n1,5\t2\n", {{"a", "b"}, {"1,5", "2"}}, {1, 2}},
                    ReadCase{"CRLF and blank lines", "a,b\r\n\r\n\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, {1, 4}},
                    ReadCase{"quotes", "\"x, \"\"y\"\"\",z\n", {{"x, \"y\"", "z"}}, {1}},
                    ReadCase{"line break inside quotes", "\"two\nlines\",b\nc,d\n", {{"two\nlines", "b"}, {"c", "d"}},
                             {1, 3}},
                    ReadCase{"empty fields", ",,\n", {{"", "", ""}}, {1}},
                    ReadCase{"nothing", "", {}, {}}));

TEST(CsvReading, AnUnclosedQuoteEndsTheInputAndIsMarked) {
    const auto records = read_all("a,b\n\"open,1\n2\n");
    ASSERT_EQ(records.size(), 2U);
    EXPECT_FALSE(records[0].unterminated);
    EXPECT_TRUE(records[1].unterminated);
}

CsvRecord record_of(std::vector<std::string> fields) {
    CsvRecord r;
    r.fields = std::move(fields);
    r.line = 2;
    return r;
}

struct BadCase {
    const char* what;
    std::vector<std::string> fields;
    const char* says;
};

class BadRecords : public testing::TestWithParam<BadCase> {};

TEST_P(BadRecords, AreNamedPrecisely) {
    const ParsedChild child = parse_child(record_of(GetParam().fields), kToday);
    EXPECT_NE(child.error.find(GetParam().says), std::string::npos) << GetParam().what << ": " << child.error;
}

INSTANTIATE_TEST_SUITE_P(
    Checks, BadRecords,
    testing::Values(BadCase{"unknown sex", {"a", "M", "2023-01-01", "", "1", "1", "1", "1", "1"}, "性别“M”无法识别"},
                    BadCase{"no 29 February", {"a", "男", "2023-02-29", "", "1", "1", "1", "1", "1"}, "出生日期"},
                    BadCase{"month 13", {"a", "男", "2023-13-01", "", "1", "1", "1", "1", "1"}, "出生日期"},
                    BadCase{"slashes", {"a", "男", "2023/01/01", "", "1", "1", "1", "1", "1"}, "出生日期"},
                    BadCase{"bad measurement date", {"a", "男", "2023-01-01", "soon", "1", "1", "1", "1", "1"},
                            "测量日期“soon”"},
                    BadCase{"missing column", {"a", "男", "2023-01-01"}, "缺少列"},
                    BadCase{"not a number", {"a", "男", "2023-01-01", "", "1", "1.2.3", "1", "1", "1"}, "身高“1.2.3”不是数字"},
                    BadCase{"hex is no decimal", {"a", "男", "2023-01-01", "", "0x10", "1", "1", "1", "1"}, "体重"},
                    BadCase{"infinite", {"a", "男", "2023-01-01", "", "1", "1", "inf", "1", "1"}, "坐高"},
                    BadCase{"broken UTF-8 name", {"\xC3", "男", "2023-01-01", "", "1", "1", "1", "1", "1"}, "UTF-8"}));

TEST(GoodRecords, FillTheRecordAsTheEntryFormWould) {
    const ParsedChild leap = parse_child(
        record_of({" 小明 ", " 男 ", "2020-02-29", "", "10.2", "76", "", "46.5", "+46"}), kToday);
    ASSERT_EQ(leap.error, "");
    EXPECT_EQ(leap.record.child_name, " 小明 ");  // the name exactly as typed
    EXPECT_EQ(leap.record.child_sex, "男");
    EXPECT_EQ(leap.record.birth_year, 2020.0F);
    EXPECT_EQ(leap.record.birth_day, 29.0F);
    EXPECT_EQ(leap.measured_date, "2024-03-10");  // empty: today
    EXPECT_EQ(leap.record.weight_kg, 10.2F);
    EXPECT_EQ(leap.record.sitting_height_cm, 0.0F);  // empty, as an empty box
    EXPECT_EQ(leap.record.head_cm, 46.5F);
    EXPECT_EQ(leap.record.chest_cm, 46.0F);
}

// A whole input: every record is assessed or reported, in order, and one
// output line stands for each.
TEST(AssessAll, EveryRecordIsAssessedOrReported) {
    const std::string input =
        "name,sex,birth_date,measurement_date,weight_kg,height_cm,sitting_height_cm,head_cm,chest_cm\n"
        "小明,男,2023-03-10,2024-03-10,10.2,76.0,47.0,46.0,46.0\n"
        "bad,?,2023-03-10,,1,1,1,1,1\n"
        "大明,男,2016-01-01,2024-03-10,22,120,60,50,55\n"
        "\"小,红\",女,2020-01-01,,16.2,102.0,,,\n";
    for (const Format format : {Format::csv, Format::json}) {
        CsvReader reader = reader_of(input);
        std::string out;
        std::vector<std::string> reports;
        const BatchCounts counts = assess_all(
            reader, format, kToday, [&](std::string_view s) { out += s; },
            [&](std::string_view s) { reports.emplace_back(s); });
        EXPECT_EQ(counts.assessed, 3);
        EXPECT_EQ(counts.bad, 1);
        ASSERT_EQ(reports.size(), 1U);
        EXPECT_EQ(reports[0].rfind("第 3 行：", 0), 0U) << reports[0];
        std::vector<std::string> lines;
        std::istringstream stream(out);
        for (std::string line; std::getline(stream, line);) lines.push_back(line);
        const std::size_t header = format == Format::csv ? 1 : 0;
        ASSERT_EQ(lines.size(), header + 4);
        if (format == Format::csv) {
            EXPECT_EQ(lines[0] + "\n", output_header());
            EXPECT_NE(lines[1].find(",70.7,73.4,76.1,78.8,81.5,76,-1s.d.,"), std::string::npos) << lines[1];
            EXPECT_NE(lines[2].find(",error,"), std::string::npos);
            // Over seven: the child and the values, no bands and no grades.
            EXPECT_NE(lines[3].find(",120,,,,,,,22,"), std::string::npos) << lines[3];
            EXPECT_NE(lines[3].find(",over_age,"), std::string::npos);
            EXPECT_EQ(lines[4].rfind("5,\"小,红\",女,2020-01-01,2024-03-10,4,2,", 0), 0U) << lines[4];
        } else {
            EXPECT_NE(lines[0].find("\"weight\":{\"bands\":[8.1,9.1,10.2,11.3,12.4],\"value\":10.2,\"grade\":\"均值\"}"),
                      std::string::npos)
                << lines[0];
            EXPECT_NE(lines[1].find("\"status\":\"error\""), std::string::npos);
            EXPECT_NE(lines[2].find("\"bands\":[null,null,null,null,null]"), std::string::npos) << lines[2];
        }
    }
}

TEST(AssessAll, RowsWithoutReferenceAreBlankAsInTheWindow) {
    // 50 cm tall: the weight-for-height row has no reference row.
    const std::string input = "h\ns,女,2023-03-10,2024-03-10,3.4,50.0,33,34,33\n";
    CsvReader reader = reader_of(input);
    std::string out;
    assess_all(reader, Format::csv, kToday, [&](std::string_view s) { out += s; }, [](std::string_view) {});
    EXPECT_NE(out.find(",,,,,,3.4,,ok,"), std::string::npos) << out;
}

}  // namespace
}  // namespace tovrenal::cli
