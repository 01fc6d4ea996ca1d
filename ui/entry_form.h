#pragma once
// recond, the entry form: the one place a child is typed in. Numeric boxes
// hand the focus on when their text completes a pattern and warn, without
// blocking, when they lose the focus with an implausible value. OK writes
// the record, closes the form and runs the assessment.

#include <QPointer>
#include <QWidget>
#include <array>
#include <deque>

#include "core/entry_rules.h"

class QLineEdit;
class QPushButton;

namespace tovrenal::ui {

class Label;
class Session;

class EntryForm : public QWidget {
    Q_OBJECT
public:
    explicit EntryForm(Session& session);
    ~EntryForm() override;

    // 0 while Label3 shows "女", -1 while it shows "男".
    [[nodiscard]] Integer sex_toggle() const { return sex_toggle_; }

    void Command1_Click();  // the sex
    void Command2_Click();  // OK
    void Command3_Click();  // Cancel

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Box {
        QLineEdit* edit = nullptr;
        const EntryRule* rule = nullptr;
    };

    void Form_Load();
    void Form_Unload();
    void build_layout();
    void on_focus_changed(QWidget* old, QWidget* now);
    // Key release in a numeric box: hand the focus on when the pattern completes.
    void key_up(const Box& box);
    // Focus loss of a numeric box: warn when its value is implausible.
    void lost_focus(const Box& box);
    void run_pending_checks();

    Session& session_;
    QLineEdit* name_ = nullptr;     // Text1
    Label* sex_ = nullptr;          // Label3
    std::array<Box, kEntryRules.size()> boxes_{};
    QPushButton* sex_button_ = nullptr;  // Command1
    QPushButton* ok_ = nullptr;          // Command2
    QPushButton* cancel_ = nullptr;      // Command3
    Integer sex_toggle_ = 0;
    std::deque<const Box*> pending_checks_;  // focus losses whose check has not run yet
    bool checking_ = false;  // a warning is up; later checks wait their turn
    bool unloaded_ = false;
};

}  // namespace tovrenal::ui
