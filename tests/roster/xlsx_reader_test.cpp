// The workbook reader on files a spreadsheet library wrote (openpyxl, see
// make_workbooks.py), on one written by hand with what openpyxl never
// writes, and on files that are no workbook.
#include "roster/xlsx_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "case_name.h"
#include "core/iso_date.h"
#include "roster/child_fields.h"
#include "roster/class_roll.h"
#include "roster/sheet_records.h"

namespace tovrenal::roster {
namespace {

std::string workbook_bytes(const std::string& name) {
    std::ifstream in(std::string(TOVRENAL_WORKBOOKS) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

constexpr CivilDate kToday{13, 12, 2026};

struct ReadChild {
    long line;
    std::string name, birth, measured, error;
    float weight;
    std::optional<Column> bad_column;
};

std::vector<ReadChild> children_of(const Sheet& sheet) {
    SheetRecords records(sheet);
    CsvRecord record;
    EXPECT_TRUE(records.next(record));
    std::string error;
    const auto columns = ColumnMap::from_header(record.fields, error);
    EXPECT_TRUE(columns) << error;
    std::vector<ReadChild> out;
    while (columns && records.next(record)) {
        const ParsedChild c = parse_child(record, *columns, kToday);
        out.push_back({record.line, c.record.child_name, c.birth_date, c.measured_date, c.error, c.record.weight_kg,
                       c.bad_column});
    }
    return out;
}

class OpenpyxlWorkbook : public ::testing::TestWithParam<const char*> {};

// Spreadsheet dates (either system), dates and numbers typed as text, an
// empty row, a bad measure, a time of day, a second sheet: all read as the
// same children.
TEST_P(OpenpyxlWorkbook, ReadsTheClassOnTheFirstSheet) {
    const SheetReading reading = read_first_sheet(workbook_bytes(GetParam()));
    ASSERT_TRUE(reading.sheet) << reading.error;
    EXPECT_EQ(reading.sheet->name, "大一班");
    EXPECT_EQ(reading.sheet->date1904, std::string(GetParam()) == "class-1904.xlsx");
    const auto children = children_of(*reading.sheet);
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0].line, 2);
    EXPECT_EQ(children[0].name, "张三");
    EXPECT_EQ(children[0].birth, "2021-03-05");
    EXPECT_EQ(children[0].measured, "2024-09-01");
    EXPECT_FLOAT_EQ(children[0].weight, 16.2f);
    EXPECT_EQ(children[1].birth, "2020-11-30");
    EXPECT_FLOAT_EQ(children[1].weight, 15.8f);
    EXPECT_EQ(children[2].line, 5);  // the empty row 4 is no record, the numbering stays the sheet's
    EXPECT_EQ(children[2].bad_column, Column::weight);
    EXPECT_EQ(children[2].error, "体重“abc”不是数字");
    EXPECT_EQ(children[3].birth, "2022-02-02");
    EXPECT_EQ(children[3].measured, iso_date(kToday));
    EXPECT_TRUE(children[3].error.empty()) << children[3].error;
}
INSTANTIATE_TEST_SUITE_P(BothDateSystems, OpenpyxlWorkbook, ::testing::Values("class.xlsx", "class-1904.xlsx"));

TEST(XlsxReader, ReadsWhatOnlyOtherWritersWrite) {
    const SheetReading reading = read_first_sheet(workbook_bytes("handmade.xlsx"));
    ASSERT_TRUE(reading.sheet) << reading.error;
    const Sheet& sheet = *reading.sheet;
    EXPECT_EQ(sheet.name, "名单");  // first in the workbook's order, whatever its id
    EXPECT_TRUE(sheet.date1904);
    ASSERT_EQ(sheet.rows.size(), 3u);
    EXPECT_EQ(sheet.rows[0].number, 2);
    ASSERT_EQ(sheet.rows[0].cells.size(), 5u);
    EXPECT_EQ(sheet.rows[0].cells[4].column, 5u);  // no position: the one after E
    EXPECT_EQ(sheet.rows[0].cells[4].text, "身高");
    const auto& row = sheet.rows[1].cells;
    EXPECT_EQ(sheet.rows[1].number, 3);
    ASSERT_EQ(row.size(), 7u);  // the empty D3 is left out
    EXPECT_EQ(row[0].text, "小明 ");  // formatted runs joined, the phonetic guide left out
    EXPECT_EQ(row[1].text, "男");
    EXPECT_EQ(row[2].kind, SheetCell::Kind::number);
    EXPECT_DOUBLE_EQ(row[2].number, 43000.75);
    EXPECT_DOUBLE_EQ(row[3].number, 15.5);
    EXPECT_EQ(row[4].column, 5u);
    EXPECT_EQ(row[5].kind, SheetCell::Kind::boolean);
    EXPECT_EQ(row[5].column, 27u);
    EXPECT_EQ(row[6].kind, SheetCell::Kind::error);
    EXPECT_EQ(row[6].text, "#N/A");
    EXPECT_EQ(sheet.rows[2].number, 9);
    EXPECT_EQ(sheet.rows[2].cells[0].text, "第一行\r第二行");

    // As records: the serial date of the 1904 system in the birth-date column.
    SheetRecords records(sheet);
    CsvRecord record;
    ASSERT_TRUE(records.next(record));
    ASSERT_TRUE(records.next(record));
    EXPECT_EQ(record.line, 3);
    EXPECT_EQ(record.fields[2], "2021-09-23");
    EXPECT_EQ(record.fields[3], "");
    EXPECT_EQ(record.fields[4], "15.5");
}

// A name with a line break or a tab in its cell is refused, its cell named.
TEST(XlsxReader, ANameWithAControlCharacterIsABadCell) {
    const SheetReading reading = read_first_sheet(workbook_bytes("control-names.xlsx"));
    ASSERT_TRUE(reading.sheet) << reading.error;
    const auto children = children_of(*reading.sheet);
    ASSERT_EQ(children.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(children[i].error, "姓名含有换行、制表符等控制字符") << i;
        EXPECT_EQ(children[i].bad_column, Column::name) << i;
    }
    EXPECT_TRUE(children[2].error.empty()) << children[2].error;
    EXPECT_EQ(children[2].name, "小刚");
}

// A formula a library wrote has no saved result: read as empty it would be
// a weight of 0, graded. The cell is named, in the class window as in the tool.
TEST(XlsxReader, AFormulaWithoutItsResultIsABadCell) {
    const SheetReading reading = read_first_sheet(workbook_bytes("formula.xlsx"));
    ASSERT_TRUE(reading.sheet) << reading.error;
    const auto children = children_of(*reading.sheet);
    ASSERT_EQ(children.size(), 4u);
    EXPECT_TRUE(children[0].error.empty()) << children[0].error;  // its formula is in a column not read
    EXPECT_TRUE(children[2].error.empty()) << children[2].error;
    EXPECT_EQ(children[2].birth, "2019-01-01");  // dates typed as text, as a kindergarten types them
    EXPECT_EQ(children[2].measured, "2024-09-01");
    EXPECT_EQ(children[3].line, 5);
    EXPECT_EQ(children[3].bad_column, Column::weight);
    EXPECT_EQ(children[3].error, "公式没有保存的结果，请在表格程序里保存后再打开");

    const ClassRoll roll = read_class(workbook_bytes("formula.xlsx"), kToday, ReferenceSet::builtin_1995, read_first_sheet);
    ASSERT_EQ(roll.children.size(), 3u);
    ASSERT_EQ(roll.bad.size(), 1u);
    EXPECT_EQ(roll.bad[0].place, "第 5 行（E5）");
    EXPECT_EQ(roll.bad[0].name, "赵六");
    EXPECT_EQ(roll.bad[0].error, "公式没有保存的结果，请在表格程序里保存后再打开");
}

// A spreadsheet program saves a formula's result: that is what it shows,
// an empty text included.
TEST(XlsxReader, AFormulaWithItsSavedResultReadsAsTheResult) {
    const SheetReading reading = read_first_sheet(workbook_bytes("saved-formulas.xlsx"));
    ASSERT_TRUE(reading.sheet) << reading.error;
    const auto children = children_of(*reading.sheet);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_TRUE(children[0].error.empty()) << children[0].error;
    EXPECT_FLOAT_EQ(children[0].weight, 16.2f);
    EXPECT_EQ(children[0].measured, iso_date(kToday));  // the empty text: no measurement date
}

struct Refusal {
    const char* file;
    const char* says;
};
class NotAWorkbook : public ::testing::TestWithParam<Refusal> {};

TEST_P(NotAWorkbook, IsRefusedWithAClearSentence) {
    const std::string bytes = GetParam().file[0] == '=' ? std::string(GetParam().file + 1) : workbook_bytes(GetParam().file);
    const SheetReading reading = read_first_sheet(bytes);
    EXPECT_FALSE(reading.sheet);
    EXPECT_NE(reading.error.find(GetParam().says), std::string::npos) << reading.error;
}
INSTANTIATE_TEST_SUITE_P(Files, NotAWorkbook,
                         ::testing::Values(Refusal{"photos.zip", "没有 Excel 工作簿"},
                                           Refusal{"truncated.xlsx", "可能已损坏"},
                                           Refusal{"old.xls", ".xls"},
                                           Refusal{"past-the-strings.xlsx", "单元格 A2 指向不存在的共享文本"},
                                           Refusal{"=姓名,性别\n", "不是 Excel 工作簿"},
                                           Refusal{"=", "不是 Excel 工作簿"},
                                           Refusal{"=PK\x03\x04garbage", "可能已损坏"}));

struct Serial {
    double number;
    bool date1904;
    const char* day;  // "" for none
};
class SerialDate : public ::testing::TestWithParam<Serial> {};

TEST_P(SerialDate, IsTheDaySpreadsheetsShow) {
    const auto day = date_of_serial(GetParam().number, GetParam().date1904);
    EXPECT_EQ(day ? iso_date(*day) : "", GetParam().day);
}
INSTANTIATE_TEST_SUITE_P(
    Table, SerialDate,
    ::testing::Values(Serial{1, false, "1900-01-01"}, Serial{59, false, "1900-02-28"}, Serial{60, false, ""},
                      Serial{61, false, "1900-03-01"}, Serial{0, false, ""}, Serial{45000, false, "2023-03-15"},
                      Serial{45000.99, false, "2023-03-15"}, Serial{2958465, false, "9999-12-31"},
                      Serial{2958466, false, ""}, Serial{-1, false, ""}, Serial{0, true, "1904-01-01"},
                      Serial{43000.75, true, "2021-09-23"}, Serial{std::numeric_limits<double>::quiet_NaN(), false, ""},
                      Serial{std::numeric_limits<double>::infinity(), true, ""}));

TEST(ColumnLetters, AreTheSpreadsheetsOwn) {
    for (const auto& [column, letters] : std::vector<std::pair<std::size_t, std::string>>{
             {0, "A"}, {25, "Z"}, {26, "AA"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}})
        EXPECT_EQ(column_letters(column), letters);
}

}  // namespace
}  // namespace tovrenal::roster
