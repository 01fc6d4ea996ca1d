#pragma once
// Form1, the results window: the result grid with its fixed captions, and
// the menu from which the user enters a child, reads the about box, opens
// the help and ends the program. Loading it fills the reference tables.

#include <QMainWindow>
#include <map>

#include "assessment/assessment.h"
#include "assessment/growth_over_time.h"
#include "assessment/standing.h"
#include "chart/growth_chart.h"
#include "records/child_growth.h"
#include "records/records_store.h"
#include "ui/report/report.h"

class QAction;
class QLabel;

namespace tovrenal::ui {

class GrowthChartView;
class Label;
class WindowHost;

class ResultsWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ResultsWindow(WindowHost& session);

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
    // The chart's age axis: what the child has lived (the default), or the
    // whole 0-7 years; a click on the chart or Space switches.
    void toggle_age_range();
    [[nodiscard]] bool whole_age_range() const { return whole_age_range_; }
    // The chart of a measure for the run on screen, with the saved visits.
    chart::GrowthChart chart_model(Measure measure);
    // The note that a grade fell two or more grades since the last saved
    // visit, shown in the status bar; null before the first such fall.
    [[nodiscard]] QLabel* fall_note() const { return fall_note_; }
    // The status bar's message as shown, on the line above the note; null
    // before the first message or note.
    [[nodiscard]] QLabel* status_message() const { return status_message_; }

    // The "档案" menu: save this run, the history, enter this child again,
    // export; a printed report and a PDF of it.
    void save_run();
    void open_history();
    void enter_for_this_child();
    void export_all_records();
    void print_report();
    void export_pdf();
    // A copy of the records to a file the parent chooses; another records
    // file merged into these.
    void backup_records();
    void merge_records_file();
    // 班级体检…: asks for a roster and opens the class window on it.
    void open_class();
    // A child of the class window, shown as a run on the day it was measured.
    void show_class_child(const ChildRecord& record, const CivilDate& measured_on);
    // Shows a saved visit as a run on its date would.
    void show_visit(const records::ChildKey& child, const records::Visit& visit);
    // Saved visits were added or deleted elsewhere: the chart reads them again.
    void records_changed();
    // A child's details were kept: the run on screen, when it is of that
    // child, is graded again (its age may now be corrected).
    void details_changed(const records::ChildKey& child);
    // The details of the child on screen, as read for the latest run, and
    // how its age stood on the run's day (empty: the age was not reckoned).
    [[nodiscard]] const ChildDetails& details() const { return details_; }
    [[nodiscard]] const std::optional<AgeOnDay>& age_on_run_day() const { return age_; }
    // The record on screen with the birth date as entered: the run itself
    // may have graded one with the birth date moved on by the correction.
    [[nodiscard]] ChildRecord record_as_entered() const;
    // The parents' target height for the child on screen, when both heights are known.
    [[nodiscard]] std::optional<TargetHeight> target_of_child() const;
    // The saved visits of the child on screen with the run on screen among
    // them (in place of a visit saved that day), read over time: the run's
    // falls by either rule, and each saved visit's. Built at the first ask
    // after a run (which also follows a change of details, set or method)
    // or after the visits were read again, and kept until then: it grades
    // every saved visit.
    const records::ChildOverTime& over_time_with_run();
    // "1 岁 2 月": the age as lived on the run's day.
    [[nodiscard]] QString age_as_lived() const;
    void export_records(const std::vector<records::ChildVisits>& children, QWidget* parent);
    // The date the run on screen was made on.
    [[nodiscard]] const CivilDate& run_date() const { return run_date_; }
    [[nodiscard]] RunOutcome last_outcome() const { return last_outcome_; }
    // The saved visits of the child on screen, as the chart shows them (oldest first).
    std::vector<chart::ChildPoint> saved_points(Measure measure);
    QAction* records_action(const char* name) const;
    // What the report shows of the run on screen.
    ReportContent report_content();

    // 选项 -> 参考标准: grades the run on screen again under `set` at once,
    // and remembers the choice for the next start.
    void choose_reference(ReferenceSet set);
    // 选项 -> 评价方法 (only while a set of printed values is in force):
    // grades again at once by the SD values or the percentiles, remembered.
    void choose_method(GradingMethod method);
    // Where the child on screen stands: z-score and percentile of each row.
    [[nodiscard]] const Standing& standing() const { return standing_; }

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
    void build_records_menu();
    void build_options_menu();
    void build_standing_column(QWidget* client);
    void show_standing();
    void update_method_menu();
    void grade_again();
    void update_records_actions();
    [[nodiscard]] bool born_after_run() const;
    void say(const QString& message);
    RunOutcome run_and_show(const CivilDate& date);
    void create_chart();
    void update_chart();
    void update_fall_note();
    void make_status_lines();
    void mark_crossings(chart::GrowthChart& model);
    // Reads the saved visits of the child on screen into visits_ unless they
    // are read already (for this child, since the records last changed).
    void read_visits_unless_read();
    void place_chart();
    void mark_chart_row();
    void show_grid();
    void show_age_note();

    WindowHost& session_;
    std::map<int, Label*> grid_labels_;  // by label number
    std::map<const QObject*, Measure> row_of_control_;  // captions and cells, by the row they belong to
    QWidget* client_ = nullptr;
    GrowthChartView* chart_ = nullptr;
    QWidget* row_mark_ = nullptr;
    Measure chart_measure_ = Measure::height;
    RunOutcome last_outcome_ = RunOutcome::sex_unrecognised;
    bool has_run_ = false;
    CivilDate run_date_;
    // The visits of the child on screen, read once per child and change.
    std::optional<records::ChildKey> visits_of_;
    std::vector<records::Visit> visits_;
    // over_time_with_run as last built; empty when the run or the visits changed since.
    std::optional<records::ChildOverTime> over_time_;
    bool ending_ = false;
    bool whole_age_range_ = false;
    Standing standing_;
    QLabel* fall_note_ = nullptr;
    QLabel* status_message_ = nullptr;
    Single entered_year_ = 0, entered_month_ = 0, entered_day_ = 0;
    ChildDetails details_;
    std::optional<AgeOnDay> age_;
    std::string age_note_words_;  // the run's words for its corrected age
    QLabel* age_note_ = nullptr;
};

}  // namespace tovrenal::ui
