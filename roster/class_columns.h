#pragma once
// The columns a class is shown and written with, one table for the class
// window, the CSV and the workbook alike: who the child is, then value,
// grade and z of each measure in the grid's order, then what needs a look.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "roster/class_roll.h"
#include "roster/roster_columns.h"

namespace tovrenal::roster {

enum class ClassField {
    line, name, sex, birth_date, measured_date, age, value, grade, z, fell,
    // A child's details, written to a file only when the roster had them.
    gestation, father_height, mother_height, graded_age,
};

struct ClassColumn {
    ClassField field;
    Measure measure = Measure::height;  // for value, grade and z
    std::string_view header;
};

// The short names of the six measures, in the grid's order.
inline constexpr std::array<std::string_view, 6> kMeasureNames{"身高", "体重", "坐高", "胸围", "头围", "身高别体重"};

inline constexpr std::size_t kClassColumnCount = 6 + 3 * 6 + 1;
inline constexpr std::array<ClassColumn, kClassColumnCount> kClassColumns = [] {
    std::array<ClassColumn, kClassColumnCount> c{};
    c[0] = {ClassField::line, Measure::height, "行"};
    c[1] = {ClassField::name, Measure::height, "姓名"};
    c[2] = {ClassField::sex, Measure::height, "性别"};
    c[3] = {ClassField::birth_date, Measure::height, "出生日期"};
    c[4] = {ClassField::measured_date, Measure::height, "测量日期"};
    c[5] = {ClassField::age, Measure::height, "年龄"};
    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        c[6 + 3 * i] = {ClassField::value, kGridRows[i].measure, kMeasureNames[i]};
        c[7 + 3 * i] = {ClassField::grade, kGridRows[i].measure, "评价"};
        c[8 + 3 * i] = {ClassField::z, kGridRows[i].measure, "z"};
    }
    c[kClassColumnCount - 1] = {ClassField::fell, Measure::height, "较上次下降"};
    return c;
}();

// The columns a class file closes each row with when its roster had any
// of the details: the details, and the age that graded the child ("实际",
// "矫正 1岁10月", "未到足月"). Last, so that every other column stands
// where it always has.
inline constexpr std::array<ClassColumn, 4> kDetailClassColumns{{
    {ClassField::gestation, Measure::height, "出生孕周"},
    {ClassField::father_height, Measure::height, "父亲身高(cm)"},
    {ClassField::mother_height, Measure::height, "母亲身高(cm)"},
    {ClassField::graded_age, Measure::height, "评价年龄"},
}};

// The columns a class file of `roll` has: the window's, and the details'
// when its roster had them.
std::vector<ClassColumn> file_columns(const ClassRoll& roll);

// A column's heading as written in a file: a grade or z column names its measure ("身高评价").
std::string column_heading(const ClassColumn& column);

// A cell as shown: "16.2", "+1s.d.", "-1.23" or "约 -1.23", "3岁5月".
std::string cell_text(const ClassChild& child, const ClassColumn& column);

// The roster column a class column's value mends, for the five measures
// taken; empty for any other column.
std::optional<Column> mended_column(const ClassColumn& column);

}  // namespace tovrenal::roster
