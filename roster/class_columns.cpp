/*
 * Turns the shared column table into what a class file needs: file_columns picks the columns,
 * column_heading names each one and cell_text gives a child's text for it. Headings and cells are
 * paired by position. mended_column maps a value column back to the roster column that an edit
 * changes.
 */
#include "roster/class_columns.h"

#include <cstdio>

#include "assessment/gestation_text.h"

namespace tovrenal::roster {
namespace {

// A parent's height as typed: "175", "162.5".
std::string height_text(double cm) {
    // "%.7g" drops a trailing ".0", so 175.0 is written "175" and 162.5 stays "162.5".
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", cm);
    return text;
}

}  // namespace

std::vector<ClassColumn> file_columns(const ClassRoll& roll) {
    // The 25 window columns always come first; with details the 4 detail columns follow, 29 in
    // all, so no other column moves.
    std::vector<ClassColumn> columns(kClassColumns.begin(), kClassColumns.end());
    if (roll.details) columns.insert(columns.end(), kDetailClassColumns.begin(), kDetailClassColumns.end());
    return columns;
}

std::string column_heading(const ClassColumn& column) {
    // Only the grade and z headers ("评价", "z") need the measure's name in front; a value column's
    // header is already that name.
    if (column.field == ClassField::grade || column.field == ClassField::z)
        return std::string(kMeasureNames[row_index(column.measure)]) + std::string(column.header);
    return std::string(column.header);
}

std::string cell_text(const ClassChild& child, const ClassColumn& column) {
    // Every column carries a measure, height by default, so this index is valid even for a column
    // that uses no cell.
    const ClassCell& cell = child.cells[row_index(column.measure)];
    switch (column.field) {
        case ClassField::line: return std::to_string(child.line);
        case ClassField::name: return child.record.child_name;
        case ClassField::sex: return child.record.child_sex;
        case ClassField::birth_date: return child.birth_date;
        case ClassField::measured_date: return child.measured_date;
        case ClassField::age:
            // An over-age child gets a fixed text; otherwise years and months are joined with
            // their units, or nothing is shown when no age was reckoned.
            if (child.outcome == RunOutcome::over_age) return "七岁以上";
            return child.age_years.empty() ? std::string() : child.age_years + "岁" + child.age_months + "月";
        case ClassField::value: return cell.value;
        case ClassField::grade: return cell.grade ? std::string(cell.grade->word) : std::string();
        case ClassField::z: return z_text(cell.standing);
        case ClassField::fell: return child.fell;
        case ClassField::gestation: return child.details.gestation ? gestation_text(*child.details.gestation) : "";
        case ClassField::father_height: return child.details.father_cm ? height_text(*child.details.father_cm) : "";
        case ClassField::mother_height: return child.details.mother_cm ? height_text(*child.details.mother_cm) : "";
        case ClassField::graded_age:
            // Only a graded child has a grading age: before term it says so, otherwise it names
            // the corrected age or the actual one.
            if (child.outcome != RunOutcome::graded) return {};
            if (child.before_term) return "未到足月";
            if (child.age_corrected) return "矫正 " + child.corrected_years + "岁" + child.corrected_months + "月";
            return "实际";
    }
    return {};
}

std::optional<Column> mended_column(const ClassColumn& column) {
    // Only value columns hold a measure that can be typed over; grade, z and identity columns give
    // none.
    if (column.field != ClassField::value) return std::nullopt;
    switch (column.measure) {
        case Measure::height: return Column::height;
        case Measure::weight: return Column::weight;
        case Measure::sitting_height: return Column::sitting_height;
        case Measure::chest: return Column::chest;
        case Measure::head: return Column::head;
        case Measure::weight_for_height: return std::nullopt;  // the weight, shown again
    }
    return std::nullopt;
}

}  // namespace tovrenal::roster
