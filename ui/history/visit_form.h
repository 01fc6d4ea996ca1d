#pragma once
// 补录以前的测量 / 修改此次记录: a small form of its own (not the entry form,
// which stays as it is) for one measurement of a child already in the
// records: its date and five measures. Saved, it is graded as a run on that
// date, kept as a visit, and the history, the chart and the fall check see
// it at once. Adding stays open for the next line of a health booklet (the
// boxes cleared, the focus on the date); mending replaces the one visit and
// closes. Enter moves to the next box, and saves from the last.

#include <QDialog>
#include <array>
#include <memory>
#include <optional>

#include "records/records_store.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tovrenal {
struct ProgramState;
}

namespace tovrenal::ui {

class WindowHost;

class VisitForm : public QDialog {
    Q_OBJECT
public:
    // Adds measurements of `child`; with `mending`, mends that saved visit.
    VisitForm(WindowHost& session, QWidget* owner, const records::ChildKey& child,
              std::optional<records::Visit> mending = std::nullopt);
    ~VisitForm() override;

    // Checks, grades and saves what the boxes hold; true when saved.
    bool save();

    [[nodiscard]] QLineEdit* date_box() const { return date_; }
    // Weight, height, sitting height, head, chest: the entry form's order.
    [[nodiscard]] const std::array<QLineEdit*, 5>& measure_boxes() const { return measures_; }
    [[nodiscard]] QLabel* message() const { return message_; }
    [[nodiscard]] bool mending() const { return mending_.has_value(); }

signals:
    // A visit was saved or replaced.
    void saved();

private:
    void show_problems();
    void say(const QString& text, bool problem);

    WindowHost& session_;
    records::ChildKey child_;
    std::optional<records::Visit> mending_;
    std::unique_ptr<ProgramState> state_;  // graded here, not on the results window's run
    QLineEdit* date_ = nullptr;
    std::array<QLineEdit*, 5> measures_{};
    QLabel* message_ = nullptr;
    QPushButton* save_ = nullptr;
    bool edited_ = false;  // something typed since the form opened or last saved
};

}  // namespace tovrenal::ui
