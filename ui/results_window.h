#pragma once
// Form1, the results window: the result grid with its fixed captions, and
// the menu from which the user enters a child, reads the about box, opens
// the help and ends the program. Loading it fills the reference tables.

#include <QMainWindow>
#include <map>

#include "assessment/assessment.h"

class QAction;

namespace tovrenal::ui {

class GrowthChartView;
class Label;
class Session;

class ResultsWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ResultsWindow(Session& session);

    // One assessment run on the record the entry form has just written;
    // opens the over-age notice for a child of seven or more.
    RunOutcome evaluate_run();

    // The label of a grid cell or fixed caption by its control name.
    Label* label(const QString& name) const;

    // The growth chart beside the grid: created at the first graded run,
    // null before it. Which measure it shows; a click on a row or Up/Down
    // chooses another.
    [[nodiscard]] GrowthChartView* growth_chart() const { return chart_; }
    [[nodiscard]] Measure chart_measure() const { return chart_measure_; }
    void show_chart_of(Measure measure);

    void m_recond_Click();
    void m_about_Click();
    void m_help_Click();
    void m_exit_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void build_layout();
    void build_menu();
    void give_cells_room(QWidget* client);
    void create_chart();
    void update_chart();
    void place_chart();
    void mark_chart_row();
    void show_grid();

    Session& session_;
    std::map<int, Label*> grid_labels_;  // by label number
    std::map<const QObject*, Measure> row_of_control_;  // captions and cells, by the row they belong to
    QWidget* client_ = nullptr;
    GrowthChartView* chart_ = nullptr;
    QWidget* row_mark_ = nullptr;
    Measure chart_measure_ = Measure::height;
    RunOutcome last_outcome_ = RunOutcome::sex_unrecognised;
    bool ending_ = false;
};

}  // namespace tovrenal::ui
