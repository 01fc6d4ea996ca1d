#include "roster/class_columns.h"

namespace tovrenal::roster {

std::string column_heading(const ClassColumn& column) {
    if (column.field == ClassField::grade || column.field == ClassField::z)
        return std::string(kMeasureNames[row_index(column.measure)]) + std::string(column.header);
    return std::string(column.header);
}

std::string cell_text(const ClassChild& child, const ClassColumn& column) {
    const ClassCell& cell = child.cells[row_index(column.measure)];
    switch (column.field) {
        case ClassField::line: return std::to_string(child.line);
        case ClassField::name: return child.record.child_name;
        case ClassField::sex: return child.record.child_sex;
        case ClassField::birth_date: return child.birth_date;
        case ClassField::measured_date: return child.measured_date;
        case ClassField::age:
            if (child.outcome == RunOutcome::over_age) return "七岁以上";
            return child.age_years.empty() ? std::string() : child.age_years + "岁" + child.age_months + "月";
        case ClassField::value: return cell.value;
        case ClassField::grade: return cell.grade ? std::string(cell.grade->word) : std::string();
        case ClassField::z: return z_text(cell.standing);
        case ClassField::fell: return child.fell;
    }
    return {};
}

std::optional<Column> mended_column(const ClassColumn& column) {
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
