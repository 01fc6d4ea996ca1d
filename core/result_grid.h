#pragma once
// The result grid as a plain model: every cell an assessment run writes,
// addressed by its label's control name in the results window. A window
// draws the cells; nothing here knows about widgets.

#include <array>
#include <optional>
#include <string>

#include "core/grading.h"

namespace tovrenal {

// The six graded measures, in the grid's top-to-bottom order.
enum class Measure { height, weight, sitting_height, chest, head, weight_for_height };

// Where a measure's row lies in the grid, by label number: five band cells
// (-2 s.d. .. +2 s.d.) from `first_band`, then the measured value, then the
// grade.
struct GridRow {
    Measure measure;
    int first_band;
    int measured_value;
    int grade;
};

inline constexpr std::array<GridRow, 6> kGridRows{{
    {Measure::height, 22, 27, 28},
    {Measure::weight, 29, 34, 35},
    {Measure::sitting_height, 36, 41, 42},
    {Measure::chest, 43, 48, 49},
    {Measure::head, 50, 55, 56},
    {Measure::weight_for_height, 59, 64, 65},
}};

// Where a measure's row stands in the grid, top to bottom (0..5), and the row.
constexpr std::size_t row_index(Measure measure) {
    for (std::size_t i = 0; i < kGridRows.size(); ++i)
        if (kGridRows[i].measure == measure) return i;
    return 0;
}
constexpr const GridRow& row_of(Measure measure) { return kGridRows[row_index(measure)]; }

// Header cells.
inline constexpr int kNameCell = 2;
inline constexpr int kSexCell = 4;
inline constexpr int kYearsCell = 6;
inline constexpr int kMonthsCell = 8;

struct GridCell {
    std::string caption;
    // Set only on grade cells, by the grading; empty means the window's own
    // colour for that cell.
    std::optional<Rgb> colour;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

class ResultGrid {
public:
    // Whether "Label<n>" is a cell of the grid (header, band, value or grade).
    static constexpr bool is_cell(int label_number) {
        return label_number >= 0 && label_number < kLabels && kIsCell[static_cast<std::size_t>(label_number)];
    }

    // Precondition: is_cell(label_number); any other number is a
    // programming error and yields an always-blank cell. Inline: a run
    // reads and writes some hundred cells.
    [[nodiscard]] const GridCell& cell(int label_number) const {
        return is_cell(label_number) ? cells_[static_cast<std::size_t>(label_number)] : blank_cell();
    }
    GridCell& cell(int label_number) {
        if (is_cell(label_number)) return cells_[static_cast<std::size_t>(label_number)];
        scratch_ = {};
        return scratch_;
    }

    friend bool operator==(const ResultGrid&, const ResultGrid&) = default;

private:
    static constexpr int kLabels = 66;  // Label0 .. Label65
    static constexpr std::array<bool, kLabels> kIsCell = [] {
        std::array<bool, kLabels> is{};
        for (const int n : {kNameCell, kSexCell, kYearsCell, kMonthsCell}) is[static_cast<std::size_t>(n)] = true;
        for (const GridRow& row : kGridRows)
            for (int n = row.first_band; n <= row.grade; ++n) is[static_cast<std::size_t>(n)] = true;
        return is;
    }();
    static const GridCell& blank_cell();
    std::array<GridCell, kLabels> cells_{};
    GridCell scratch_{};  // absorbs writes to a number that is not a cell
};

}  // namespace tovrenal
