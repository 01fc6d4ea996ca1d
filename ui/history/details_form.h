#pragma once
// 儿童资料: a small form for a child's optional details, opened from the
// history for the chosen child: the gestation at birth in weeks and days,
// the father's and the mother's height. Empty boxes mean unknown (a
// gestation left empty: born at term). What cannot be so is refused with a
// calm word in the form, nothing written; what is kept changes how the
// child's visits are read (corrected age, the parents' target height), so
// the history and the results window read them again at once.

#include <QDialog>

#include "records/records_store.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tovrenal::ui {

class WindowHost;

class DetailsForm : public QDialog {
    Q_OBJECT
public:
    // The form for the child saved as `child_id`, showing `details` as kept.
    DetailsForm(WindowHost& session, QWidget* owner, const records::ChildKey& child, std::int64_t child_id,
                const ChildDetails& details);

    // Checks what the boxes hold and keeps it; true when kept. The form
    // closes after keeping.
    bool save();

    [[nodiscard]] QLineEdit* weeks_box() const { return weeks_; }
    [[nodiscard]] QLineEdit* days_box() const { return days_; }
    [[nodiscard]] QLineEdit* father_box() const { return father_; }
    [[nodiscard]] QLineEdit* mother_box() const { return mother_; }
    [[nodiscard]] QLabel* message() const { return message_; }

signals:
    // The details were kept.
    void saved();

private:
    void say(const QString& text);

    WindowHost& session_;
    std::int64_t child_id_;
    QLineEdit* weeks_ = nullptr;
    QLineEdit* days_ = nullptr;
    QLineEdit* father_ = nullptr;
    QLineEdit* mother_ = nullptr;
    QLabel* message_ = nullptr;
};

// The details the four boxes' texts say (full-width digits count as their
// ASCII forms, blanks around are ignored), or why they cannot be kept, in
// the program's words. A gestation with days but no weeks is refused; with
// weeks and no days it is whole weeks.
struct DetailsFromTexts {
    ChildDetails details;
    QString refused;  // empty: the details may be kept
};
DetailsFromTexts details_from_texts(const QString& weeks, const QString& days, const QString& father,
                                    const QString& mother);

}  // namespace tovrenal::ui
