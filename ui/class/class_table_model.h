#pragma once
// The class as a table model: one row a child, the columns of
// roster/class_columns.h. Nothing is a widget per cell: the view paints the
// rows in sight, so a class of a thousand opens and scrolls at once.
// Grades are drawn in their colours made legible on a light tint, a child
// who needs a look has its name marked, and the five measures taken can be
// mended in place, which grades that row again.

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <memory>

#include "assessment/program_state.h"
#include "roster/class_roll.h"

namespace tovrenal::ui {

class ClassTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The key rows are sorted by: numbers as numbers, grades low to high,
    // dates as dates.
    static constexpr int kSortRole = Qt::UserRole + 1;

    explicit ClassTableModel(QObject* parent = nullptr);
    ~ClassTableModel() override;

    // A new class (after opening a roster, or after the set changed).
    void set_roll(roster::ClassRoll roll);
    [[nodiscard]] const roster::ClassRoll& roll() const { return roll_; }
    roster::ClassRoll& roll_for_change() { return roll_; }
    // Every row has changed (falls marked, grades again).
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // A mended measure was no number: the reason, for the window to show.
    void mend_refused(const QString& reason);
    // A measure was mended and its row graded again.
    void child_mended(int row);

private:
    roster::ClassRoll roll_;
    std::unique_ptr<ProgramState> state_;  // scratch for grading a mended row
};

// Sorting by the model's keys, and the filter "只看需要注意的".
class ClassFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ClassFilter(QObject* parent = nullptr);
    void set_attention_only(bool on);
    [[nodiscard]] bool attention_only() const { return attention_only_; }

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

private:
    bool attention_only_ = false;
};

}  // namespace tovrenal::ui
