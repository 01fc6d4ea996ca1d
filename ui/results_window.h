#pragma once
// Form1, the results window: the result grid with its fixed captions, and
// the menu from which the user enters a child, reads the about box, opens
// the help and ends the program. Loading it fills the reference tables.

#include <QMainWindow>
#include <map>

#include "assessment/assessment.h"

class QAction;

namespace tovrenal::ui {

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

    void m_recond_Click();
    void m_about_Click();
    void m_help_Click();
    void m_exit_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void build_layout();
    void build_menu();
    void give_cells_room(QWidget* client);
    void show_grid();

    Session& session_;
    std::map<int, Label*> grid_labels_;  // by label number
    bool ending_ = false;
};

}  // namespace tovrenal::ui
