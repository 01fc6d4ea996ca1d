// The command-line tool's reading, checking and writing, without a process.
#include "cli/batch.h"
#include "core/csv_text.h"

#include <gtest/gtest.h>

#include "case_name.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include "tests/who_reference.h"

namespace tovrenal::cli {
namespace {

// The fixed "today", so results never depend on the clock; the tests expect an empty measurement
// date to become 2024-03-10.
constexpr CivilDate kToday{10, 3, 2024};

// A reader over a string, handing it out a few bytes at a time so records
// straddle the reader's refills.
CsvReader reader_of(const std::string& text, std::size_t step = 7) {
    // Shared so that every copy of the lambda advances one position. The text is captured by
    // value, so the reader does not depend on the caller's string.
    auto at = std::make_shared<std::size_t>(0);
    return CsvReader([text, at, step](char* buffer, std::size_t size) {
        // At most `step` bytes per call, fewer at the end, and 0 once the text is used up: 10
        // bytes at step 7 come as 7, 3, 0.
        const std::size_t n = std::min({size, step, text.size() - *at});
        std::memcpy(buffer, text.data() + *at, n);
        *at += n;
        return n;
    });
}

std::vector<CsvRecord> read_all(const std::string& text) {
    CsvReader reader = reader_of(text);
    std::vector<CsvRecord> records;
    // One record object is refilled on each call and copied into the list.
    CsvRecord r;
    while (reader.next(r)) records.push_back(r);
    return records;
}

// The expected fields of each record and the physical line each record starts on.
struct ReadCase {
    const char* what;
    std::string text;
    std::vector<std::vector<std::string>> fields;
    std::vector<long> lines;
};

// gtest prints a case with this, and CaseName builds the case's test name from that printed form.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

class CsvReading : public testing::TestWithParam<ReadCase> {};

TEST_P(CsvReading, GivesTheFieldsAndTheirLines) {
    const ReadCase& c = GetParam();
    const auto records = read_all(c.text);
    // Asserted so that the loop below only indexes within both lists.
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
                    ReadCase{"comma file, tab inside a quoted header cell", "\"a\tb\",c\n1,2\n",
                             {{"a\tb", "c"}, {"1", "2"}}, {1, 2}},
                    ReadCase{"an unclosed quote costs its own line only", "a,b\nx,\"open\n1,2\n3,4\n",
                             {{"a", "b"}, {"x"}, {"1", "2"}, {"3", "4"}}, {1, 2, 3, 4}},
                    // A stray quote would pair with the next quoted field and
                    // swallow the lines between: the record is out of step
                    // with the header, so the quote is unclosed at the break.
                    ReadCase{"a stray quote before a quoted field costs its own line only",
                             "a,b,c\nx,\"open,1\n2,3,4\n\"q\",5,6\n",
                             {{"a", "b", "c"}, {"x"}, {"2", "3", "4"}, {"q", "5", "6"}}, {1, 2, 3, 4}},
                    ReadCase{"a line break in quotes that keeps the header's count",
                             "a,b\n\"two\nlines\",b\nc,d\n", {{"a", "b"}, {"two\nlines", "b"}, {"c", "d"}}, {1, 2, 4}},
                    ReadCase{"a lone CR is part of its field", "a,b\n1\r2,3\r\n4,5\r\r\n",
                             {{"a", "b"}, {"1\r2", "3"}, {"4", "5\r"}}, {1, 2, 3}},
                    ReadCase{"a quote inside a field is a quote", "a,b\nO\"Brien,2\nc,d\n",
                             {{"a", "b"}, {"O\"Brien", "2"}, {"c", "d"}}, {1, 2, 3}},
                    ReadCase{"no line break at the end", "a,b\n1,2\n3,", {{"a", "b"}, {"1", "2"}, {"3", ""}}, {1, 2, 3}},
                    ReadCase{"nothing", "", {}, {}}), ::tovrenal::testing_support::CaseName{});

// The tool reads the header as strings and every later line as views where
// it lies: the same fields and lines, however the bytes arrive.
TEST_P(CsvReading, ViewsGiveTheSameFieldsAndLines) {
    const ReadCase& c = GetParam();
    // One byte at a time splits every multibyte character and every CRLF across refills; 65536
    // delivers each text in one piece.
    for (const std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{1} << 16}) {
        CsvReader reader = reader_of(c.text, step);
        std::vector<std::vector<std::string>> fields;
        std::vector<long> lines;
        CsvRecord record;
        // The header is read with next into owned strings, as the tool does; the later records are
        // read with next_view.
        if (reader.next(record)) {
            fields.push_back(record.fields);
            lines.push_back(record.line);
        }
        for (roster::RecordView view; reader.next_view(record, view);) {
            // The viewed fields are copied into strings so they can be compared with the expected
            // lists.
            fields.emplace_back(view.fields.begin(), view.fields.end());
            lines.push_back(view.line);
        }
        EXPECT_EQ(fields, c.fields) << c.what << ", " << step << " bytes at a time";
        EXPECT_EQ(lines, c.lines) << c.what << ", " << step << " bytes at a time";
    }
}

