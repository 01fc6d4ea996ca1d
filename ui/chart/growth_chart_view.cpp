#include "ui/chart/growth_chart_view.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <vector>

#include "ui/look/visual_constants.h"

namespace tovrenal::ui {
namespace {

using chart::ChildPoint;
using chart::GrowthChart;

QString text(const std::string& s) { return QString::fromStdString(s); }
QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Maps model values into the plot rectangle.
class Plot {
public:
    Plot(const QRectF& rect, const GrowthChart& model) : rect_(rect), model_(model) {}
    [[nodiscard]] QPointF at(double x, double y) const {
        const double fx = (x - model_.x.min) / (model_.x.max - model_.x.min);
        const double fy = (y - model_.y.min) / (model_.y.max - model_.y.min);
        return {rect_.left() + fx * rect_.width(), rect_.bottom() - fy * rect_.height()};
    }
    [[nodiscard]] QPointF at(const chart::Point& p) const { return at(p.x, p.y); }
    [[nodiscard]] const QRectF& rect() const { return rect_; }
    [[nodiscard]] const GrowthChart& model() const { return model_; }

    // The curve `column` as a line; 0 and 6 are the plot's bottom and top
    // edges under the curves' x.
    [[nodiscard]] QPolygonF boundary(int column) const {
        const auto& points = model_.curves[column >= 1 && column <= 5 ? column - 1 : 0].points;
        QPolygonF line;
        line.reserve(static_cast<qsizetype>(points.size()));
        for (const chart::Point& p : points)
            line << at(p.x, column == 0 ? model_.y.min : column == 6 ? model_.y.max : p.y);
        return line;
    }

private:
    QRectF rect_;
    const GrowthChart& model_;
};

void draw_axes(QPainter& p, const Plot& plot, const GrowthChart& model, double unit) {
    const QRectF& r = plot.rect();
    const QFontMetricsF metrics(p.font(), p.device());
    // Grid lines run along the pixels: sharp, and cheaper, without antialiasing.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(visual::kChartGrid, unit));
    for (const chart::Tick& t : model.y.ticks) p.drawLine(plot.at(model.x.min, t.value), plot.at(model.x.max, t.value));
    for (const chart::Tick& t : model.x.ticks) p.drawLine(plot.at(t.value, model.y.min), plot.at(t.value, model.y.max));

    p.setPen(QPen(visual::kChartInk, unit));
    p.drawRect(r);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const chart::Tick& t : model.y.ticks) {
        const QPointF at = plot.at(model.x.min, t.value);
        const QString label = text(t.label);
        p.drawText(QRectF(r.left() - 60 * unit, at.y() - metrics.height() / 2, 56 * unit, metrics.height()),
                   Qt::AlignRight | Qt::AlignVCenter, label);
    }
    for (const chart::Tick& t : model.x.ticks) {
        const QPointF at = plot.at(t.value, model.y.min);
        p.drawLine(at, at + QPointF(0, (t.label.empty() ? 3 : 5) * unit));
        if (t.label.empty()) continue;
        p.drawText(QRectF(at.x() - 40 * unit, r.bottom() + 6 * unit, 80 * unit, metrics.height()),
                   Qt::AlignHCenter | Qt::AlignTop, text(t.label));
    }
    // Axis titles: x under its labels, y above its labels.
    p.drawText(QRectF(r.left(), r.bottom() + 6 * unit + metrics.height(), r.width(), metrics.height()),
               Qt::AlignHCenter | Qt::AlignTop, text(model.x.title));
    // Above the top tick's label, which stands half a line over the plot.
    p.drawText(QRectF(r.left() - 50 * unit, r.top() - 1.5 * metrics.height() - 2 * unit, 200 * unit, metrics.height()),
               Qt::AlignLeft | Qt::AlignBottom, text(model.y.title));
}

void draw_bands(QPainter& p, const Plot& plot, double unit) {
    // The tints without antialiasing: their edges lie under the curves, which
    // are drawn smooth over them, and a smooth fill of half the window costs
    // most of the chart's painting time.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    const auto& regions = plot.model().levels ? chart::kLevelRegions : chart::kGradeRegions;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const chart::GradeRegion& region = regions[i];
        QPolygonF area = plot.boundary(region.upper_column);
        const QPolygonF lower = plot.boundary(region.lower_column);
        for (auto it = lower.crbegin(); it != lower.crend(); ++it) area << *it;
        p.setBrush(visual::kRegionTints[i]);
        p.drawPolygon(area);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const chart::Curve& outer : plot.model().outer_curves) {
        QPolygonF line;
        for (const chart::Point& pt : outer.points) line << plot.at(pt);
        p.setPen(QPen(visual::kRed, unit, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(line);
    }
    for (int column = 1; column <= 5; ++column) {
        p.setPen(QPen(visual::kBandColours[column - 1], (column == 3 ? 2.0 : 1.4) * unit));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(plot.boundary(column));
    }
}

void draw_visits(QPainter& p, const Plot& plot, const GrowthChart& model, double unit) {
    if (model.visits.empty()) return;
    QPolygonF path;
    for (const ChildPoint& v : model.visits) path << plot.at(v.at);
    p.setPen(QPen(visual::kChartVisits, 1.5 * unit));
    p.drawPolyline(path);
    for (std::size_t i = 1; i < model.visits.size(); ++i) {
        if (!model.visits[i].fell_two_grades) continue;
        p.setPen(QPen(visual::kRed, 3.0 * unit, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(path[static_cast<qsizetype>(i - 1)], path[static_cast<qsizetype>(i)]);
    }
    for (const ChildPoint& v : model.visits) {
        p.setPen(QPen(visual::kChartVisits, unit));
        p.setBrush(visual::colour(v.grade.colour));
        p.drawEllipse(plot.at(v.at), 3.5 * unit, 3.5 * unit);
    }
}

void draw_child(QPainter& p, const Plot& plot, const GrowthChart& model, double unit) {
    if (!model.child) return;
    const ChildPoint& child = *model.child;
    const QPointF at = plot.at(child.at);
    p.setPen(QPen(visual::kChartInk, unit, Qt::DashLine));
    p.drawLine(plot.at(model.x.min, child.at.y), at);
    p.drawLine(plot.at(child.at.x, model.y.min), at);
    const QColor colour = visual::colour(child.grade.colour);
    p.setPen(QPen(Qt::black, unit));
    p.setBrush(colour);
    p.drawEllipse(at, 6 * unit, 6 * unit);
    if (child.fell_two_grades) {  // fell two grades since the last visit
        p.setPen(QPen(visual::kRed, 2 * unit));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(at, 10 * unit, 10 * unit);
    }

    p.setFont(visual::font(visual::kKai12));
    QString label = text(child.value_text) + QStringLiteral("  ") + text(child.grade.word);
    // Plotted at a corrected age: the age as lived on a line under it.
    if (!child.age_note.empty()) label += QLatin1Char('\n') + text(child.age_note);
    const QFontMetricsF metrics(p.font(), p.device());
    QRectF box(QPointF(0, 0), metrics.size(0, label));
    box.moveBottomLeft(at + QPointF(10 * unit, -6 * unit));
    // Inside the plot, whatever corner the point is in.
    if (box.right() > plot.rect().right()) box.moveRight(at.x() - 10 * unit);
    if (box.top() < plot.rect().top()) box.moveTop(at.y() + 8 * unit);
    // Never out over the axis labels, however narrow the plot.
    if (box.left() < plot.rect().left()) box.moveLeft(plot.rect().left());
    // On a white ground, so the grade's colour reads over any tint.
    p.fillRect(box.adjusted(-2 * unit, 0, 2 * unit, 0), QColor(255, 255, 255, 235));
    p.setPen(visual::legible(colour));
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, label);
}

// The parents' target height at the plot's right edge: its range as a
// bracket, its centile as a short bar across it, named beside.
void draw_target(QPainter& p, const Plot& plot, const GrowthChart& model, double unit) {
    if (!model.target) return;
    const chart::TargetMark& t = *model.target;
    const double right = plot.rect().right() - 5 * unit;
    const double low = plot.at(model.x.max, t.low_y).y(), high = plot.at(model.x.max, t.high_y).y();
    const double mid = plot.at(model.x.max, t.y).y();
    p.setPen(QPen(visual::kChartTarget, 2 * unit, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{{right - 5 * unit, low}, {right, low}, {right, high}, {right - 5 * unit, high}});
    p.drawLine(QPointF(right - 10 * unit, mid), QPointF(right + 3 * unit, mid));
    const QString name = QStringLiteral("遗传靶身高");
    const QFontMetricsF metrics(p.font(), p.device());
    QRectF box(QPointF(0, 0), metrics.size(Qt::TextSingleLine, name));
    box.moveCenter(QPointF(right - 14 * unit - box.width() / 2, mid));
    p.fillRect(box.adjusted(-2 * unit, 0, 2 * unit, 0), QColor(255, 255, 255, 220));
    p.setPen(visual::legible(visual::kChartTarget));
    p.drawText(box, Qt::AlignCenter, name);
}

// Each curve named just right of where it leaves the plot (-2s.d. ..
// +2s.d.), so the chart reads in black and white too. Where curves come
// together, or run into the plot's top or bottom, their names are spread
// apart so that none touches another.
void draw_curve_names(QPainter& p, const Plot& plot, const GrowthChart& model, double unit) {
    const QFontMetricsF metrics(p.font(), p.device());
    // The value at the axis's right end (or the curve's last point there).
    const auto end_of = [&](const chart::Curve& curve) {
        const chart::Point* end = nullptr;
        for (const chart::Point& pt : curve.points)
            if (pt.x <= model.x.max + 1e-9) end = &pt;
        return end;
    };
    struct Name {
        QString text;
        QColor colour;
    };
    std::vector<chart::EdgeLabel> labels;
    std::vector<Name> names;
    for (std::size_t column = 0; column < model.curves.size(); ++column) {
        const chart::Point* end = end_of(model.curves[column]);
        if (end == nullptr) continue;
        const std::string& label = model.curves[column].label;
        labels.push_back({plot.at(*end).y(), metrics.height()});
        names.push_back({label.empty() ? QString::fromUtf8(visual::kBandNames[column]) : text(label),
                         visual::kBandColours[column]});
    }
    // Under growth levels the outer curves are the levels' own (P10, P90 or
    // +-3 SD) and stand with the others at the edge, spread among them.
    if (model.levels) {
        for (const chart::Curve& outer : model.outer_curves) {
            const chart::Point* end = end_of(outer);
            if (end == nullptr || end->y < model.y.min || end->y > model.y.max) continue;
            labels.push_back({plot.at(*end).y(), metrics.height()});
            names.push_back({text(outer.label), visual::kRed});
        }
    }
    // A name may stand half its height beyond the plot's top or bottom,
    // level with a curve that ends on the edge.
    const double half = metrics.height() / 2;
    const std::vector<double> middles =
        chart::spread_labels(labels, plot.rect().top() - half, plot.rect().bottom() + half, unit);
    for (std::size_t i = 0; i < names.size(); ++i) {
        QRectF box(0, 0, metrics.horizontalAdvance(names[i].text) + 4 * unit, metrics.height());
        box.moveCenter(QPointF(plot.rect().right() + 2 * unit + box.width() / 2, middles[i]));
        p.setPen(visual::legible(names[i].colour));
        p.drawText(box, Qt::AlignCenter, names[i].text);
    }
    if (model.levels) return;
    // The -3 and +3 s.d. curves, where drawn, named just inside the plot's right edge.
    for (const chart::Curve& outer : model.outer_curves) {
        const chart::Point* end = end_of(outer);
        if (end == nullptr || end->y < model.y.min || end->y > model.y.max) continue;
        const QString name = outer.column < 0 ? QStringLiteral("-3s.d.") : QStringLiteral("+3s.d.");
        QRectF box(0, 0, metrics.horizontalAdvance(name) + 4 * unit, metrics.height());
        box.moveCenter(QPointF(plot.rect().right() - box.width() / 2 - 2 * unit,
                               plot.at(*end).y() + (outer.column < 0 ? 1 : -1) * metrics.height() * 0.6));
        p.setPen(visual::legible(visual::kRed));
        p.drawText(box, Qt::AlignCenter, name);
    }
}

}  // namespace

void paint_chart(QPainter& p, const QRectF& area, const GrowthChart& model) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // One unit is a device-independent pixel on this device.
    const double unit = p.device() != nullptr ? p.device()->logicalDpiY() / 96.0 : 1.0;
    p.fillRect(area, Qt::white);
    p.setPen(QPen(visual::kChartGrid, unit));
    p.drawRect(area.adjusted(0, 0, -unit, -unit));

    p.setFont(visual::font(visual::kKai12));
    const double title_height = QFontMetricsF(p.font(), p.device()).height() + 10 * unit;
    const QRectF title_box(area.left(), area.top() + 4 * unit, area.width(), title_height);
    if (model.note) {
        p.setPen(visual::kChartInk);
        p.drawText(title_box, Qt::AlignHCenter | Qt::AlignVCenter, text(model.title));
        p.setPen(visual::legible(visual::kChartNote));
        p.drawText(area, Qt::AlignCenter, text(*model.note));
        p.restore();
        return;
    }
    p.setPen(visual::kChartInk);
    p.drawText(title_box, Qt::AlignHCenter | Qt::AlignVCenter, text(model.title));

    p.setFont(visual::font(visual::kDialog));
    const QFontMetricsF dialog_metrics(p.font(), p.device());
    const double line = dialog_metrics.height();
    // Room on the right for the curves' names, at the bottom for the x axis
    // and, when a fall was seen, the advice.
    const double names_width = dialog_metrics.horizontalAdvance(QStringLiteral("+2s.d.")) + 8 * unit;
    const double bottom_room = 2 * line + 14 * unit + (model.advice ? 2 * line + 4 * unit : 0);
    const QRectF plot_rect(area.left() + 56 * unit, area.top() + title_height + 1.5 * line + 6 * unit,
                           area.width() - 56 * unit - names_width,
                           area.height() - title_height - 1.5 * line - 6 * unit - bottom_room);
    if (plot_rect.width() < 40 * unit || plot_rect.height() < 40 * unit) {
        p.restore();
        return;  // too small to read; the window hides it before this
    }
    const Plot plot(plot_rect, model);
    draw_axes(p, plot, model, unit);
    p.save();
    p.setClipRect(plot_rect);
    draw_bands(p, plot, unit);
    draw_visits(p, plot, model, unit);
    p.restore();
    p.setFont(visual::font(visual::kDialog));
    draw_curve_names(p, plot, model, unit);
    draw_target(p, plot, model, unit);
    draw_child(p, plot, model, unit);
    p.setFont(visual::font(visual::kDialog));
    if (model.advice) {
        // Under the axis, clear of everything else.
        const QRectF room(area.left() + 8 * unit, area.bottom() - 2 * line - 6 * unit, area.width() - 16 * unit,
                          2 * line + 2 * unit);
        p.setPen(visual::legible(visual::kChartAdvice));
        p.drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text(*model.advice));
    }
    p.restore();
}

GrowthChartView::GrowthChartView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("growth_chart"));
    setFocusPolicy(Qt::NoFocus);  // the keys stay with the results window
    setAttribute(Qt::WA_OpaquePaintEvent);  // the chart paints every pixel itself
}

void GrowthChartView::show_model(const GrowthChart& model) {
    model_ = model;
    setAccessibleName(QStringLiteral("生长曲线：") + text(model_.title) +
                      (model_.note ? QStringLiteral("，") + text(*model_.note) : QString()));
    update();
}

void GrowthChartView::set_hint(const QString& hint) {
    if (hint == hint_) return;
    hint_ = hint;
    setToolTip(hint_);
    update();
}

void GrowthChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint_chart(painter, QRectF(rect()), model_);
    if (hint_.isEmpty()) return;
    // Top left, where the title leaves room; where it does not, the tooltip
    // alone says it.
    const QFontMetricsF title(visual::font(visual::kKai12), this);
    const double title_left = width() / 2.0 - title.horizontalAdvance(QString::fromStdString(model_.title)) / 2 - 8;
    painter.setFont(visual::font(visual::kDialog));
    const QRectF box(8, 6, QFontMetricsF(painter.font(), this).horizontalAdvance(hint_) + 2,
                     QFontMetricsF(painter.font(), this).height());
    if (box.right() > title_left) return;
    painter.setPen(visual::kChartInk);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, hint_);
}

void GrowthChartView::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    emit clicked();
}

}  // namespace tovrenal::ui
