/*
 * Lays out and paints a one-page A4 growth report for one child and writes it as a PDF through
 * write_pdf_file. paint_report stacks, with a running y, the title and reference line, the child's
 * details, the grade grid with z values, optional BMI and nutrition lines, six charts, the visit
 * table and a footer fixed to the page bottom. The visit table and the footer are measured before
 * the charts are drawn. plan_visits picks the font size and column widths, draw_visits must get
 * that same plan, and the charts take only the height that is left. When the content carries an
 * over-time view, visits are read from it and gain growth columns, fall rules and a target-height
 * line.
 */
#include "ui/report/report.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cstdio>

#include "assessment/printed_standing.h"
#include "core/iso_date.h"
#include "ui/chart/growth_chart_view.h"
#include "ui/look/visual_constants.h"
#include "ui/report/pdf_file.h"

namespace tovrenal::ui {
namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }
QString shown(const std::string& caption) { return text(caption).trimmed(); }

QString date_text(const CivilDate& d) { return text(iso_date(d)); }

// Row captions, indexed by the same r as kGridRows and c.standing.rows in draw_grid.
constexpr std::array<const char*, 6> kRowNames{"身高", "体重", "坐高", "胸围", "头围", "体重(按身高)"};
// The grades explained, as the help file words them.
constexpr const char* kGradesExplained =
    "评价：测量值与同性别、同年龄（或同身高）儿童的参考值相比。“均值”恰好等于均值；“-1s.d.”“+1s.d.”在均值与 ±1s.d. 之间；"
    "“-2s.d.”“+2s.d.”在 ±1s.d. 与 ±2s.d. 之间；“超-2s.d.”“超+2s.d.”在 ±2s.d. 之外，宜请医生看一看。"
    "空白处表示没有参考值。";
// The growth levels of a set of printed values explained, by either method.
constexpr const char* kLevelsBySd =
    "评价（生长水平）：“上”在 +2SD 及以上；“中上”在 +1SD 与 +2SD 之间；“中”在 -1SD 与 +1SD 之间；"
    "“中下”在 -2SD 与 -1SD 之间；“下”在 -2SD 以下（各级含下限、不含上限）。“上”“下”宜请医生看一看。"
    "空白处表示标准没有这一项。";
constexpr const char* kLevelsByPercentiles =
    "评价（生长水平）：“上”在 P97 及以上；“中上”在 P75 与 P97 之间；“中”在 P25 与 P75 之间；"
    "“中下”在 P3 与 P25 之间；“下”在 P3 以下（各级含下限、不含上限）。“上”“下”宜请医生看一看。"
    "空白处表示标准没有这一项。";