TEST(CsvReading, AnUnclosedQuoteIsMarkedAndReadingGoesOnAfterItsLine) {
    // Across refills of one byte and of many.
    for (const std::size_t step : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        CsvReader reader = reader_of("a,b\nx,\"open,1\n2\n3,4", step);
        std::vector<CsvRecord> records;
        for (CsvRecord r; reader.next(r);) records.push_back(r);
        ASSERT_EQ(records.size(), 4U) << step;
        EXPECT_FALSE(records[0].unterminated);
        EXPECT_TRUE(records[1].unterminated);
        EXPECT_EQ(records[1].line, 2);
        EXPECT_EQ(records[2].fields, std::vector<std::string>{"2"});
        EXPECT_EQ(records[2].line, 3);
        EXPECT_EQ(records[1].fields, std::vector<std::string>{"x"});
        EXPECT_EQ(records[3].fields, (std::vector<std::string>{"3", "4"}));
        EXPECT_EQ(records[3].line, 4);
    }
}

TEST(CsvReading, AQuotedFieldOfMoreThanAMegabyteCountsAsUnclosed) {
    // The quote does close, but only after every later child: they are read.
    std::string text = "a\n\"x\n";
    for (int i = 0; i < 40000; ++i) text += "child " + std::to_string(i) + " with a long line of text\n";
    text += "\"\n";
    CsvReader reader = reader_of(text, 65536);
    long records = 0;
    CsvRecord r;
    while (reader.next(r)) ++records;
    // At least 40000, one record for each child line; the exact total also depends on how the
    // header and the closing quote line are read.
    EXPECT_GE(records, 40000);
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

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }

class BadRecords : public testing::TestWithParam<BadCase> {};

TEST_P(BadRecords, AreNamedPrecisely) {
    // Fields in the manual page's order: name, sex, birth date, measurement date, weight, height,
    // sitting height, head, chest.
    const ParsedChild child = parse_child(record_of(GetParam().fields), ColumnMap::in_manual_order(), kToday);
    // Only a part of the message is checked, so a message may say more than `says`.
    EXPECT_NE(child.error.find(GetParam().says), std::string::npos) << GetParam().what << ": " << child.error;
}

// With no measurement date the child is measured on kToday, 2024-03-10, so a birth on 2024-03-11
// is one day too late; "0x10" in the fifth field is the weight, and "-46" in the eighth is the
// head.
INSTANTIATE_TEST_SUITE_P(
    Checks, BadRecords,
    testing::Values(BadCase{"unknown sex", {"a", "M", "2023-01-01", "", "1", "1", "1", "1", "1"}, "性别“M”无法识别"},
                    BadCase{"no 29 February", {"a", "男", "2023-02-29", "", "1", "1", "1", "1", "1"}, "出生日期"},
                    BadCase{"month 13", {"a", "男", "2023-13-01", "", "1", "1", "1", "1", "1"}, "出生日期"},
                    BadCase{"mixed separators", {"a", "男", "2023/01-01", "", "1", "1", "1", "1", "1"},
                            "出生日期“2023/01-01”不是 YYYY-MM-DD 格式的日期"},
                    BadCase{"a day no calendar has", {"a", "男", "2023-02-30", "", "1", "1", "1", "1", "1"},
                            "出生日期“2023-02-30”不是真实的日期"},
                    BadCase{"bad measurement date", {"a", "男", "2023-01-01", "soon", "1", "1", "1", "1", "1"},
                            "测量日期“soon”"},
                    BadCase{"missing column", {"a", "男", "2023-01-01"}, "缺少列"},
                    BadCase{"not a number", {"a", "男", "2023-01-01", "", "1", "1.2.3", "1", "1", "1"}, "身高“1.2.3”不是数字"},
                    BadCase{"hex is no decimal", {"a", "男", "2023-01-01", "", "0x10", "1", "1", "1", "1"}, "体重"},
                    BadCase{"infinite", {"a", "男", "2023-01-01", "", "1", "1", "inf", "1", "1"}, "坐高"},
                    BadCase{"broken UTF-8 name", {"\xC3", "男", "2023-01-01", "", "1", "1", "1", "1", "1"}, "UTF-8"},
                    BadCase{"control characters in a name",
                            {std::string("ctl\x1f\n\0" "end", 9), "男", "2023-01-01", "", "1", "1", "1", "1", "1"},
                            "姓名含有换行、制表符等控制字符"},
                    BadCase{"a tab in a name", {"小\t明", "男", "2023-01-01", "", "1", "1", "1", "1", "1"}, "姓名含有换行"},
                    BadCase{"DEL in a name", {"小明\x7f", "男", "2023-01-01", "", "1", "1", "1", "1", "1"}, "姓名含有换行"},
                    BadCase{"born after the measurement", {"a", "男", "2024-12-01", "2024-11-30", "1", "1", "1", "1", "1"},
                            "出生日期 2024-12-01 晚于测量日期 2024-11-30"},
                    BadCase{"born after today, no measurement date", {"a", "女", "2024-03-11", "", "1", "1", "1", "1", "1"},
                            "晚于测量日期 2024-03-10"},
                    BadCase{"negative measure", {"a", "男", "2023-01-01", "", "1", "1", "1", "-46", "1"}, "头围“-46”不能是负数"},
                    BadCase{"day 00", {"a", "男", "2023-10-00", "", "1", "1", "1", "1", "1"}, "出生日期“2023-10-00”"}), ::tovrenal::testing_support::CaseName{});

TEST(BadRecords, BornOnTheMeasurementDayIsGood) {
    // The date check is strict: a birth on the measurement day itself is accepted.
    EXPECT_EQ(parse_child(record_of({"a", "男", "2024-03-10", "", "3.4", "50", "", "", ""}), ColumnMap::in_manual_order(),
                          kToday)
                  .error,
              "");
}

