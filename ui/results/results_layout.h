#pragma once
// The results window's fixed controls, in twips of its client area.

#include <array>

#include "core/result_grid.h"
#include "ui/look/control_layout.h"

namespace tovrenal::ui::results_layout {

using visual::kKai138;
using visual::kSerif138;

inline constexpr int kWindowLeft = 36, kWindowTop = 612, kWindowWidth = 9504, kWindowHeight = 6516;

inline const std::array kFixedLabels = std::to_array<LabelRow>({
    // Header line.
    {"Label1", 240, 360, 864, 276, "姓名：", kKai138, {}},
    {"Label3", 2520, 360, 864, 276, "性别：", kKai138, {}},
    {"Label5", 4800, 360, 864, 276, "年龄：", kKai138, {}},
    {"Label7", 6960, 360, 288, 276, "岁", kKai138, {}},
    {"Label9", 8280, 360, 288, 276, "月", kKai138, {}},
    // Column headers, in the colours of the bands beneath them.
    {"Label10", 1212, 1200, 876, 276, "-2s.d.", kKai138, visual::kRed, Qt::AlignHCenter},
    {"Label11", 2412, 1200, 876, 276, "-1s.d.", kKai138, visual::kBlue, Qt::AlignHCenter},
    {"Label12", 3840, 1200, 576, 276, "均值", kKai138, visual::kGreen, Qt::AlignHCenter},
    {"Label13", 4812, 1200, 876, 276, "+1s.d.", kKai138, visual::kBlue, Qt::AlignHCenter},
    {"Label14", 6012, 1200, 876, 276, "+2s.d.", kKai138, visual::kRed, Qt::AlignHCenter},
    {"Label15", 7068, 1200, 876, 276, "测量值", kKai138, {}, Qt::AlignHCenter},
    {"Label16", 8280, 1200, 576, 276, "评价", kKai138, {}, Qt::AlignHCenter},
    // Row captions.
    {"Label17", 120, 1800, 864, 276, "身高：", kKai138, {}},
    {"Label18", 120, 2520, 864, 276, "体重：", kKai138, {}},
    {"Label19", 120, 3240, 864, 276, "坐高：", kKai138, {}},
    {"Label20", 120, 3960, 864, 276, "胸围：", kKai138, {}},
    {"Label21", 120, 4680, 864, 276, "头围：", kKai138, {}},
    {"Label58", 120, 5400, 876, 276, "体重：", kKai138, {}, Qt::AlignHCenter},
    {"Label66", 120, 5760, 1320, 165, "（按身高之重量）", visual::kSong84, {}},
    // Foot.
    {"Label57", 4440, 6120, 684, 264, "家庭版", visual::kArial114, visual::kMagenta},
});

// The captions of the grid's rows, by the measure each row shows.
struct RowCaption {
    const char* name;
    Measure measure;
};
inline constexpr std::array<RowCaption, 7> kRowCaptions{{
    {"Label17", Measure::height},
    {"Label18", Measure::weight},
    {"Label19", Measure::sitting_height},
    {"Label20", Measure::chest},
    {"Label21", Measure::head},
    {"Label58", Measure::weight_for_height},
    {"Label66", Measure::weight_for_height},
}};

// Header cells the run writes.
struct HeaderCell {
    int label;
    int left;
};
inline constexpr std::array<HeaderCell, 4> kHeaderCells{{{2, 1080}, {4, 3360}, {6, 5760}, {8, 7440}}};

// Grid columns: the five band cells (-2 s.d. .. +2 s.d.), the measured
// value and the grade, for the five age rows and the weight-for-height row.
inline constexpr std::array<int, 5> kAgeBandLefts{1080, 2280, 3480, 4680, 5880};
inline constexpr int kAgeValueLeft = 7080;
inline constexpr int kAgeCellWidth = 990, kAgeCellHeight = 360;
inline constexpr std::array<int, 5> kWeightForHeightBandLefts{1584, 2784, 3984, 5184, 6384};
inline constexpr int kWeightForHeightValueLeft = 7584;
inline constexpr int kGradeLeft = 8280;
// The height of one line of the grid, captions and cells alike.
inline constexpr int kLineHeight = 276;
inline constexpr std::array<int, 6> kRowTops{1800, 2520, 3240, 3960, 4680, 5400};  // in kGridRows order

// Under the header's age, above the line beneath it, added: for a baby
// born early, the age as lived and the corrected age that graded the run.
inline constexpr int kAgeNoteLeft = 4800, kAgeNoteTop = 640, kAgeNoteHeight = 190;

// Right of the designed window, added: the reference set that graded the
// run, and each row's z-score and percentile (or why there is none), with
// BMI under them. The grid's own controls keep their places.
inline constexpr int kStandingLeft = 9600, kStandingWidth = 2520;
inline constexpr int kGridRight = kStandingLeft + kStandingWidth;
// Under the last row, right of its caption, and above the foot: the
// child's nutritional status under a set of printed values.
inline constexpr int kNutritionLeft = 1584, kNutritionTop = 5760, kNutritionWidth = 7920;

}  // namespace tovrenal::ui::results_layout
