#include "ui/growth_chart_view.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>
#include <cmath>
#include <functional>

#include "ui/visual_constants.h"

namespace tovrenal::ui {
namespace {

using chart::ChildPoint;
using chart::GrowthChart;

QColor colour_of(const Rgb& c, int alpha = 255) { return {c.red, c.green, c.blue, alpha}; }

// The curves in the colours of the grid's column headers: red at the
// extremes, blue either side of the mean, the mean green.
const std::array<QColor, 5>& curve_colours() {
    static const std::array<QColor, 5> colours{visual::kRed, visual::kBlue, visual::kGreen, visual::kBlue,
                                               visual::kRed};
    return colours;
}
constexpr std::array<const char*, 5> kCurveNames{"-2s.d.", "-1s.d.", "均值", "+1s.d.", "+2s.d."};

QString text(const std::string& s) { return QString::fromStdString(s); }

QLineSeries* line_through(const std::vector<chart::Point>& points) {
    auto* series = new QLineSeries;
    QList<QPointF> list;
    list.reserve(static_cast<qsizetype>(points.size()));
    for (const chart::Point& p : points) list.append({p.x, p.y});
    series->replace(list);
    return series;
}

// The points of the curve `column`, where 0 and 6 stand for the plot's
// bottom and top edges at the x of the curves.
std::vector<chart::Point> boundary(const GrowthChart& model, int column) {
    if (column >= 1 && column <= 5) return model.curves[column - 1].points;
    std::vector<chart::Point> edge = model.curves[0].points;
    for (chart::Point& p : edge) p.y = column == 0 ? model.y.min : model.y.max;
    return edge;
}

// An x axis with the model's ticks: grid lines at every tick, labels where
// the model gives one. Qt's category axis needs distinct labels, so a tick
// without one gets its own run of blanks.
QCategoryAxis* x_axis_for(const chart::Axis& axis) {
    auto* x = new QCategoryAxis;
    x->setRange(axis.min, axis.max);
    x->setStartValue(axis.min);
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    int blanks = 0;
    for (const chart::Tick& tick : axis.ticks) {
        if (tick.value <= axis.min) continue;
        x->append(tick.label.empty() ? QString(++blanks, QLatin1Char(' ')) : text(tick.label), tick.value);
    }
    x->setTitleText(text(axis.title));
    return x;
}

QValueAxis* y_axis_for(const chart::Axis& axis) {
    auto* y = new QValueAxis;
    y->setRange(axis.min, axis.max);
    y->setTickCount(static_cast<int>(axis.ticks.size()));
    bool whole = true;
    for (const chart::Tick& t : axis.ticks) whole = whole && std::floor(t.value) == t.value;
    y->setLabelFormat(whole ? QStringLiteral("%.0f") : QStringLiteral("%.1f"));
    y->setTitleText(text(axis.title));
    return y;
}

void hide_from_legend(QChart& chart, QAbstractSeries* series) {
    for (QLegendMarker* marker : chart.legend()->markers(series)) marker->setVisible(false);
}

// Texts that stand on the plot (the child's label, the advice) are placed
// whenever the plot area moves; they and their connection live in one
// holder object that the next populate_chart deletes.
constexpr const char* kOverlayName = "growth_chart_overlay";

}  // namespace

void populate_chart(QChart& chart, const GrowthChart& model) {
    delete chart.findChild<QObject*>(QLatin1String(kOverlayName));
    for (QGraphicsItem* item : chart.childItems())
        if (item->data(0).toString() == QLatin1String(kOverlayName)) delete item;
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }

    chart.setBackgroundRoundness(0);
    chart.setMargins(QMargins(4, 4, 4, 4));
    chart.setTitleFont(visual::font(visual::kKai12));
    chart.legend()->setFont(visual::font(visual::kDialog));
    chart.legend()->setAlignment(Qt::AlignBottom);
    if (model.note) {
        chart.setTitle(text(model.title) + QStringLiteral("：") + text(*model.note));
        chart.legend()->setVisible(false);
        return;
    }
    chart.setTitle(text(model.title));
    chart.legend()->setVisible(true);