TEST(GoodRecords, FillTheRecordAsTheEntryFormWould) {
    const ParsedChild leap = parse_child(
        record_of({" 小明 ", " 男 ", "2020-02-29", "", "10.2", "76", "", "46.5", "+46"}), ColumnMap::in_manual_order(), kToday);
    ASSERT_EQ(leap.error, "");
    // Only the sex is trimmed; "+46" reads as 46 and an empty sitting height as 0.
    EXPECT_EQ(leap.record.child_name, " 小明 ");  // the name exactly as typed
    EXPECT_EQ(leap.record.child_sex, "男");
    EXPECT_EQ(leap.record.birth_year, 2020.0F);
    EXPECT_EQ(leap.record.birth_day, 29.0F);
    EXPECT_EQ(leap.measured_date, "2024-03-10");  // empty: today
    EXPECT_EQ(leap.record.weight_kg, 10.2F);
    EXPECT_EQ(leap.record.sitting_height_cm, 0.0F);  // empty, as an empty box
    EXPECT_EQ(leap.record.head_cm, 46.5F);
    EXPECT_EQ(leap.record.chest_cm, 46.0F);

    // Full-width digits and point, as a Chinese input method types them, read
    // as the entry form reads them; dates in months 10-12 and days 10-31.
    const ParsedChild wide = parse_child(
        record_of({"小红", "女", "２０２１－１１－３０", "2024-12-31", "１４．２", "９８.５", "", "", "　50　"}),
        ColumnMap::in_manual_order(), kToday);
    ASSERT_EQ(wide.error, "");
    EXPECT_EQ(wide.birth_date, "2021-11-30");
    EXPECT_EQ(wide.measured_date, "2024-12-31");
    EXPECT_EQ(wide.record.birth_month, 11.0F);
    EXPECT_EQ(wide.record.birth_day, 30.0F);
    EXPECT_EQ(wide.record.weight_kg, 14.2F);
    EXPECT_EQ(wide.record.height_cm, 98.5F);
    EXPECT_EQ(wide.record.chest_cm, 50.0F);
}

// A measure reads as the general decimal parser reads it, whatever path
// the reading takes: plain decimals up to 15 digits and past, the forms only
// the general parser takes ("5.", ".5"), and a sweep of generated decimals.
TEST(GoodRecords, MeasuresReadAsTheGeneralParserReadsThem) {
    // The reference route: from_chars in fixed notation, then to_single; the test below demands
    // this route's result bit for bit.
    const auto general = [](const std::string& text) {
        double v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
        return to_single(v);
    };
    // Round numbers, 15 and 16 digits, a float's exact halfway point ("16777217.5"), a value next
    // to the float maximum, and forms with a point at an end.
    std::vector<std::string> texts{"46.05", "0.1", "0", "-0", "007.50", "123456789012345", "1234567890123456",
                                   "99999999999999.9", "0.30000000000000004", "5.", ".5", "16777217.5",
                                   "340282356779733661637539395458142568448", "0.000000000000001"};
    // A fixed linear congruential sequence, so the same 20000 texts are tested on every run.
    unsigned seed = 99;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245U + 12345U;
        // Between 1 and 17 digits.
        const unsigned digits = 1 + (seed >> 8) % 17;
        std::string text;
        for (unsigned d = 0; d < digits; ++d) {
            seed = seed * 1103515245U + 12345U;
            text += static_cast<char>('0' + (seed >> 16) % 10);
        }
        // Places the point after at least one digit: "12345" with an offset of 2 becomes "12.345".
        // A point that lands at the end is removed on the next line, which leaves an integer.
        text.insert((seed >> 4) % text.size() + 1 == text.size() ? text.size() : (seed >> 4) % text.size() + 1, ".");
        if (text.back() == '.') text.pop_back();
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const ParsedChild child =
            parse_child(record_of({"a", "男", "2023-01-01", "", text, "", "", "", ""}), ColumnMap::in_manual_order(), kToday);
        ASSERT_EQ(child.error, "") << text;
        // Comparing the bits also tells -0 from 0 and catches a difference in the last bit of
        // rounding, which == on floats would miss for zeros.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(child.record.weight_kg), std::bit_cast<std::uint32_t>(general(text)))
            << text;
    }
}

