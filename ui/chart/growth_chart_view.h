#pragma once
// Draws a growth-chart model on any QPainter: the grade regions tinted, the
// five reference curves, the saved visits as a line, the child's point with
// its value and grade in the grade's colour and thin guides to both axes, or
// the note that stands in place of a chart. The window, an image and a PDF
// page all go through paint_chart, so they show the same chart.

#include <QWidget>

#include "chart/growth_chart.h"

class QPainter;
class QRectF;

namespace tovrenal::ui {

// Draws `model` into `area`. Sizes follow the painter's device: points for
// text, and for lines and margins device-independent pixels scaled to its
// resolution, so a printed page keeps the screen's proportions.
void paint_chart(QPainter& painter, const QRectF& area, const chart::GrowthChart& model);

// The chart beside the result grid. Its accessible name says which chart
// it shows.
class GrowthChartView : public QWidget {
    Q_OBJECT
public:
    explicit GrowthChartView(QWidget* parent);
    void show_model(const chart::GrowthChart& model);
    [[nodiscard]] const chart::GrowthChart& model() const { return model_; }
    // A short line in the chart's corner saying what a click does; empty: none.
    void set_hint(const QString& hint);
    [[nodiscard]] const QString& hint() const { return hint_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    chart::GrowthChart model_;
    QString hint_;
};

}  // namespace tovrenal::ui
