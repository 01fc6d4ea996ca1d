#pragma once
// Which column of a roster holds what. A roster's first line names its
// columns, in any order, in English as the manual page writes them
// ("weight_kg") or in Chinese as a kindergarten's spreadsheet does ("体重",
// "体重(kg)", "体重（千克）"); columns of any other name are passed over.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovrenal::roster {

enum class Column : std::size_t {
    name,
    sex,
    birth_date,
    measurement_date,
    weight,
    height,
    sitting_height,
    head,
    chest,
};
inline constexpr std::size_t kColumnCount = 9;

struct ColumnName {
    Column column;
    std::string_view english;  // as the manual page writes it
    std::string_view chinese;
    std::string_view output;  // what tovrenal-assess's own output calls it, so that reads back
    bool required;  // a roster without it cannot be graded
};

// Every column the reader knows, in the order the manual page lists them.
inline constexpr std::array<ColumnName, kColumnCount> kColumnNames{{
    {Column::name, "name", "姓名", "", true},
    {Column::sex, "sex", "性别", "", true},
    {Column::birth_date, "birth_date", "出生日期", "", true},
    {Column::measurement_date, "measurement_date", "测量日期", "", false},
    {Column::weight, "weight_kg", "体重", "weight_value", true},
    {Column::height, "height_cm", "身高", "height_value", true},
    {Column::sitting_height, "sitting_height_cm", "坐高", "sitting_height_value", false},
    {Column::head, "head_cm", "头围", "head_value", false},
    {Column::chest, "chest_cm", "胸围", "chest_value", false},
}};

// The column a header cell names, if any: blanks, letter case, a unit in
// brackets or after "/" or "_", and a byte-order mark are passed over.
std::optional<Column> column_named(std::string_view header_cell);

// A child's optional details a class list may hold, each column optional:
// the gestation at birth ("胎龄" or "出生孕周"), the parents' heights in cm.
// Only the class window reads them (a line of the command-line tool is one
// visit, graded at the age as it is).
enum class DetailColumn : std::size_t { gestation, father_height, mother_height };
inline constexpr std::size_t kDetailColumnCount = 3;

struct DetailColumnName {
    DetailColumn column;
    std::string_view english;
    std::array<std::string_view, 2> chinese;  // the second empty where there is one name only
};
inline constexpr std::array<DetailColumnName, kDetailColumnCount> kDetailColumnNames{{
    {DetailColumn::gestation, "gestation", {"胎龄", "出生孕周"}},
    {DetailColumn::father_height, "father_height_cm", {"父亲身高", ""}},
    {DetailColumn::mother_height, "mother_height_cm", {"母亲身高", ""}},
}};

// The detail column a header cell names, read as column_named reads one.
std::optional<DetailColumn> detail_column_named(std::string_view header_cell);

// Where a roster's detail columns stand (the first of a repeated one).
struct DetailColumnMap {
    std::array<std::optional<std::size_t>, kDetailColumnCount> index{};
    [[nodiscard]] bool any() const {
        for (const auto& i : index)
            if (i) return true;
        return false;
    }
    [[nodiscard]] const std::optional<std::size_t>& operator[](DetailColumn c) const {
        return index[static_cast<std::size_t>(c)];
    }
    static DetailColumnMap from_header(const std::vector<std::string>& cells);
};

// Why a roster with no line at all (no bytes, a byte-order mark only, blank
// lines) cannot be read.
inline constexpr std::string_view kEmptyRoster = "名单是空的：没有表头，也没有儿童";

// Where each known column stands in a roster's records.
class ColumnMap {
public:
    // Reads a header line. `error` says, in one line, what is wrong when the
    // line names none of the known columns or lacks a required one: which
    // columns were found and which are missing.
    static std::optional<ColumnMap> from_header(const std::vector<std::string>& cells, std::string& error);

    // The field index of a column, if the roster has it.
    [[nodiscard]] std::optional<std::size_t> index(Column c) const {
        const std::size_t at = indices_[static_cast<std::size_t>(c)];
        return at == kAbsent ? std::nullopt : std::optional<std::size_t>(at);
    }
    // The field a record holds for a column: empty when the roster has no
    // such column or the record is short. The fields are strings, or views.
    template <typename Field>
    [[nodiscard]] std::string_view field(const std::vector<Field>& fields, Column c) const {
        const std::size_t at = indices_[static_cast<std::size_t>(c)];
        return at < fields.size() ? std::string_view(fields[at]) : std::string_view();
    }
    // How many fields a record needs to reach its last known column.
    [[nodiscard]] std::size_t width() const { return width_; }

    // The manual page's order, for rosters written by this program.
    static ColumnMap in_manual_order();

private:
    static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
    std::array<std::size_t, kColumnCount> indices_{};
    std::size_t width_ = 0;
};

}  // namespace tovrenal::roster