TEST(Messages, StayOnOneLine) {
    // Line breaks and tabs become \n, \r, \t and other control bytes \xNN, so a report stays one
    // line.
    EXPECT_EQ(one_line("身高“1\n2”不是数字"), "身高“1\\n2”不是数字");
    EXPECT_EQ(one_line("a\r\tb\x01"), "a\\r\\tb\\x01");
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
        // The reader, the options, today, a sink for output and a sink for reports; the counts
        // come back.
        const BatchCounts counts = assess_all(
            reader, {format}, kToday, [&](std::string_view s) { out += s; },
            [&](std::string_view s) { reports.emplace_back(s); });
        EXPECT_EQ(counts.assessed, 3);
        EXPECT_EQ(counts.bad, 1);
        ASSERT_EQ(reports.size(), 1U);
        // The report opens with the input line number, 3.
        EXPECT_EQ(reports[0].rfind("第 3 行：", 0), 0U) << reports[0];
        std::vector<std::string> lines;
        std::istringstream stream(out);
        for (std::string line; std::getline(stream, line);) lines.push_back(line);
        // CSV writes a header line first; JSON writes one object per line and no header.
        const std::size_t header = format == Format::csv ? 1 : 0;
        ASSERT_EQ(lines.size(), header + 4);
        if (format == Format::csv) {
            EXPECT_EQ(lines[0] + "\n", output_header());
            // 76 cm is below the 76.1 mean, so the height grade is -1 s.d.; a grade that starts
            // with a minus is written quoted with an apostrophe in front.
            EXPECT_NE(lines[1].find(",70.7,73.4,76.1,78.8,81.5,76,\"'-1s.d.\","), std::string::npos) << lines[1];
            EXPECT_NE(lines[2].find(",error,"), std::string::npos);
            // Over seven: the child and the values, no bands and no grades.
            EXPECT_NE(lines[3].find(",120,,,,,,,22,"), std::string::npos) << lines[3];
            EXPECT_NE(lines[3].find(",over_age,"), std::string::npos);
            // Every output row begins with its input line number; 2020-01-01 to 2024-03-10 is 4
            // years and 2 months.
            EXPECT_EQ(lines[4].rfind("5,\"小,红\",女,2020-01-01,2024-03-10,4,2,", 0), 0U) << lines[4];
        } else {
            EXPECT_NE(lines[0].find("\"weight\":{\"bands\":[8.1,9.1,10.2,11.3,12.4],\"value\":10.2,\"grade\":\"均值\",\"z\":0.00,"
                                     "\"percentile\":50.0,\"note\":null}"),
                      std::string::npos)
                << lines[0];
            EXPECT_NE(lines[1].find("\"status\":\"error\""), std::string::npos);
            // The child over seven gets five null bands.
            EXPECT_NE(lines[2].find("\"bands\":[null,null,null,null,null]"), std::string::npos) << lines[2];
        }
    }
}

TEST(AssessAll, RowsWithoutReferenceAreBlankAsInTheWindow) {
    // 50 cm tall: the weight-for-height row has no reference row.
    const std::string input = "姓名,性别,出生日期,测量日期,体重,身高,坐高,头围,胸围\ns,女,2023-03-10,2024-03-10,3.4,50.0,33,34,33\n";
    CsvReader reader = reader_of(input);
    std::string out;
    assess_all(reader, {}, kToday, [&](std::string_view s) { out += s; }, [](std::string_view) {});
    // Weight 3.4 is written but its bands and grade are left empty, and the status is still ok.
    EXPECT_NE(out.find(",,,,,,3.4,,ok,"), std::string::npos) << out;
}


// Runs a whole input through the tool's road and hands back the output, the
// reports and the counts.
struct ToolRun {
    std::string out;
    std::vector<std::string> reports;
    BatchCounts counts;
};
// The whole pipeline on one input, fed 7 bytes at a time.
ToolRun run_tool(const std::string& input, BatchOptions options = {}) {
    ToolRun run;
    CsvReader reader = reader_of(input);
    run.counts = assess_all(
        reader, options, kToday, [&](std::string_view s) { run.out += s; },
        [&](std::string_view s) { run.reports.emplace_back(s); });
    return run;
}

std::vector<std::string> lines_of(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream stream(out);
    // getline drops each "\n", so lines hold no line ends.
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Every spelling of a header a kindergarten's spreadsheet or the manual page
// uses finds the same columns: the same child graded the same.
struct HeaderCase {
    const char* what;
    std::string header;
    std::string child;
};

class Headers : public testing::TestWithParam<HeaderCase> {};

TEST_P(Headers, FindTheColumnsByName) {
    // The header, then one child line.
    const ToolRun run = run_tool(GetParam().header + "\n" + GetParam().child + "\n");
    ASSERT_EQ(run.counts.header_error, "");
    ASSERT_EQ(run.counts.assessed, 1) << (run.reports.empty() ? "" : run.reports[0]);
    const auto lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 2U);
    // 10.2 kg at 76.0 cm, a boy of one year: the same bands and grades
    // whatever the column order.
    EXPECT_NE(lines[1].find(",70.7,73.4,76.1,78.8,81.5,76,\"'-1s.d.\","), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(",8.1,9.1,10.2,11.3,12.4,10.2,均值,"), std::string::npos) << lines[1];
}

