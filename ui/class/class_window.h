#pragma once
// 班级体检: a kindergarten class at its health check. Opens a roster (CSV
// as tovrenal-assess reads it, or an Excel workbook's first sheet), shows
// every child graded as the results window grades one, the rows that could
// not be read with the cell to mend, and the summary a health doctor
// reports. The whole class is saved to the records in one step, exported
// as a workbook or CSV, printed or written as a PDF; a double-click shows a
// child in the results window.

#include <QDialog>

#include "roster/class_summary.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace tovrenal::ui {

class ClassFilter;
class ClassTableModel;
class WindowHost;

class ClassWindow : public QDialog {
    Q_OBJECT
public:
    explicit ClassWindow(WindowHost& session);
    // An editor still open is closed first, while the window can take what it says.
    ~ClassWindow() override;

    // Reads and grades the roster at `path`; false (said in a box) when it
    // cannot be read, the class shown before then stays.
    bool load(const QString& path);
    void open_roster();
    void save_all();
    void export_workbook();
    void export_csv();
    void print_report();
    void export_pdf();
    // Grades the class again under the set now in force.
    void regrade();
    // The child in a row of the view, shown in the results window.
    void show_child(const QModelIndex& view_index);

    [[nodiscard]] ClassTableModel* model() const { return model_; }
    [[nodiscard]] ClassFilter* filter() const { return filter_; }
    [[nodiscard]] QTableView* table() const { return table_; }
    [[nodiscard]] QTableWidget* summary_table() const { return summary_; }
    [[nodiscard]] QTableWidget* bad_table() const { return bad_; }
    [[nodiscard]] const roster::ClassSummary& summary() const { return summary_data_; }
    [[nodiscard]] const QString& roster_path() const { return path_; }

private:
    void mark_falls();
    void show_summary();
    void show_bad_rows();
    void update_labels();
    void say(const QString& message);
    bool write(const QString& path, const std::string& bytes, const QString& act);
    [[nodiscard]] QString suggested(const QString& suffix) const;

    WindowHost& session_;
    ClassTableModel* model_ = nullptr;
    ClassFilter* filter_ = nullptr;
    QTableView* table_ = nullptr;
    QTableWidget* summary_ = nullptr;
    QTableWidget* bad_ = nullptr;
    QLabel* definitions_ = nullptr;
    QLabel* source_ = nullptr;
    QLabel* status_ = nullptr;
    QCheckBox* attention_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QList<QPushButton*> class_buttons_;  // of no use before a class is open
    QString path_;
    roster::ClassSummary summary_data_;
};

}  // namespace tovrenal::ui
