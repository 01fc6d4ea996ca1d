#pragma once
// 历史记录: the children with saved visits and, for the chosen child, its
// visits with their grades in the grades' colours. A measure that fell two
// grades or more since the visit before is marked, with a calm word. A
// visit opens in the results window as a run on its date would show it;
// a visit, or a child with all its visits, is deleted after a question that
// names what goes. Measurements from before, such as a health booklet's,
// are added in a small form of their own, and a saved visit can be mended.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <vector>

#include "records/child_growth.h"
#include "records/records_store.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace tovrenal::ui {

class WindowHost;
class VisitForm;
class DetailsForm;

class HistoryWindow : public QDialog {
    Q_OBJECT
public:
    HistoryWindow(WindowHost& session, QWidget* owner);
    // The form for past measurements goes with the window it belongs to.
    ~HistoryWindow() override;

    // Reads the records again (after a save, a delete).
    void reload();

    void open_visit();
    void delete_visit();
    void delete_child();
    void export_child();
    // 补录以前的测量… for the chosen child; 修改此次记录… for the chosen visit.
    void add_past_measurement();
    void mend_visit();
    [[nodiscard]] VisitForm* visit_form() const;
    // 儿童资料… for the chosen child: its gestation at birth and the parents' heights.
    void edit_details();
    [[nodiscard]] DetailsForm* details_form() const;

    [[nodiscard]] QTableWidget* children_table() const { return children_table_; }
    [[nodiscard]] QTableWidget* visits_table() const { return visits_table_; }

private:
    void show_visits();
    // The buttons that act on a visit, usable exactly when one is chosen.
    void enable_visit_buttons();
    [[nodiscard]] const records::ChildSummary* chosen_child() const;
    [[nodiscard]] const records::Visit* chosen_visit() const;
    void report(const records::Status& status);
    void delete_after_asking(const QString& question, const QString& act,
                             const std::function<void(records::RecordsStore&, records::Status&)>& remove);

    WindowHost& session_;
    QTableWidget* children_table_ = nullptr;
    QTableWidget* visits_table_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* target_ = nullptr;  // the parents' target height, when known
    QPushButton* open_ = nullptr;
    QPushButton* delete_visit_ = nullptr;
    QPushButton* delete_child_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* add_past_ = nullptr;
    QPushButton* mend_ = nullptr;
    QPushButton* details_ = nullptr;
    QPointer<QDialog> form_;  // the VisitForm while open
    QPointer<QDialog> details_form_;
    void open_form(const records::ChildKey& child, std::optional<records::Visit> mending);
    std::vector<records::ChildSummary> children_;
    std::vector<records::Visit> visits_;
};

// "小明（男，2023-03-10 生）": how a child is named in questions and lists.
QString child_label(const records::ChildKey& child);

}  // namespace tovrenal::ui