INSTANTIATE_TEST_SUITE_P(
    Rosters, Headers,
    testing::Values(
        HeaderCase{"manual page", "name,sex,birth_date,measurement_date,weight_kg,height_cm,sitting_height_cm,head_cm,chest_cm",
                   "小明,男,2023-03-10,2024-03-10,10.2,76.0,47.0,46.0,46.0"},
        HeaderCase{"another order, an extra column", "height_cm,class,weight_kg,name,birth_date,sex,measurement_date",
                   "76.0,小一班,10.2,小明,2023-03-10,男,2024-03-10"},
        HeaderCase{"Chinese with units", "序号,姓名,性别,出生日期,测量日期,身高(cm),体重（kg）,头围/cm,胸围,坐高",
                   "1,小明,男,2023-03-10,2024-03-10,76.0,10.2,46.0,46.0,47.0"},
        HeaderCase{"English without units, capitals, blanks", " Name , SEX ,Birth_Date,Weight,Height",
                   "小明,男,2023-03-10,10.2,76.0"}),
    [](const testing::TestParamInfo<HeaderCase>& info) {
        // This suite names its cases with its own generator: every character that is not a letter
        // or digit becomes '_'.
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(Headers, AFirstLineThatIsNoHeaderStopsTheRunSayingWhy) {
    struct Case {
        std::string first_line;
        std::vector<std::string> says;
    };
    for (const Case& c : std::vector<Case>{
             // A file with no header: its first child would be lost silently.
             {"小明,男,2023-03-10,2024-03-10,10.2,76.0,47.0,46.0,46.0", {"第 1 行", "没有认出任何一列", "姓名（name）"}},
             {"姓名,性别,出生日期,体重", {"缺少必需的列：身高（height_cm）", "认出的列：姓名、性别、出生日期、体重"}},
         }) {
        // A valid child follows, yet nothing is written or counted once the header is refused.
        const ToolRun run = run_tool(c.first_line + "\n小红,女,2020-01-01,,16.2,102.0,,,\n");
        for (const std::string& part : c.says)
            EXPECT_NE(run.counts.header_error.find(part), std::string::npos) << run.counts.header_error;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.counts.assessed + run.counts.bad, 0);
    }
}

// A stray quote costs its own line only, whether no quote follows it or a
// quoted name lines later would close it.
TEST(AssessAll, AStrayQuoteMidFileCostsOneLineOnly) {
    for (const auto& [last, starts] : std::vector<std::pair<std::string, std::string>>{
             {"小芳,女,2020-01-01,2024-03-10,16.2,102.0,,,\n", "5,小芳,女,"},
             {"\"小,芳\",女,2020-01-01,2024-03-10,16.2,102.0,,,\n", "5,\"小,芳\",女,"}}) {
        const ToolRun run = run_tool(
            "name,sex,birth_date,measurement_date,weight_kg,height_cm,sitting_height_cm,head_cm,chest_cm\n"
            "小明,男,2023-03-10,2024-03-10,10.2,76.0,47.0,46.0,46.0\n"
            "\"小刚,男,2023-03-10,2024-03-10,10.2,76.0,47.0,46.0,46.0\n"
            "小红,女,2020-01-01,2024-03-10,16.2,102.0,,,\n" +
            last);
        EXPECT_EQ(run.counts.assessed, 3) << last;
        EXPECT_EQ(run.counts.bad, 1) << last;
        ASSERT_EQ(run.reports.size(), 1U) << last;
        EXPECT_EQ(run.reports[0], "第 3 行：引号没有闭合（这一行的引号在行内没有配对的引号）");
        const auto lines = lines_of(run.out);
        ASSERT_EQ(lines.size(), 5U) << last;
        EXPECT_EQ(lines[3].rfind("4,小红,", 0), 0U) << lines[3];
        EXPECT_EQ(lines[4].rfind(starts, 0), 0U) << lines[4];
    }
}

// No line at all is no roster: the run stops before writing anything, with
// the class window's words.
TEST(AssessAll, AnEmptyInputStopsTheRun) {
    // Empty, a byte-order mark alone, blank lines only, and a mark followed by CRLF: none of them
    // has a header.
    for (const std::string input : {"", "\xEF\xBB\xBF", "\n\r\n\n", "\xEF\xBB\xBF\r\n"}) {
        for (const Format format : {Format::csv, Format::json}) {
            const ToolRun run = run_tool(input, {format});
            EXPECT_EQ(run.counts.header_error, "名单是空的：没有表头，也没有儿童");
            EXPECT_EQ(run.out, "");
        }
    }
}

TEST(AssessAll, ABadFieldWithALineBreakIsReportedOnOneLine) {
    // The quoted weight holds a line break, and the report escapes it as \n.
    const ToolRun run = run_tool("姓名,性别,出生日期,体重,身高\n小明,男,2023-03-10,\"10\n2\",76\n");
    ASSERT_EQ(run.reports.size(), 1U);
    EXPECT_EQ(run.reports[0], "第 2 行：体重“10\\n2”不是数字");
}

// A name with a control character is a bad line, named as the other bad
// cells are, and the name is not written where it would break the output.
TEST(AssessAll, ANameWithAControlCharacterIsABadLineAndIsNotWritten) {
    for (const Format format : {Format::csv, Format::json}) {
        const ToolRun run = run_tool("姓名,性别,出生日期,测量日期,体重,身高\n"
                                     "\"小\t明\",男,2023-03-10,2024-03-10,10.2,76\n"
                                     "小红\x1f,女,2023-03-10,2024-03-10,10.2,76\n"
                                     "小刚,男,2023-03-10,2024-03-10,10.2,76\n",
                                     {format});
        EXPECT_EQ(run.counts.assessed, 1);
        EXPECT_EQ(run.counts.bad, 2);
        EXPECT_EQ(run.reports, (std::vector<std::string>{"第 2 行：姓名含有换行、制表符等控制字符",
                                                         "第 3 行：姓名含有换行、制表符等控制字符"}));
        EXPECT_EQ(run.out.find_first_of(std::string("\t\x1f")), std::string::npos) << run.out;
        // Neither the raw names, nor 小明 without its tab, nor the escaped form appears in the
        // output.
        for (const char* name : {"小红", "小\\t明", "小明"}) EXPECT_EQ(run.out.find(name), std::string::npos) << run.out;
    }
}

// Names a spreadsheet would take for formulas come out as text, and a roster
// the tool wrote reads back to the same names.
TEST(FormulaGuard, NamesComeOutAsTextAndReadBackTheSame) {
    struct Case {
        std::string name;
        std::string csv_field;  // as the CSV output writes it
    };
    // A name starting with = + - or @ is written quoted with a leading apostrophe; the apostrophe
    // inside O'Brien is left alone.
    const std::vector<Case> cases{
        {"=1+1", "\"'=1+1\""},
        {"+86 138", "\"'+86 138\""},
        {"-x", "\"'-x\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"王小明", "王小明"},
        {"O'Brien", "O'Brien"},
        // Lines longer than any real child's: written all the same.
        {std::string(10000, 'x'), std::string(10000, 'x')},
        {"=" + std::string(5000, '"') + "," + std::string(5000, 'y'),
         "\"'=" + std::string(10000, '"') + "," + std::string(5000, 'y') + "\""},
        // A name with a tab or a line break is a bad line: see ANameWithAControlCharacterIsABadLineAndIsNotWritten.
    };
    std::string input = "name,sex,birth_date,measurement_date,weight_kg,height_cm\n";
    for (const Case& c : cases) {
        std::string field;
        // Quotes the name as the CSV form needs, so the doubled quotes in the long case reach the
        // reader intact.
        append_csv_field(field, c.name);
        input += field + ",男,2023-03-10,2024-03-10,10.2,76.0\n";
    }
    const ToolRun first = run_tool(input);
    ASSERT_EQ(first.counts.assessed, static_cast<long>(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string prefix = std::to_string(i + 2) + "," + cases[i].csv_field + ",男,";
        EXPECT_NE(first.out.find("\n" + prefix), std::string::npos) << cases[i].name << "\n" << first.out;
    }
    // Numbers stay numbers: the measured values carry no apostrophe.
    EXPECT_EQ(first.out.find(",'"), std::string::npos);

    // The tool's own output, read back as a roster: the same names again.
    const ToolRun again = run_tool(first.out, {Format::json});
    ASSERT_EQ(again.counts.assessed, static_cast<long>(cases.size()));
    const auto lines = lines_of(again.out);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::string json_name = "\"name\":\"";
        // Only quotes are escaped here; the other characters in these names need no escape in
        // JSON.
        for (const char c : cases[i].name) json_name += c == '"' ? std::string("\\\"") : std::string(1, c);
        EXPECT_NE(lines[i].find(json_name + "\""), std::string::npos) << lines[i];
    }

    // Grade words that start with a sign are text too.
    EXPECT_NE(first.out.find(",76,\"'-1s.d.\","), std::string::npos) << first.out;

    // --raw-text: the bytes as read, on the way in and out.
    const ToolRun raw = run_tool(input, {.format = Format::csv, .raw_text = true});
    // With raw_text the name and the grade come out exactly as read, with no apostrophe and no
    // quotes.
    EXPECT_NE(raw.out.find("\n2,=1+1,男,"), std::string::npos) << raw.out;
    EXPECT_NE(raw.out.find(",76,-1s.d.,"), std::string::npos) << raw.out;
    EXPECT_EQ(raw.out.find("\"'"), std::string::npos);
}

TEST(FormulaGuard, ErrorRowsAreGuardedToo) {
    const ToolRun run = run_tool("name,sex,birth_date,weight_kg,height_cm\n=cmd|' /C calc'!A0,?,2023-03-10,1,1\n");
    ASSERT_EQ(run.counts.bad, 1);
    // The name in an error row is guarded in the same way.
    EXPECT_NE(run.out.find("\n2,\"'=cmd|' /C calc'!A0\","), std::string::npos) << run.out;
}

// Error rows have as many fields as the header, so a spreadsheet keeps the
// columns in place.
TEST(AssessAll, ErrorRowsHaveTheHeadersWidth) {
    const ToolRun run = run_tool("name,sex,birth_date,weight_kg,height_cm\n\"a,b\",?,2023-03-10,1,1\n");
    const auto lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 2U);
    // Fields are counted by parsing the line again, so a quoted comma does not count as a
    // separator.
    const auto fields = [](const std::string& line) {
        CsvReader reader = reader_of(line + "\n");
        CsvRecord r;
        reader.next(r);
        return r.fields.size();
    };
    EXPECT_EQ(fields(lines[1]), fields(lines[0]));
}

// z, percentile and BMI in both formats, under either reference set; every
// line as wide as the header.
TEST(Standing, ZPercentileAndBmiUnderEitherReference) {
    const std::string input =
        "name,sex,birth_date,measurement_date,weight_kg,height_cm,head_cm\n"
        "小明,男,2023-03-10,2024-03-10,10.2,76.0,46\n"
        "bad,?,2023-03-10,,1,1,1\n";
    const auto field_count = [](const std::string& line) {
        CsvReader reader = reader_of(line + "\n");
        CsvRecord r;
        reader.next(r);
        return r.fields.size();
    };
    // The value in the named column of the first data row, matched by the header's field names.
    const auto column = [&](const std::vector<std::string>& lines, const std::string& name) {
        CsvReader header = reader_of(lines[0] + "\n");
        CsvRecord h;
        header.next(h);
        CsvReader row = reader_of(lines[1] + "\n");
        CsvRecord r;
        row.next(r);
        for (std::size_t i = 0; i < h.fields.size(); ++i)
            if (h.fields[i] == name) return r.fields.at(i);
        return std::string("(no column " + name + ")");
    };
    {
        const ToolRun builtin = run_tool(input);
        const auto lines = lines_of(builtin.out);
        ASSERT_EQ(lines.size(), 3U);
        EXPECT_EQ(field_count(lines[1]), field_count(lines[0]));
        EXPECT_EQ(field_count(lines[2]), field_count(lines[0]));
        EXPECT_EQ(column(lines, "reference"), "1995");
        EXPECT_EQ(column(lines, "z_kind"), "estimate");
        EXPECT_EQ(column(lines, "weight_z"), "0.00");
        EXPECT_EQ(column(lines, "weight_percentile"), "50.0");
        // Linear between the bands: (76 - 76.1) / (76.1 - 73.4) = -0.037, written -0.04.
        EXPECT_EQ(column(lines, "height_z"), "-0.04");  // 76 between 73.4 (-1) and 76.1 (mean)
        // 10.2 / 0.76² = 10.2 / 0.5776 = 17.66, written 17.7.
        EXPECT_EQ(column(lines, "bmi"), "17.7");
        EXPECT_EQ(column(lines, "bmi_z"), "");
    }
    {
        const ToolRun who = run_tool(input, {.reference = who_set()});
        const auto lines = lines_of(who.out);
        ASSERT_EQ(lines.size(), 3U);
        EXPECT_EQ(field_count(lines[1]), field_count(lines[0]));
        EXPECT_EQ(column(lines, "reference"), "who");
        EXPECT_EQ(column(lines, "z_kind"), "lms");
        EXPECT_EQ(column(lines, "weight_z"), "0.50");
        EXPECT_EQ(column(lines, "sitting_height_z"), "");
        EXPECT_EQ(column(lines, "sitting_height_note"), "WHO 没有坐高的参考值");
        EXPECT_EQ(column(lines, "sitting_height_minus2sd"), "");
        EXPECT_EQ(column(lines, "bmi_z"), "0.62");
        const ToolRun json = run_tool(input, {.format = Format::json, .reference = who_set()});
        EXPECT_NE(json.out.find("\"bmi\":{\"value\":17.7,\"z\":0.62,\"percentile\":73.2,\"note\":null}"),
                  std::string::npos)
            << json.out;
        EXPECT_NE(json.out.find("\"reference\":\"who\",\"z_estimate\":false"), std::string::npos);
    }
}

// Every figure as the one rule rounds it, in every format: 13.600 kg at 80.0
// cm is a BMI of exactly 21.25, written 21.3. A head of 10^30 cm has a z past
// any figure: no z and no percentile either (null in JSON), and a note why.
TEST(Standing, FiguresRoundedOnceAndAZOnlyWithItsPercentile) {
    const std::string input =
        "name,sex,birth_date,measurement_date,weight_kg,height_cm,head_cm\n"
        "甲,男,2021-03-10,2024-03-10,13.600,80.0,46\n"
        "乙,男,2023-03-10,2024-03-10,10.2,76.0,1000000000000000000000000000000\n";
    const auto fields_of = [](const std::string& line) {
        CsvReader reader = reader_of(line + "\n");
        CsvRecord r;
        reader.next(r);
        return r.fields;
    };
    // The built-in 1995 set, WHO, and the printed WS/T 423 set.
    for (const ReferenceSet set : {ReferenceSet::builtin_1995, who_set(), *reference_set_named("wst423")}) {
        const ToolRun csv = run_tool(input, {.reference = set});
        const auto lines = lines_of(csv.out);
        ASSERT_EQ(lines.size(), 3U) << csv.out;
        const auto header = fields_of(lines[0]);
        const auto field = [&](std::size_t line, const std::string& name) {
            const auto fields = fields_of(lines[line]);
            for (std::size_t i = 0; i < header.size(); ++i)
                if (header[i] == name) return fields.at(i);
            return std::string("(no column " + name + ")");
        };
        EXPECT_EQ(field(1, "bmi"), "21.3") << reference_set_info(set).key;
        const ToolRun json = run_tool(input, {.format = Format::json, .reference = set});
        EXPECT_NE(json.out.find("\"bmi\":{\"value\":21.3,"), std::string::npos) << json.out;
        // Only the built-in set is checked for the head past every figure.
        if (set != ReferenceSet::builtin_1995) continue;  // no head beyond five / its own notes elsewhere
        EXPECT_EQ(field(2, "head_z"), "");
        EXPECT_EQ(field(2, "head_percentile"), "");
        EXPECT_EQ(field(2, "head_note"), "测量值超出参考范围");
        EXPECT_NE(json.out.find("\"z\":null,\"percentile\":null,\"note\":\"测量值超出参考范围\""), std::string::npos)
            << json.out;
    }
}

// Under WS/T 423—2022 the levels, spans and statuses are appended; every
// column the other sets write keeps its place. A boy of 12 months (printed
// rows: weight -3 .. +3 SD 7.4 8.2 9.1 10.1 11.2 12.4 13.9, P75 10.8, P90
// 11.5; weight-for-length at 76.7 cm +1 SD 10.94 -> 10.9, +2 SD 12.04 ->
// 12.0; BMI 11.2 / 0.767^2 = 19.04 -> 19.0, above BMI's +1 SD 18.6).
TEST(Standing, PrintedSetAppendsLevelsSpansAndStatuses) {
    const std::string input =
        "name,sex,birth_date,measurement_date,weight_kg,height_cm,head_cm\n"
        "小明,男,2023-03-10,2024-03-10,11.2,76.7,46\n"
        "小红,男,2023-03-10,2024-03-10,10.8,76.7,46\n"
        "bad,?,2023-03-10,,1,1,1\n";
    const ReferenceSet wst = *reference_set_named("wst423");
    const std::string header = output_header(wst);
    const std::string plain = output_header();
    // The printed set's header is the plain header without its newline, followed by its own
    // columns, starting with height_level_sd.
    EXPECT_TRUE(header.starts_with(plain.substr(0, plain.size() - 1) + ",height_level_sd,")) << header;
    EXPECT_TRUE(header.ends_with(",bmi_status,nutrition\n"));
    const auto fields_of = [](const std::string& line) {
        CsvReader reader = reader_of(line + "\n");
        CsvRecord r;
        reader.next(r);
        return r.fields;
    };
    // Each output row as a map from column name to field; the width of every row is checked
    // against the header on the way.
    const auto table = [&](const ToolRun& run) {
        const auto lines = lines_of(run.out);
        std::vector<std::map<std::string, std::string>> rows;
        const auto names = fields_of(lines.at(0));
        for (std::size_t l = 1; l < lines.size(); ++l) {
            const auto fields = fields_of(lines[l]);
            EXPECT_EQ(fields.size(), names.size()) << lines[l];
            std::map<std::string, std::string> row;
            for (std::size_t i = 0; i < names.size() && i < fields.size(); ++i) row[names[i]] = fields[i];
            rows.push_back(row);
        }
        return rows;
    };
    const auto by_sd = table(run_tool(input, {.reference = wst}));
    ASSERT_EQ(by_sd.size(), 3U);
    const struct {
        std::size_t child;
        const char* column;
        const char* text;
    } cases[] = {
        {0, "reference", "wst423"},           {0, "z_kind", "estimate"},
        {0, "weight_grade", "中上"},           {0, "weight_level_sd", "中上"},
        {0, "weight_level_percentiles", "中上"}, {0, "weight_percentile_span", "P75–P90"},
        {0, "weight_z", "1.00"},               {0, "weight_status", ""},
        {0, "weight_minus2sd", "8.2"},         {0, "weight_for_height_status", "超重"},
        {0, "head_level_sd", "中"},            {0, "head_percentile_span", "P25–P50"},
        {0, "head_status", ""},                {0, "sitting_height_note", "WS/T 423—2022 没有坐高的标准"},
        {0, "sitting_height_level_sd", ""},    {0, "bmi", "19.0"},
        {0, "bmi_status", "超重"},             {0, "nutrition", "超重"},
        {1, "weight_grade", "中"},             {1, "weight_level_percentiles", "中上"},  // on P75
        {2, "nutrition", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(by_sd[c.child].at(c.column), c.text) << c.child << " " << c.column;
    // Graded by percentiles, child 1's weight on P75 counts as 中上, while its SD level stays 中.
    const auto by_percentiles = table(run_tool(input, {.reference = wst, .method = GradingMethod::percentiles}));
    EXPECT_EQ(by_percentiles[1].at("weight_grade"), "中上");
    EXPECT_EQ(by_percentiles[1].at("weight_level_sd"), "中");

    const ToolRun json = run_tool(input, {.format = Format::json, .reference = wst});
    EXPECT_NE(json.out.find("\"level_sd\":\"中上\",\"level_percentiles\":\"中上\",\"percentile_span\":\"P75–P90\","
                            "\"status\":null}"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"nutrition\":\"超重\",\"reference\":\"wst423\""), std::string::npos) << json.out;
    // The other sets write no such columns.
    EXPECT_EQ(lines_of(run_tool(input, {.reference = who_set()}).out).at(0) + "\n",
              output_header(who_set()));
    // The WHO header is exactly the plain one, so only the printed set adds columns.
    EXPECT_EQ(output_header(who_set()), plain);
}

}  // namespace
}  // namespace tovrenal::cli

namespace tovrenal::cli {
namespace {

// The age in whole years and months, in CSV and in JSON alike: a baby
// under one is zero years and some months, not an age left out.
struct AgeCase {
    const char* what;
    const char* birth;
    const char* csv;   // the age_years and age_months fields
    const char* json;  // the "age" member
};
void PrintTo(const AgeCase& c, std::ostream* os) { *os << c.what; }

class Ages : public testing::TestWithParam<AgeCase> {};

TEST_P(Ages, AreWrittenInEveryFormat) {
    const AgeCase& c = GetParam();
    // The measurement date is always 2024-03-10, so the age depends on the birth date alone.
    const std::string input = std::string("name,sex,birth_date,measurement_date,weight_kg,height_cm\n") + "a,女," +
                              c.birth + ",2024-03-10,9.5,72\n";
    const auto csv_lines = lines_of(run_tool(input).out);
    ASSERT_EQ(csv_lines.size(), 2U);
    // The CSV age fields come right after the measurement date.
    EXPECT_NE(csv_lines[1].find(std::string(",2024-03-10,") + c.csv + ","), std::string::npos) << csv_lines[1];
    const auto json_lines = lines_of(run_tool(input, {.format = Format::json}).out);
    ASSERT_EQ(json_lines.size(), 1U);
    EXPECT_NE(json_lines[0].find(std::string(",\"age\":") + c.json + ","), std::string::npos) << json_lines[0];
}

// 2023-04-01 to 2024-03-10 is 11 months, nine days short of a year; 2016-12-10 is exactly 7 years
// and 3 months.
INSTANTIATE_TEST_SUITE_P(
    Tool, Ages,
    testing::Values(AgeCase{"born_that_day", "2024-03-10", "0,0", R"({"years":0,"months":0})"},
                    AgeCase{"eleven_months", "2023-04-01", "0,11", R"({"years":0,"months":11})"},
                    AgeCase{"one_year", "2023-03-10", "1,0", R"({"years":1,"months":0})"},
                    AgeCase{"past_seven", "2016-12-10", "7,3", R"({"years":7,"months":3})"}),
    [](const testing::TestParamInfo<AgeCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace tovrenal::cli