// The footer's explanation. It is the grade wording unless the standing is printed; then it is the
// level wording for the grading method, percentiles or otherwise SD.
QString grades_explained(const Standing& standing) {
    if (!standing.printed) return QString::fromUtf8(kGradesExplained);
    return QString::fromUtf8(standing.method == GradingMethod::percentiles ? kLevelsByPercentiles : kLevelsBySd);
}
// The reference each set names on the page.
QString reference_words(ReferenceSet set) {
    // The report line is a string_view, so it is converted by its size and does not rely on a
    // terminating null.
    const std::string_view line = reference_set_info(set).report_line;
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

// Millimetres to device units on this page.
struct Units {
    // Device units per millimetre. paint_report sets it to the page width over 180, so mm(180)
    // spans the printable width.
    double per_mm;
    [[nodiscard]] double mm(double v) const { return v * per_mm; }
};

// One table cell's text, kept inside its box.
void cell(QPainter& p, const QRectF& box, const QString& s, Qt::Alignment align = Qt::AlignCenter) {
    // Text wider than the box is cut with an ellipsis on the right and never wraps, so it stays in
    // its cell.
    p.drawText(box, align | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(s, Qt::ElideRight, static_cast<int>(box.width())));
}

// Draws the grid from `top` and returns the y under its last rule. There are nine columns: row
// name, five bands, measured value, grade, and z value with percentile.
double draw_grid(QPainter& p, const Units& u, double top, const QRectF& page, const ReportContent& c) {
    const double left = page.left();
    const double width = page.width();
    // A printed span with its estimate needs a wider last column.
    const std::array<double, 9> fractions =
        c.standing.printed ? std::array<double, 9>{0.12, 0.08, 0.08, 0.08, 0.08, 0.08, 0.08, 0.08, 0.32}
                           : std::array<double, 9>{0.14, 0.10, 0.10, 0.10, 0.10, 0.10, 0.10, 0.12, 0.14};
    const double row_height = u.mm(6.5);
    p.setFont(visual::font({visual::Face::song, 9.5}));
    double x = left;
    // Box of column i in the row whose top is y, found by adding up the widths before it.
    const auto column_box = [&](int i, double y) {
        double from = left;
        for (int k = 0; k < i; ++k) from += fractions[static_cast<std::size_t>(k)] * width;
        return QRectF(from, y, fractions[static_cast<std::size_t>(i)] * width, row_height);
    };
    (void)x;
    // Header.
    p.setPen(visual::kChartInk);
    for (int i = 0; i < 5; ++i) {
        p.setPen(visual::legible(visual::kBandColours[static_cast<std::size_t>(i)]));
        cell(p, column_box(1 + i, top), QString::fromUtf8(visual::kBandNames[static_cast<std::size_t>(i)]));
    }
    p.setPen(visual::kChartInk);
    cell(p, column_box(6, top), QStringLiteral("测量值"));
    cell(p, column_box(7, top), QStringLiteral("评价"));
    cell(p, column_box(8, top), QStringLiteral("z 值 百分位"));
    p.drawLine(QPointF(left, top + row_height), QPointF(left + width, top + row_height));
    double y = top + row_height;
    // c.standing.rows is read with the same r, so it needs an entry for every kGridRows row.
    for (std::size_t r = 0; r < kGridRows.size(); ++r) {
        const GridRow& row = kGridRows[r];
        p.setPen(visual::kChartInk);
        cell(p, column_box(0, y), QString::fromUtf8(kRowNames[r]), Qt::AlignLeft);
        for (int i = 0; i < 5; ++i) {
            p.setPen(visual::legible(visual::kBandColours[static_cast<std::size_t>(i)]));
            // A row's band cells are consecutive in the grid: band i is cell first_band + i.
            cell(p, column_box(1 + i, y), shown(c.grid.cell(row.first_band + i).caption));
        }
        p.setPen(Qt::black);
        cell(p, column_box(6, y), shown(c.grid.cell(row.measured_value).caption));
        const std::string& grade = c.grid.cell(row.grade).caption;
        p.setPen(visual::legible(visual::grade_colour(grade)));
        cell(p, column_box(7, y), text(grade));
        const RowStanding& standing = c.standing.rows[r];
        p.setPen(visual::kChartInk);
        // Column 8 stays blank for a row whose z is not shown. Otherwise it holds the z text and
        // the percentile words, separated by a space.
        cell(p, column_box(8, y),
             standing.z_shown ? text(z_text(standing)) + QStringLiteral(" ") + text(percentile_words(standing)) : QString(),
             Qt::AlignLeft);
        y += row_height;
        p.setPen(QPen(visual::kChartGrid, u.mm(0.2)));
        // The pen width is set in millimetres, so the rule is 0.2 mm at any resolution.
        p.drawLine(QPointF(left, y), QPointF(left + width, y));
    }
    return y;
}

// The visit table: date, age, then for each measure in the grid's order its
// value (unit in the head) beside its grade, and the grade of weight-for-
// height. Columns are as wide as their widest text, so every grade and fall
// mark stands whole; the type is made smaller until the table fits the width.
struct VisitTable {
    // Starting size. plan_visits lowers it in 0.25-point steps until the table fits.
    double font_points = 8.5;
    // Row height in device units, 1.35 heights of the chosen font. plan_visits sets it last.
    double line = 0;
    std::vector<double> widths;  // date, age, (value, grade) x 5, weight-for-height grade[, growth x 5]
    std::size_t first = 0;       // the oldest visit shown
    bool fell = false;           // a fall is marked: the note goes under the table
    bool crossed = false;        // a fall across two centile spaces is marked: its note too
    bool target = false;         // the target height's line under the table
    // The title line, two head lines and one line per visit shown, plus one per note under the
    // table. For example, 8 visits with a fall mark and a target line take 13 lines.
    [[nodiscard]] double height(std::size_t rows) const {
        return line * (3 + static_cast<double>(rows) + (fell ? 1 : 0) + (crossed ? 1 : 0) + (target ? 1 : 0));
    }
};

// At most this many of the latest visits are listed.
constexpr std::size_t kVisitsShown = 8;
constexpr const char* kFallNote = "↓ 标出的指标比上一次下降了两个等级以上，建议带孩子请医生看一看。";
// The grid's rows in order, with their units, for the visit table's heads.
constexpr std::array<const char*, 5> kMeasureHeads{"身高(cm)", "体重(kg)", "坐高(cm)", "胸围(cm)", "头围(cm)"};

// The value printed for a measure. Weight-for-height returns the weight, although draw_visits
// prints no value for that row. A value outside the listed cases gives 0.
Single visit_value(const records::Visit& v, Measure m) {
    switch (m) {
        case Measure::height: return v.height_cm;
        case Measure::weight: return v.weight_kg;
        case Measure::sitting_height: return v.sitting_height_cm;
        case Measure::chest: return v.chest_cm;
        case Measure::head: return v.head_cm;
        case Measure::weight_for_height: return v.weight_kg;
    }
    return 0;
}

// The visit as the table shows it: graded over time for a child with details.
const records::Visit& visit_at(const ReportContent& c, std::size_t k) {
    // k runs over c.visits, so the over-time view needs at least as many visits, in the same
    // order.
    return c.over_time ? c.over_time->visits[k].visit : c.visits[k];
}

// Which rule marked a fall of a row at a visit of a child with details.
std::optional<records::FallRule> fall_rule(const ReportContent& c, std::size_t k, std::size_t row) {
    // Callers check c.over_time before calling this. If a row has several falls at one visit,
    // two_grades wins; otherwise the first matching fall's rule is kept.
    std::optional<records::FallRule> rule;
    for (const records::Fall& f : c.over_time->visits[k].falls)
        if (f.measure == kGridRows[row].measure && (!rule || f.rule == records::FallRule::two_grades)) rule = f.rule;
    return rule;
}

// Printed under the table when plan_visits found a crossing mark among the visits shown.
constexpr const char* kCrossingNote = "⇣ 标出的指标与三个月以上之前相比跨越两个百分位间距以上（z 值下降 1.34 以上），建议请医生看一看。";
// The growth columns a child with details has. Each head takes the table's
// two head lines, what it is over its unit, so that a column is no wider
// than its figures: on one line the heads pushed the table off the page.
struct GrowthHead {
    const char* what;
    const char* unit;
};
// `what` goes on the first head line and `unit` on the second. Weight growth has no unit in its
// head because growth_cell puts g/day or kg/year after each figure.
constexpr std::array<GrowthHead, 5> kGrowthHeads{
    {{"身高增长", "cm/年"}, {"体重增长", ""}, {"头围增长", "cm/月"}, {"身高Δz", ""}, {"体重Δz", ""}}};

// Text of growth column i for one visit, blank when the visit has no growth. Columns 0–2 are
// rounded rates; 3 and 4 are the signed z changes of height and weight. Any i above 3 gives the
// weight z change.
QString growth_cell(const records::VisitOverTime& v, std::size_t i) {
    if (!v.growth) return {};
    const Growth& g = *v.growth;
    const auto figure = [](const std::optional<RoundedFigure>& x, const QString& unit = {}) {
        // A missing figure gives an empty cell, without its unit.
        return x ? QString::fromStdString(figure_text(*x)) + unit : QString();
    };
    const auto delta = [](const std::optional<RoundedFigure>& x) { return QString::fromStdString(signed_figure_text(x)); };
    switch (i) {
        case 0: return figure(g.height_shown);
        case 1: return figure(g.weight_shown, g.weight_g_a_day ? QStringLiteral("g/天") : QStringLiteral("kg/年"));
        case 2: return figure(g.head_shown);
        case 3: return delta(g.z_change_shown[row_index(Measure::height)]);
        default: return delta(g.z_change_shown[row_index(Measure::weight)]);
    }
}

// With an over-time view, only the two_grades rule counts as a fall. Otherwise the fall is worked
// out from this visit's and the previous visit's grades, and the first visit never falls.
bool visit_fell(const ReportContent& c, std::size_t k, std::size_t row) {
    if (c.over_time) return fall_rule(c, k, row) == records::FallRule::two_grades;
    if (k == 0) return false;
    const auto before = grade_named(c.visits[k - 1].rows[row].grade);
    const auto now = grade_named(c.visits[k].rows[row].grade);
    return before && now && chart::fell_two_grades(*before, *now);
}

// Measures the visit table on the painter's current device. It decides the oldest visit shown,
// which notes go under the table, the font size and the column widths. The chosen font is left set
// on the painter.
VisitTable plan_visits(QPainter& p, const Units& u, const QRectF& page, const ReportContent& c) {
    VisitTable t;
    // With 11 visits, first = 3; with 8 or fewer, first = 0.
    t.first = c.visits.size() > kVisitsShown ? c.visits.size() - kVisitsShown : 0;
    for (std::size_t k = t.first; k < c.visits.size(); ++k)
        for (std::size_t r = 0; r < kGridRows.size(); ++r) {
            t.fell = t.fell || visit_fell(c, k, r);
            // Crossing marks are counted only with an over-time view. A two_grades fall sets
            // t.fell instead.
            t.crossed = t.crossed || (c.over_time && fall_rule(c, k, r) == records::FallRule::centile_crossing);
        }
    t.target = c.over_time && c.over_time->target;
    // Tries 8.5, 8.25, 8.0 points and so on, stopping at the first size whose widths fit the page
    // width. It also stops at 6 points, reached after ten steps, even if the table is still too
    // wide.
    for (;; t.font_points -= 0.25) {
        p.setFont(visual::font({visual::Face::song, t.font_points}));
        const QFontMetricsF m(p.font(), p.device());
        // Below 6.5 points (only a child with details, five columns more,
        // gets there) the room between columns goes first.
        const double pad = u.mm(t.font_points >= 6.5 ? 1.2 : 0.6);
        // A column's width is the widest of its sample texts in the current font, plus the
        // padding.
        const auto wide = [&](std::initializer_list<const char*> texts) {
            double w = 0;
            for (const char* s : texts) w = std::max(w, m.horizontalAdvance(QString::fromUtf8(s)));
            return w + pad;
        };
        // The sample texts stand for the widest date and age that can appear. The age sample
        // carries the corrected-age suffix when there is an over-time view.
        t.widths = {wide({"2024-12-31", "日期"}), wide(c.over_time ? std::initializer_list<const char*>{"6岁11月(矫正)", "年龄"}
                                                                  : std::initializer_list<const char*>{"6岁11月", "年龄"})};
        // Grade columns fit the widest grade captions together with a fall mark.
        const double grade = wide({"超-2s.d.↓", "+2s.d.↓", "评价"});
        for (const char* head : kMeasureHeads) {
            // The measure's head spans its value and grade.
            const double value = wide({"188.8", "测量值"});
            // If the measure's head is wider than value plus grade, the value column takes the
            // extra, so every grade column keeps the same width.
            const double both = std::max(value + grade, wide({head}));
            t.widths.push_back(both - grade);
            t.widths.push_back(grade);
        }
        // Weight-for-height has only a grade column, widened to its head if needed.
        t.widths.push_back(std::max(grade, wide({"按身高之体重"})));
        if (c.over_time)
            for (const GrowthHead& head : kGrowthHeads)
                t.widths.push_back(wide({head.what, head.unit, "-188.88", "888g/天"}));
        double total = 0;
        for (const double w : t.widths) total += w;
        // Spare width is shared equally; for example, 13 columns that total the page width minus
        // 26 units each grow by 2.
        if (total <= page.width() || t.font_points <= 6) {
            // Spread what is left over the columns evenly.
            const double extra = std::max(0.0, page.width() - total) / static_cast<double>(t.widths.size());
            for (double& w : t.widths) w += extra;
            break;
        }
    }
    // Row height comes from the font the loop ended on.
    t.line = QFontMetricsF(p.font(), p.device()).height() * 1.35;
    return t;
}

// Draws the planned table below `top` and returns the y after it. `t` must come from plan_visits
// for the same content, because widths, first and the note flags are all taken from it. Nothing is
// drawn when there are no visits.
double draw_visits(QPainter& p, const Units& u, double top, const QRectF& page, const ReportContent& c,
                   const VisitTable& t) {
    if (c.visits.empty()) return top;
    p.setFont(visual::font({visual::Face::song, t.font_points}));
    std::vector<QRectF> columns;
    double x = page.left();
    for (const double w : t.widths) {
        columns.emplace_back(x, 0, w, t.line);
        x += w;
    }
    const auto at = [&](std::size_t i, double y) { return columns[i].translated(0, y); };
    const auto span = [&](std::size_t from, std::size_t to, double y) {
        return QRectF(columns[from].left(), y, columns[to].right() - columns[from].left(), t.line);
    };
    p.setPen(Qt::black);
    // The title says how many visits are listed only when older ones were left out.
    cell(p, QRectF(page.left(), top, page.width(), t.line),
         QStringLiteral("最近的测量记录（共 %1 次%2）")
             .arg(c.visits.size())
             .arg(t.first > 0 ? QStringLiteral("，列出最近 %1 次").arg(kVisitsShown) : QString()),
         Qt::AlignLeft);
    top += t.line;
    // Two head lines: the measure with its unit over its value and grade.
    p.setPen(visual::kChartInk);
    cell(p, span(0, 0, top), QStringLiteral("日期"));
    cell(p, span(1, 1, top), QStringLiteral("年龄"));
    // Measure i's head spans its value column 2 + 2i and its grade column 3 + 2i. For example, the
    // third measure spans columns 6 and 7.
    for (std::size_t i = 0; i < kMeasureHeads.size(); ++i)
        cell(p, span(2 + 2 * i, 3 + 2 * i, top), QString::fromUtf8(kMeasureHeads[i]));
    // Column 12 belongs to weight-for-height, which has a single column under its head.
    cell(p, span(12, 12, top), QStringLiteral("按身高之体重"));
    if (c.over_time)
        for (std::size_t i = 0; i < kGrowthHeads.size(); ++i) cell(p, at(13 + i, top), QString::fromUtf8(kGrowthHeads[i].what));
    top += t.line;
    // Second head line: a value head and a grade head under each measure.
    for (std::size_t i = 0; i < kMeasureHeads.size(); ++i) {
        cell(p, at(2 + 2 * i, top), QStringLiteral("测量值"));
        cell(p, at(3 + 2 * i, top), QStringLiteral("评价"));
    }
    cell(p, at(12, top), QStringLiteral("评价"));
    if (c.over_time)
        for (std::size_t i = 0; i < kGrowthHeads.size(); ++i) cell(p, at(13 + i, top), QString::fromUtf8(kGrowthHeads[i].unit));
    top += t.line;
    p.setPen(QPen(visual::kChartGrid, u.mm(0.2)));
    // The rule under the heads ends at the table's right edge, which can fall short of the page
    // edge.
    p.drawLine(QPointF(page.left(), top), QPointF(columns.back().right(), top));
    for (std::size_t k = t.first; k < c.visits.size(); ++k) {
        const records::Visit& v = visit_at(c, k);
        p.setPen(Qt::black);
        cell(p, at(0, top), text(v.date));
        // The age that graded the visit: corrected while the correction lasts.
        QString age = shown(v.age_years) + QStringLiteral("岁") + shown(v.age_months) + QStringLiteral("月");
        // Before term, the age is replaced by a fixed phrase. A corrected age gets a suffix;
        // otherwise the visit's own years and months are shown.
        if (c.over_time && c.over_time->visits[k].age.before_term) age = QStringLiteral("未到足月");
        else if (c.over_time && c.over_time->visits[k].age.corrected) age += QStringLiteral("(矫正)");
        cell(p, at(1, top), age);
        if (c.over_time)
            for (std::size_t i = 0; i < kGrowthHeads.size(); ++i)
                cell(p, at(13 + i, top), growth_cell(c.over_time->visits[k], i));
        // Every row except weight-for-height has its value at column 2 + 2r and its grade at 3 +
        // 2r. Weight-for-height's grade goes to column 12.
        for (std::size_t r = 0; r < kGridRows.size(); ++r) {
            const bool by_height = kGridRows[r].measure == Measure::weight_for_height;
            if (!by_height) {
                p.setPen(Qt::black);
                cell(p, at(2 + 2 * r, top), QString::number(double(visit_value(v, kGridRows[r].measure)), 'g', 7));
            }
            const QRectF box = at(by_height ? 12 : 3 + 2 * r, top);
            const bool fall = visit_fell(c, k, r);
            // A crossing mark is shown only where there is no two-grade fall, so a cell carries
            // one mark at most.
            const bool crossed = !fall && c.over_time && fall_rule(c, k, r) == records::FallRule::centile_crossing;
            const QColor paper = fall || crossed ? visual::kFallMark : visual::kWhite;
            if (fall || crossed) p.fillRect(box, paper);
            // The grade colour is made legible against the cell's actual background, shaded or
            // white.
            p.setPen(visual::legible(visual::grade_colour(v.rows[r].grade), paper));
            cell(p, box, text(v.rows[r].grade) + (fall ? QStringLiteral("↓") : crossed ? QStringLiteral("⇣") : QString()));
        }
        top += t.line;
    }
    // Notes come in a fixed order (fall, crossing, target), the same lines that VisitTable::height
    // counted.
    if (t.fell) {
        p.setPen(visual::legible(visual::kChartAdvice));
        cell(p, QRectF(page.left(), top, page.width(), t.line), QString::fromUtf8(kFallNote), Qt::AlignLeft);
        top += t.line;
    }
    if (t.crossed) {
        p.setPen(visual::legible(visual::kChartAdvice));
        cell(p, QRectF(page.left(), top, page.width(), t.line), QString::fromUtf8(kCrossingNote), Qt::AlignLeft);
        top += t.line;
    }
    if (t.target) {
        const TargetHeight& target = *c.over_time->target;
        QString words = QStringLiteral("遗传靶身高 %1 cm（%2 – %3 cm），成年时约在 %4")
                            .arg(text(figure_text(target.cm_shown)), text(figure_text(target.low_shown)),
                                 text(figure_text(target.high_shown)), text(percentile_text(target.z)));
        if (target.centile_from_who) words += QStringLiteral("（按 WHO 成人身高）");
        // A far-below verdict adds a sentence to the target line and switches it to the advice
        // colour.
        if (c.over_time->far_below_target)
            words += QStringLiteral("。") + QString::fromUtf8(kFarBelowTarget.data(), static_cast<qsizetype>(kFarBelowTarget.size()));
        p.setPen(c.over_time->far_below_target ? visual::legible(visual::kChartAdvice) : QColor(Qt::black));
        cell(p, QRectF(page.left(), top, page.width(), t.line), words, Qt::AlignLeft);
        top += t.line;
    }
    return top;
}

}  // namespace

