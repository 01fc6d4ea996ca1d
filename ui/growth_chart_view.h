#pragma once
// Draws a growth-chart model with Qt Charts: the grade regions tinted, the
// five reference curves, the saved visits as a line, the child's point with
// its value and grade in the grade's colour and thin guides to both axes, or
// the note that stands in place of a chart. One routine fills a QChart, so
// the window and a printed page draw the same chart.

#include <QChartView>

#include "chart/growth_chart.h"

class QPainter;
class QRectF;

namespace tovrenal::ui {

// Empties `chart` and fills it from `model`. The chart must lie in a scene
// (a view's, or a scene of its own) for its labels to follow its plot area.
void populate_chart(QChart& chart, const chart::GrowthChart& model);

// Draws `model` into `target` on any painter: an image, a PDF page, a printer.
void render_chart(QPainter& painter, const QRectF& target, const chart::GrowthChart& model);

// The chart beside the result grid. Its accessible name says which chart
// it shows.
class GrowthChartView : public QChartView {
    Q_OBJECT
public:
    explicit GrowthChartView(QWidget* parent);
    void show_model(const chart::GrowthChart& model);
    [[nodiscard]] const chart::GrowthChart& model() const { return model_; }

private:
    chart::GrowthChart model_;
};

}  // namespace tovrenal::ui