    QCategoryAxis* x = x_axis_for(model.x);
    QValueAxis* y = y_axis_for(model.y);
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(x), static_cast<QAbstractAxis*>(y)}) {
        axis->setLabelsFont(visual::font(visual::kDialog));
        axis->setTitleFont(visual::font(visual::kDialog));
        axis->setGridLineColor(QColor(224, 224, 224));
    }
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    const auto add = [&](QAbstractSeries* series, bool in_legend) {
        chart.addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
        if (!in_legend) hide_from_legend(chart, series);
    };

    // The grade regions, lightly, beneath everything.
    for (const chart::GradeRegion& region : chart::kGradeRegions) {
        auto* area = new QAreaSeries(line_through(boundary(model, region.upper_column)),
                                     line_through(boundary(model, region.lower_column)));
        area->setPen(Qt::NoPen);
        // The outer regions are large: lighter still, so the bands lead.
        const bool outer = region.lower_column == 0 || region.upper_column == 6;
        area->setBrush(colour_of(region.grade.colour, outer ? 18 : 64));
        add(area, false);
    }
    for (int column = 0; column < 5; ++column) {
        QLineSeries* curve = line_through(model.curves[column].points);
        curve->setName(QString::fromUtf8(kCurveNames[column]));
        curve->setPen(QPen(curve_colours()[column], column == 2 ? 2.0 : 1.4));
        add(curve, true);
    }

    // Saved visits: a grey line through them, a fall of two grades in red.
    if (!model.visits.empty()) {
        std::vector<chart::Point> path;
        for (const ChildPoint& v : model.visits) path.push_back(v.at);
        QLineSeries* line = line_through(path);
        line->setPen(QPen(QColor(80, 80, 80), 1.5));
        line->setPointsVisible(true);
        add(line, false);
        for (std::size_t i = 1; i < model.visits.size(); ++i) {
            if (!model.visits[i].fell_two_grades) continue;
            QLineSeries* fall = line_through({model.visits[i - 1].at, model.visits[i].at});
            fall->setPen(QPen(visual::kRed, 3.0));
            add(fall, false);
        }
    }

    auto* overlay = new QObject(&chart);
    overlay->setObjectName(QLatin1String(kOverlayName));
    QList<std::function<void()>> placements;

    if (model.child) {
        const ChildPoint& child = *model.child;
        const QColor grade_colour = colour_of(child.grade.colour);
        // Thin guides from the point to both axes.
        QLineSeries* guides = line_through({{model.x.min, child.at.y}, child.at, {child.at.x, model.y.min}});
        guides->setPen(QPen(QColor(96, 96, 96), 1.0, Qt::DashLine));
        add(guides, false);
        auto* point = new QScatterSeries;
        point->append(child.at.x, child.at.y);
        point->setMarkerSize(11);
        point->setColor(grade_colour);
        point->setBorderColor(Qt::black);
        add(point, false);

        auto* label = new QGraphicsSimpleTextItem(&chart);
        label->setData(0, QLatin1String(kOverlayName));
        label->setText(text(child.value_text) + QStringLiteral("  ") + QString::fromUtf8(child.grade.word.data(),
                                                                                      qsizetype(child.grade.word.size())));
        label->setFont(visual::font(visual::kKai12));
        label->setBrush(grade_colour);
        label->setZValue(10);
        const QPointF at(child.at.x, child.at.y);
        placements.append([&chart, label, at, point] {
            const QPointF p = chart.mapToPosition(at, point);
            QRectF box = label->boundingRect();
            box.moveTopLeft(p + QPointF(10, -box.height() - 4));
            // Keep the label inside the plot.
            const QRectF plot = chart.plotArea();
            if (box.right() > plot.right()) box.moveRight(p.x() - 10);
            if (box.top() < plot.top()) box.moveTop(p.y() + 6);
            label->setPos(box.topLeft());
        });
    }
    if (model.advice) {
        auto* advice = new QGraphicsSimpleTextItem(&chart);
        advice->setData(0, QLatin1String(kOverlayName));
        advice->setText(text(*model.advice));
        advice->setFont(visual::font(visual::kDialog));
        advice->setBrush(QColor(160, 64, 0));
        advice->setZValue(10);
        placements.append([&chart, advice] { advice->setPos(chart.plotArea().topLeft() + QPointF(6, 4)); });
    }
    const auto place_all = [placements] {
        for (const auto& place : placements) place();
    };
    QObject::connect(&chart, &QChart::plotAreaChanged, overlay, place_all);
    place_all();
}

void render_chart(QPainter& painter, const QRectF& target, const GrowthChart& model) {
    QGraphicsScene scene;
    auto* chart = new QChart;
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), target.size()));
    populate_chart(*chart, model);
    chart->layout()->activate();  // lays out the plot area now; the labels follow it
    scene.setSceneRect(chart->geometry());
    scene.render(&painter, target, chart->geometry());
}

GrowthChartView::GrowthChartView(QWidget* parent) : QChartView(new QChart, parent) {
    setObjectName(QStringLiteral("growth_chart"));
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);  // the keys stay with the results window
}

void GrowthChartView::show_model(const GrowthChart& model) {
    model_ = model;
    populate_chart(*chart(), model_);
    setAccessibleName(QStringLiteral("生长曲线：") + text(model_.title) +
                      (model_.note ? QStringLiteral("，") + text(*model_.note) : QString()));
}

}  // namespace tovrenal::ui