// Paints the whole report inside `page`, using its coordinates. The painter state is saved on
// entry and restored at the end. Each section moves y down; only the footer is placed from the
// page bottom.
void paint_report(QPainter& p, const QRectF& page, const ReportContent& c) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // For example, 180 mm at 300 dpi is about 2126 units, so per_mm is about 11.8.
    const Units u{page.width() / 180.0};  // the printable width: 180 mm of A4
    double y = page.top();

    // Title and, on one short line, the date it was made and the reference.
    p.setPen(visual::legible(visual::kRed));
    p.setFont(visual::font({visual::Face::kai, 18}));
    const double title = QFontMetricsF(p.font(), p.device()).height();
    p.drawText(QRectF(page.left(), y, page.width(), title), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Tovrenal 家庭版　儿童体格发育评价"));
    y += title;
    p.setPen(visual::kChartInk);
    p.setFont(visual::font({visual::Face::song, 9}));
    const double small = QFontMetricsF(p.font(), p.device()).height() * 1.3;
    p.drawText(QRectF(page.left(), y, page.width(), small), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("报告日期 %1　%2").arg(date_text(c.made_on), reference_words(c.standing.set)));
    y += small + u.mm(2);

    // The child.
    p.setPen(Qt::black);
    p.setFont(visual::font({visual::Face::song, 11}));
    const double line = QFontMetricsF(p.font(), p.device()).height() * 1.4;
    // The age stays empty when the grid's years cell is empty; the months cell is not checked by
    // itself.
    const QString age = c.grid.cell(kYearsCell).caption.empty()
                            ? QString()
                            : shown(c.grid.cell(kYearsCell).caption) + QStringLiteral(" 岁 ") +
                                  shown(c.grid.cell(kMonthsCell).caption) + QStringLiteral(" 月");
    const QString birth = text(records::birth_date_text(records::child_of(c.child)));
    const QString who = QStringLiteral("姓名：%1　性别：%2　出生日期：%3　测量日期：%4")
                            .arg(text(c.child.child_name), text(c.child.child_sex), birth, date_text(c.measured_on));
    // Draws one line and moves y down by one line height.
    const auto say = [&](const QString& words) {
        p.drawText(QRectF(page.left(), y, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter, words);
        y += line;
    };
    // Without an age as lived, the age joins the details line; with one, two lines are used.
    if (!c.age_as_lived) {
        say(who + QStringLiteral("　年龄：") + age);
    } else {
        // Graded at a corrected age: the age on a line of its own with the
        // age as lived (beside the rest it ran off the page).
        say(who);
        say(QStringLiteral("年龄：%1（矫正）　按矫正年龄评价（早产）；实际年龄 %2").arg(age, text(*c.age_as_lived)));
    }
    y += u.mm(1);
    p.setPen(QPen(visual::kLightRed, u.mm(0.3)));
    p.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
    y += u.mm(2);

    // Only 1 mm under the grid here, because BMI and nutrition lines may follow; 3 mm more come
    // after them.
    y = draw_grid(p, u, y, page, c) + u.mm(1);
    if (c.standing.bmi) {
        // BMI under the grid; its z where the reference set gives BMI-for-age.
        p.setFont(visual::font({visual::Face::song, 9}));
        p.setPen(visual::kChartInk);
        QString bmi = QStringLiteral("BMI %1 kg/m²").arg(text(bmi_text(c.standing.bmi)));
        // The z part is added only when the reference set's BMI-for-age z is shown.
        if (c.standing.bmi_for_age.z_shown)
            bmi += QStringLiteral("　按年龄 z 值 %1　%2")
                       .arg(text(z_text(c.standing.bmi_for_age)), text(percentile_words(c.standing.bmi_for_age)));
        const double line_h = QFontMetricsF(p.font(), p.device()).height() * 1.3;
        p.drawText(QRectF(page.left(), y, page.width(), line_h), Qt::AlignLeft | Qt::AlignVCenter, bmi);
        y += line_h;
    }
    // An empty nutrition line is skipped entirely.
    if (const std::string nutrition = nutrition_line(c.standing); !nutrition.empty()) {
        p.setFont(visual::font({visual::Face::song, 9}));
        p.setPen(Qt::black);
        const double line_h = QFontMetricsF(p.font(), p.device()).height() * 1.3;
        p.drawText(QRectF(page.left(), y, page.width(), line_h), Qt::AlignLeft | Qt::AlignVCenter, text(nutrition));
        y += line_h;
    }
    y += u.mm(3);

    // What comes under the charts is laid out first; the charts take the
    // height that is left (at most 62 mm each), so nothing overlaps.
    const VisitTable visits = plan_visits(p, u, page, c);
    // For example, 8 visits shown with no notes take 11 lines plus 2 mm.
    const double visits_height =
        c.visits.empty() ? 0 : visits.height(c.visits.size() - visits.first) + u.mm(2);
    p.setFont(visual::font({visual::Face::song, 8}));
    const QFontMetricsF footer_metrics(p.font(), p.device());
    // The explanation's wrapped height is measured at the full page width in a box 1000 units
    // tall, so the box height does not cut the measurement short.
    const QRectF explained =
        footer_metrics.boundingRect(QRectF(0, 0, page.width(), 1000), Qt::AlignLeft | Qt::TextWordWrap,
                                    grades_explained(c.standing));
    // Footer height: 1 mm, the wrapped explanation, one line for the page number, then 1 mm.
    const double footer_h = u.mm(1) + explained.height() + footer_metrics.height() + u.mm(1);

    // The six charts, three across and two down, drawn as on screen at three
    // quarters of their size: their 9-point text prints at 6.75 points.
    const double gap = u.mm(3);
    const double chart_w = (page.width() - 2 * gap) / 3;
    // Room left for the charts between the current y and the visit table, keeping 3 mm above the
    // footer.
    const double room = page.bottom() - footer_h - u.mm(3) - visits_height - y;
    // Two rows, a gap and 4 mm below must fit. For example, 140 mm of room gives min(62, (140 − 3
    // − 4) / 2) = 62 mm, while 100 mm of room gives 46.5 mm.
    const double chart_h = std::min(u.mm(62), (room - gap - u.mm(4)) / 2);
    constexpr double kChartScale = 0.75;
    // The chart is drawn in a rectangle 4/3 the size of its box and then scaled by 0.75, so it
    // fills the box exactly at one scale on both axes.
    const QSizeF virtual_size(chart_w / kChartScale, chart_h / kChartScale);
    // Chart i goes to column i % 3 and row i / 3; for example, chart 4 is the middle of the second
    // row.
    for (std::size_t i = 0; i < c.charts.size(); ++i) {
        const QRectF box(page.left() + static_cast<double>(i % 3) * (chart_w + gap),
                         y + static_cast<double>(i / 3) * (chart_h + gap), chart_w, chart_h);
        p.save();
        p.translate(box.topLeft());
        p.scale(kChartScale, kChartScale);
        paint_chart(p, QRectF(QPointF(0, 0), virtual_size), c.charts[i]);
        p.restore();
    }
    // Moves past two chart rows whatever the number of charts, plus 4 mm before the visit table.
    y += 2 * chart_h + gap + u.mm(4);

    y = draw_visits(p, u, y, page, c, visits);

    // The footer: the grades explained, the page number.
    p.setFont(visual::font({visual::Face::song, 8}));
    p.setPen(visual::kChartInk);
    const QRectF footer(page.left(), page.bottom() - footer_h, page.width(), footer_h);
    p.drawLine(footer.topLeft(), footer.topRight());
    // The explanation box is exactly the measured height, starting 1 mm below the footer rule; the
    // page number sits at the footer's bottom right.
    p.drawText(QRectF(footer.left(), footer.top() + u.mm(1), footer.width(), explained.height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, grades_explained(c.standing));
    p.drawText(footer, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("第 1 页，共 1 页"));
    p.restore();
}

// Sets A4 portrait with 15 mm side margins and 12 mm top and bottom margins, then paints one page.
// Returns false when the painter cannot begin; otherwise returns the result of ending the painter.
bool render_report(QPagedPaintDevice& device, const ReportContent& content) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 15, 12),
                                     QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // Paint rectangle in device pixels at the device's dpi. Only its size is used, with the origin
    // at 0,0.
    const QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    paint_report(painter, QRectF(QPointF(0, 0), QSizeF(page.size())), content);
    return painter.end();
}

// The PDF title is the child's name followed by a fixed phrase. Any failure message comes back in
// `error` from write_pdf_file.
bool export_report_pdf(const QString& path, const ReportContent& content, QString& error) {
    return write_pdf_file(path, QStringLiteral("%1 体格发育评价").arg(text(content.child.child_name)),
                          [&](QPagedPaintDevice& device) { return render_report(device, content); }, error);
}

// The trimmed child name with '/', '\\' and control characters turned into '_', then '_', the ISO
// measuring date and ".pdf". A name that is blank after trimming falls back to a fixed default
// word.
QString report_file_name(const ReportContent& content) {
    QString name = text(content.child.child_name).trimmed();
    for (QChar& ch : name)
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch.category() == QChar::Other_Control) ch = QLatin1Char('_');
    if (name.isEmpty()) name = QStringLiteral("儿童");
    return name + QLatin1Char('_') + date_text(content.measured_on) + QStringLiteral(".pdf");
}

}  // namespace tovrenal::ui
