#pragma once
// Every colour, font and measure the windows are drawn with, in one place.

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <string_view>

#include "core/grading.h"

namespace tovrenal::ui::visual {

// Layouts are designed in twips (1/1440 inch). At 96 dots per inch 15 twips
// make one pixel; Qt's device-independent pixels then scale the windows on
// high-density screens without any arithmetic of ours.
constexpr int kTwipsPerPixel = 15;
constexpr int px(int twips) { return (2 * twips + kTwipsPerPixel) / (2 * kTwipsPerPixel); }

// The grey every window but the notice is painted in: the familiar
// dialog grey the program was designed against.
inline const QColor kWindowGrey{192, 192, 192};
inline const QColor kWhite{255, 255, 255};
inline const QColor kRed{255, 0, 0};
inline const QColor kLightRed{255, 128, 128};
inline const QColor kBlue{0, 0, 255};
inline const QColor kGreen{0, 192, 0};
inline const QColor kMagenta{255, 0, 255};
inline const QColor kPurple{192, 0, 192};
inline const QColor kShadowGrey{128, 128, 128};
inline const QColor kBlack{0, 0, 0};
// The five bands, -2 s.d. .. +2 s.d., as the grid's column headers, band
// cells, the chart's curves and the report name and colour them: red at
// the extremes, blue either side of the mean, the mean green.
inline const std::array<QColor, 5> kBandColours{kRed, kBlue, kGreen, kBlue, kRed};
inline constexpr std::array<const char*, 5> kBandNames{"-2s.d.", "-1s.d.", "均值", "+1s.d.", "+2s.d."};

// A colour of the grading, and the colour of a grade by its word (black
// for a text that names no grade, such as a blank cell).
inline QColor colour(const Rgb& c, int alpha = 255) { return {c.red, c.green, c.blue, alpha}; }
inline QColor grade_colour(std::string_view word) {
    const auto grade = grade_named(word);
    return grade ? colour(grade->colour) : kBlack;
}

// Text that must be read on paper or on a tinted cell (the report, the
// history, the chart's own texts) keeps its colour's hue but is darkened
// until it stands at least 4.5:1 against its background, the contrast at
// which small text stays readable, in grey print too. The grid of the
// results window keeps its designed colours.
constexpr double kLeastContrast = 4.5;
// The contrast ratio of two colours, 1 (alike) to 21 (black on white).
double contrast(const QColor& a, const QColor& b);
// `ink` darkened as little as needed to reach kLeastContrast on `paper`.
QColor legible(const QColor& ink, const QColor& paper = kWhite);

// The chart's grade regions, tinted so that each band reads apart from its
// neighbours, also in grey print: rose beyond +-2 s.d., pale amber between 1
// and 2 s.d., pale blue either side of the mean. Regions as chart::kGradeRegions
// orders them, bottom to top.
inline const std::array<QColor, 6> kRegionTints{QColor{252, 226, 226}, QColor{255, 238, 200}, QColor{224, 236, 252},
                                                QColor{224, 236, 252}, QColor{255, 238, 200}, QColor{252, 226, 226}};

// The height row's grade cell starts dark grey so the empty grid still
// shows where grades will appear.
inline const QColor kGradeStartGrey{64, 64, 64};
// The least space between a grid cell's text and the next control on its
// line, in pixels: texts that would come closer are elided.
constexpr int kCellGap = 4;
// The growth chart beside the grid: the margin around it, the least size it
// is readable at (else it goes below the grid, or is not shown), and the
// band that marks the grid row it shows, a shade lighter than the window.
constexpr int kChartMargin = 12;
inline const QSize kChartMinimum{360, 260};
inline const QColor kChartRowMark{214, 214, 226};
// The chart's own inks: grid lines faint, text and frame dark grey, the
// line through saved visits a mid grey, the note and the advice calm.
inline const QColor kChartGrid{226, 226, 226};
inline const QColor kChartInk{64, 64, 64};
inline const QColor kChartVisits{96, 96, 96};
inline const QColor kChartNote{128, 128, 128};
inline const QColor kChartAdvice{160, 64, 0};
// The parents' target height at the chart's right edge: a violet no grade uses.
inline const QColor kChartTarget{112, 48, 160};
// Behind a grade in the history that fell two grades since the visit before.
inline const QColor kFallMark{255, 224, 208};
// The entry boxes: light yellow paper, so that the fields stand out on grey.
inline const QColor kEntryPaper{255, 255, 192};

// Font families as the layouts name them. Linux has none of them, so
// install_font_substitutions maps each to an installed face of the same
// kind (Kai brush script, Ming/Song print face, serif, sans).
inline const QString kKaiFamily = QStringLiteral("楷体_GB2312");
inline const QString kSongFamily = QStringLiteral("宋体");
inline const QString kSerifFamily = QStringLiteral("MS Serif");
inline const QString kArialFamily = QStringLiteral("Arial");

// A font as a layout names it. Point sizes keep their design values; Qt
// renders them at the screen's dpi.
enum class Face { kai, song, serif, arial };
struct FontChoice {
    Face face;
    double points;
};
QFont font(FontChoice choice);

// The layouts' recurring fonts.
constexpr FontChoice kKai138{Face::kai, 13.8};
constexpr FontChoice kKai12{Face::kai, 12.0};
constexpr FontChoice kKai162{Face::kai, 16.2};
constexpr FontChoice kSerif138{Face::serif, 13.8};
constexpr FontChoice kSerif12{Face::serif, 12.0};
constexpr FontChoice kSong84{Face::song, 8.4};
constexpr FontChoice kSong12{Face::song, 12.0};
constexpr FontChoice kArial114{Face::arial, 11.4};
// The dialog font of a Chinese desktop: Song at 9 points.
constexpr FontChoice kDialog{Face::song, 9.0};

// Settles each layout family on the faces this machine draws it with, in
// order: the layout's own face if installed, then its installed stand-ins
// of the same kind (the first face draws, the others lend missing glyphs);
// with none installed, Qt's own choice. Call once, after the application
// exists and before any window is built; font() names the settled faces.
void install_font_substitutions();
// The same, against a given list of installed family names.
void settle_font_substitutions(const QStringList& installed);

}  // namespace tovrenal::ui::visual
