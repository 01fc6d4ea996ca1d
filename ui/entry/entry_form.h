#pragma once
// recond, the entry form: the one place a child is typed in. Numeric boxes
// hand the focus on when their text completes a pattern and warn, without
// blocking, when they lose the focus with an implausible value. OK writes
// the record, closes the form and runs the assessment.

#include <QPointer>
#include <QWidget>
#include <array>
#include <deque>
#include <string_view>

#include "core/entry_rules.h"

class QLineEdit;
class QPushButton;

namespace tovrenal::ui {

class Label;
class WindowHost;

class EntryForm : public QWidget {
    Q_OBJECT
public:
    // `owner`, the results window, keeps the form above it and brings it
    // back with it; null only where no results window exists.
    EntryForm(WindowHost& session, QWidget* owner);
    ~EntryForm() override;

    // 0 while Label3 shows "女", -1 while it shows "男".
    [[nodiscard]] Integer sex_toggle() const { return sex_toggle_; }

    // Opens holding this child's name, sex and birth date ("为此儿童录入").
    void prefill(const ChildRecord& child);

    void Command1_Click();  // the sex
    void Command2_Click();  // OK
    void Command3_Click();  // Cancel

    // Key release in a numeric box: hand the focus on when the pattern completes.
    void Text2_keyup() { advance_if_complete(box("Text2")); }
    void Text3_KeyUp() { advance_if_complete(box("Text3")); }
    void Text4_KeyUp() { advance_if_complete(box("Text4")); }
    void Text5_KeyUp() { advance_if_complete(box("Text5")); }
    void Text6_KeyUp() { advance_if_complete(box("Text6")); }
    void Text7_KeyUp() { advance_if_complete(box("Text7")); }
    void Text8_KeyUp() { advance_if_complete(box("Text8")); }
    void Text9_KeyUp() { advance_if_complete(box("Text9")); }

    // Focus loss of a numeric box: warn when its value is implausible.
    void Text2_LostFocus() { warn_if_implausible(box("Text2")); }
    void Text3_LostFocus() { warn_if_implausible(box("Text3")); }
    void Text4_LostFocus() { warn_if_implausible(box("Text4")); }
    void Text5_LostFocus() { warn_if_implausible(box("Text5")); }
    void Text6_LostFocus() { warn_if_implausible(box("Text6")); }
    void Text7_LostFocus() { warn_if_implausible(box("Text7")); }
    void Text8_LostFocus() { warn_if_implausible(box("Text8")); }
    void Text9_LostFocus() { warn_if_implausible(box("Text9")); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Box {
        QLineEdit* edit = nullptr;
        const EntryRule* rule = nullptr;
        void (EntryForm::*key_up)() = nullptr;
        void (EntryForm::*lost_focus)() = nullptr;
    };

    void Form_Load();
    void Form_Unload();
    void build_layout();
    void on_focus_changed(QWidget* old, QWidget* now);
    void fold_full_width_in(QLineEdit* edit);
    void drop_control_characters_in_name();
    const Box& box(std::string_view name) const;
    void advance_if_complete(const Box& box);
    void warn_if_implausible(const Box& box);
    void run_pending_checks();

    WindowHost& session_;
    QLineEdit* name_ = nullptr;     // Text1
    Label* sex_ = nullptr;          // Label3
    std::array<Box, kEntryRules.size()> boxes_{};
    QPushButton* sex_button_ = nullptr;  // Command1
    QPushButton* ok_ = nullptr;          // Command2
    QPushButton* cancel_ = nullptr;      // Command3
    Integer sex_toggle_ = 0;
    std::deque<const Box*> pending_checks_;  // focus losses whose check has not run yet
    bool checking_ = false;  // a warning is up; later checks wait their turn
    // The box a printable key was last pressed in (not an auto-repeat):
    // only that key's release there ends typing and may advance.
    QObject* typing_in_ = nullptr;
    QMetaObject::Connection focus_watch_;
    bool unloaded_ = false;
};

}  // namespace tovrenal::ui
