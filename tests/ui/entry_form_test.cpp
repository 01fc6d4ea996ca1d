// The entry form driven as a user drives it: typing, Tab, clicks, OK.
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

#include "ui/entry/entry_form.h"
#include "ui/look/control_layout.h"
#include "ui/results/over_age_notice.h"
#include "ui/results/results_window.h"
#include "ui_test_support.h"

using namespace tovrenal;
using namespace tovrenal::ui;
using namespace tovrenal::ui::testing;

// Drives the entry form with real key, mouse and input-method events through QTest, then checks
// three things: the recorded warning boxes and beeps on h->doubles, the record kept in the session
// state, and the cells of the results window that the record fills.
class EntryFormTest : public WindowTest {
    Q_OBJECT


    EntryForm* open_form() {
        // Each test reaches the form through the results window's own click handler, so every test
        // opens it the way a user does; callers QVERIFY the returned pointer before they touch any
        // control.
        h->session->results_window()->m_recond_Click();
        return activated(h->session->entry_form());
    }
    // findChild matches on objectName and returns null when nothing matches; Text1 to Text9 and
    // Command1 to Command3 are the object names the tests rely on.
    QLineEdit* box(EntryForm* form, const char* name) { return form->findChild<QLineEdit*>(name); }
    QPushButton* button(EntryForm* form, const char* name) { return form->findChild<QPushButton*>(name); }
    // The sex is read from the Label3 text rather than from sex_toggle(), so a test sees what the
    // user sees on screen.
    QString sex(EntryForm* form) { return form->findChild<QLabel*>("Label3")->text(); }
    // Reads one results-window cell by its label name; it only means something after OK has stored
    // a record.
    QString grid(const char* name) { return h->session->results_window()->label(name)->text(); }
    // Lets queued focus-loss checks run.
    static void settle() { QTest::qWait(10); }

    // Types into a box that has the focus, then leaves it with Tab.
    void type_and_leave(EntryForm* form, const char* name, const QString& text) {
        QLineEdit* edit = box(form, name);
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(edit, text);
        // Tab is sent only if the focus is still in the box, because completing the box's pattern
        // may already have moved the focus on; a Tab then would also leave the next box and could
        // set off its check.
        if (QApplication::focusWidget() == edit) QTest::keyClick(edit, Qt::Key_Tab);
        settle();
    }

private slots:
    // QTest calls init and cleanup around every test function and every data row, so each case
    // starts from begin() and ends with end().
    void init() { begin(); }
    void cleanup() { end(); }

    void opens_afresh_with_its_layout() {
        EntryForm* form = open_form();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("录入单"));
        QCOMPARE(QApplication::focusWidget(), box(form, "Text1"));
        QCOMPARE(sex(form), QStringLiteral("女"));
        QCOMPARE(form->sex_toggle(), Integer{0});
        // The lengths follow Text1 to Text9 in order: for example 4 for the year, 2 for the month
        // and 5 for the height.
        const int lengths[] = {8, 4, 2, 2, 4, 5, 4, 4, 4};
        for (int i = 0; i < 9; ++i) {
            QLineEdit* edit = box(form, qPrintable(QStringLiteral("Text%1").arg(i + 1)));
            QVERIFY(edit);
            QCOMPARE(edit->maxLength(), lengths[i]);
            QVERIFY(edit->text().isEmpty());
        }
        QCOMPARE(form->findChild<QLabel*>("Label1")->text(), QStringLiteral("姓  名："));
        QCOMPARE(form->findChild<QLabel*>("Label17")->text(), QStringLiteral("胸  围："));
        QCOMPARE(button(form, "Command2")->text(), QStringLiteral("确定"));
        // OK is not the default button, so the full-entry test first moves the focus onto OK and
        // then presses Return.
        QVERIFY(!button(form, "Command2")->isDefault());
    }

    void tab_order_runs_through_every_control() {
        EntryForm* form = open_form();
        QVERIFY(form);
        // The cycle starts and ends at Text1, which holds the focus on opening; Command1, the sex
        // button, sits between the name and the year.
        const char* order[] = {"Text1", "Command1", "Text2", "Text3", "Text4", "Text5",   "Text6",
                               "Text7", "Text8",    "Text9", "Command2", "Command3", "Text1"};
        // The loop starts at 1 because order[0] is the starting focus, not a Tab target.
        for (std::size_t i = 1; i < std::size(order); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(order[i]));
        }
        // The wait lets any checks queued by the twelve focus losses run before the count below is
        // read.
        settle();
        QVERIFY(h->doubles.boxes.shown.empty());  // empty boxes never warn
    }

    // Each border is tested on both sides with a pair of rows, one that warns and one that passes.
    void range_borders_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warning");  // empty: none
        const QString year = QStringLiteral("年份输入可能有错！");
        const QString month = QStringLiteral("月份输入有错！");
        const QString day = QStringLiteral("日期输入可能有错！");
        const QString weight = QStringLiteral("体重输入可能有错！");
        const QString height = QStringLiteral("身高输入可能有错！");
        const QString seat = QStringLiteral("坐高输入可能有错！");
        const QString head = QStringLiteral("头围输入可能有错！");
        const QString chest = QStringLiteral("胸围输入可能有错！");
        // The clock reads 2024.
        QTest::newRow("year Y-8") << "Text2" << "2016" << year;
        // With the clock at 2024, 2017 and 2025 pass while 2016 and 2026 warn, so the accepted
        // years run from Y-7 to Y+1; four letters warn like a year out of range.
        QTest::newRow("year Y-7") << "Text2" << "2017" << "";
        QTest::newRow("year Y+1") << "Text2" << "2025" << "";
        QTest::newRow("year Y+2") << "Text2" << "2026" << year;
        QTest::newRow("year letters") << "Text2" << "abcd" << year;
        // 0 warns while .5 passes, so a month only has to be above zero, fractions included; two
        // blanks warn just as 0 does.
        QTest::newRow("month 0") << "Text3" << "0" << month;
        QTest::newRow("month 12") << "Text3" << "12" << "";
        QTest::newRow("month 0.5") << "Text3" << ".5" << "";
        QTest::newRow("month blanks") << "Text3" << "  " << month;
        QTest::newRow("day 31") << "Text4" << "31" << "";
        QTest::newRow("day 32") << "Text4" << "32" << day;
        // Weight warns at 3 and passes at 3.1, passes at 35 and warns at 35.1: the lower border is
        // excluded and the upper one included.
        QTest::newRow("weight 3") << "Text5" << "3" << weight;
        QTest::newRow("weight 3.1") << "Text5" << "3.1" << "";
        QTest::newRow("weight 35") << "Text5" << "35" << "";
        QTest::newRow("weight 35.1") << "Text5" << "35.1" << weight;
        // The rows for height, sitting height and chest each check one value that warns and one
        // that passes; the head rows check both ends, with 30 and 58.1 warning and 58 passing.
        QTest::newRow("height 45") << "Text6" << "45" << height;
        QTest::newRow("height 135") << "Text6" << "135" << "";
        QTest::newRow("seat 30") << "Text7" << "30" << seat;
        QTest::newRow("seat 75") << "Text7" << "75" << "";
        QTest::newRow("head 30") << "Text8" << "30" << head;
        QTest::newRow("head 58") << "Text8" << "58" << "";
        QTest::newRow("head 58.1") << "Text8" << "58.1" << head;
        QTest::newRow("chest 29") << "Text9" << "29" << chest;
        QTest::newRow("chest 65") << "Text9" << "65" << "";
    }

    void range_borders() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, warning);
        EntryForm* form = open_form();
        QVERIFY(form);
        // qPrintable is enough here, because the resulting pointer is used only during this call.
        type_and_leave(form, qPrintable(box), text);
        const auto& shown = h->doubles.boxes.shown;
        if (warning.isEmpty()) {
            // A value in range must raise no box and no beep at all.
            QCOMPARE(shown.size(), std::size_t{0});
            QCOMPARE(h->doubles.beeper.beeps, 0);
            return;
        }
        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown[0].text, warning);
        QCOMPARE(shown[0].title, QStringLiteral("资料录入"));
        QVERIFY(shown[0].stop_icon);
        // One beep, after the box was closed.
        QCOMPARE(h->doubles.beeper.beeps, 1);
        // beeps_when_shown records the beep count at the moment each box appeared; {0} means the
        // box came before any beep.
        QCOMPARE(h->doubles.boxes.beeps_when_shown, std::vector<int>{0});
        // this-> is needed because the fetched QString named box hides the member function box().
        QCOMPARE(this->box(form, qPrintable(box))->text(), text);  // the text stays as typed
    }

    // A box moves the focus on only when its text completes a pattern: a full two-digit month, a
    // four-digit year, or a value that ends in one decimal digit.
    void auto_advance_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus_after");
        QTest::newRow("month 5 stays") << "Text3" << "5" << "Text3";
        // 5 fills only one of the month's two places, so the focus stays; 05 fills both and the
        // focus moves to the day.
        QTest::newRow("month 05 advances") << "Text3" << "05" << "Text4";
        QTest::newRow("year 2021") << "Text2" << "2021" << "Text3";
        QTest::newRow("weight 9.5") << "Text5" << "9.5" << "Text6";
        QTest::newRow("weight 12.5") << "Text5" << "12.5" << "Text6";
        // The rows 125 and 100 hold no decimal point, so they complete no pattern and the focus
        // stays in the box.
        QTest::newRow("weight 125 never") << "Text5" << "125" << "Text5";
        QTest::newRow("height 98.5") << "Text6" << "98.5" << "Text7";
        QTest::newRow("height 105.5") << "Text6" << "105.5" << "Text7";
        QTest::newRow("height 100 stays") << "Text6" << "100" << "Text6";
        // Text9 is the last box in the tab order, so completing it moves the focus onto OK.
        QTest::newRow("chest to OK") << "Text9" << "50.5" << "Command2";
    }

    void auto_advance() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, focus_after);
        EntryForm* form = open_form();
        QVERIFY(form);
        QLineEdit* edit = this->box(form, qPrintable(box));
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(edit, text);
        // The check runs straight after keyClicks, with no wait, because the advance happens
        // during the key events themselves.
        QCOMPARE(QApplication::focusWidget()->objectName(), focus_after);
    }

    // Only the release that ends typing in a box advances: navigation,
    // editing and modifier keys in a completed box leave the focus there.
    void keys_that_do_not_type_never_advance_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Left") << int(Qt::Key_Left) << 0;
        QTest::newRow("Right") << int(Qt::Key_Right) << 0;
        QTest::newRow("Home") << int(Qt::Key_Home) << 0;
        QTest::newRow("End") << int(Qt::Key_End) << 0;
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier);
        QTest::newRow("Shift") << int(Qt::Key_Shift) << int(Qt::ShiftModifier);
    }

    void keys_that_do_not_type_never_advance() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        EntryForm* form = open_form();
        QVERIFY(form);
        QLineEdit* month = box(form, "Text3");
        month->setFocus(Qt::TabFocusReason);
        // setText sends no key events, so the box is complete without any release having moved the
        // focus.
        month->setText(QStringLiteral("07"));  // already complete
        // keyClick sends both a press and a release; even the release must not move the focus on.
        QTest::keyClick(month, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QApplication::focusWidget(), month);
    }

    void shift_tab_back_into_a_completed_box_stays_there() {
        EntryForm* form = open_form();
        QVERIFY(form);
        box(form, "Text3")->setText(QStringLiteral("07"));
        QLineEdit* day = box(form, "Text4");
        day->setFocus(Qt::TabFocusReason);
        // The press moves the focus back; its release arrives in the completed box.
        QTest::keyPress(day, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), box(form, "Text3"));
        // The release is sent to whichever control now holds the focus, which is the completed
        // Text3; an advance on any release there would move the focus to Text4.
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), box(form, "Text3"));
    }

    void a_held_digit_fills_one_box_and_advances_once() {
        EntryForm* form = open_form();
        QVERIFY(form);
        box(form, "Text3")->setFocus(Qt::TabFocusReason);
        // As the keyboard sends a held key: a press, repeated press/release
        // pairs marked auto-repeat, and one real release at the end.
        const auto send = [](QEvent::Type type, bool repeat) {
            // The last constructor argument marks the event as an auto-repeat; the text 1 is what
            // the line edit inserts.
            QKeyEvent event(type, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"), repeat);
            QApplication::sendEvent(QApplication::focusWidget(), &event);
        };
        send(QEvent::KeyPress, false);
        // This makes nine presses in all, but the month's maxLength of 2 keeps only two digits;
        // the auto-repeat releases must not advance, or the later presses would spill into Text4
        // and Text5.
        for (int i = 0; i < 8; ++i) {
            send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
        }
        send(QEvent::KeyRelease, false);
        QCOMPARE(box(form, "Text3")->text(), QStringLiteral("11"));
        QCOMPARE(box(form, "Text4")->text(), QString());
        QCOMPARE(box(form, "Text5")->text(), QString());
        // Only the final real release ends the typing, so the focus moves on exactly once, to the
        // day box.
        QCOMPARE(QApplication::focusWidget(), box(form, "Text4"));
    }

    void full_width_digits_become_ascii_as_they_are_typed() {
        EntryForm* form = open_form();
        QVERIFY(form);
        QLineEdit* weight = box(form, "Text5");
        weight->setFocus(Qt::TabFocusReason);
        // Typed as an input method hands them over: key events carrying the text.
        for (const QString& c : {QStringLiteral("１"), QStringLiteral("２"), QStringLiteral("．"), QStringLiteral("５")}) {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                // Key_unknown carries no digit key code, so the conversion has to work from the
                // event's text alone.
                QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, c);
                QApplication::sendEvent(QApplication::focusWidget(), &event);
            }
        }
        QCOMPARE(weight->text(), QStringLiteral("12.5"));
        QCOMPARE(QApplication::focusWidget(), box(form, "Text6"));  // the pattern completed
        QTest::mouseClick(button(form, "Command2"), Qt::LeftButton);
        // The converted text also reaches the record: 12.5 kg is stored once OK is pressed.
        QCOMPARE(h->session->state().record.weight_kg, 12.5F);
    }

    // A name pasted with a line break or a tab keeps the rest, as shown, and
    // OK takes it so: the form never saves a name the merge would refuse.
    void a_pasted_name_loses_its_control_characters() {
        EntryForm* form = open_form();
        QVERIFY(form);
        QLineEdit* name = box(form, "Text1");
        name->setFocus(Qt::TabFocusReason);
        name->insert(QStringLiteral("大"));
        // The clipboard holds a tab, a DEL and a newline mixed in with the two characters; paste
        // inserts at the cursor, after the first character.
        QApplication::clipboard()->setText(QStringLiteral("小\t明\x7f\n"));
        name->paste();
        name->insert(QStringLiteral("子"));
        // The control characters are gone from the box, and the text typed after the paste follows
        // straight on.
        QCOMPARE(name->text(), QStringLiteral("大小明子"));
        QTest::mouseClick(button(form, "Command2"), Qt::LeftButton);
        // The stored name is the same text the box shows, with no control characters added back.
        QCOMPARE(h->session->state().record.child_name, std::string("大小明子"));
    }

    void out_of_range_chest_moves_to_ok_and_warns_at_once() {
        EntryForm* form = open_form();
        QVERIFY(form);
        QLineEdit* chest = box(form, "Text9");
        chest->setFocus(Qt::TabFocusReason);
        // 70.0 completes the chest pattern, so the focus moves onto OK, but 70 lies above the 65
        // that the range rows accept.
        QTest::keyClicks(chest, QStringLiteral("70.0"));
        QCOMPARE(QApplication::focusWidget(), button(form, "Command2"));
        // The warning for the box just left is queued, so it only shows after the wait.
        settle();
        QCOMPARE(h->doubles.boxes.shown.size(), std::size_t{1});
        QCOMPARE(h->doubles.boxes.shown[0].text, QStringLiteral("胸围输入可能有错！"));
        QVERIFY(h->session->entry_form());  // OK was focused, not pressed
    }

    void one_warning_per_focus_loss() {
        EntryForm* form = open_form();
        QVERIFY(form);
        QLineEdit* weight = box(form, "Text5");
        weight->setFocus(Qt::TabFocusReason);
        // 99 is above the upper weight border of 35, so leaving this box must warn.
        QTest::keyClicks(weight, QStringLiteral("99"));
        // A mouse click elsewhere in the form takes the focus: one warning.
        QTest::mouseClick(box(form, "Text8"), Qt::LeftButton);
        settle();
        QCOMPARE(h->doubles.boxes.shown.size(), std::size_t{1});

        // The form losing activation to another window is no focus loss.
        weight->setFocus(Qt::TabFocusReason);
        settle();
        // The other window is a stack widget; it closes when the test returns.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        settle();
        QCOMPARE(h->doubles.boxes.shown.size(), std::size_t{1});
        // After reactivation the focus is back in the weight box and no second warning has been
        // shown.
        QCOMPARE(QApplication::focusWidget(), weight);

        // Tab away: the second warning, for the second focus loss.
        QTest::keyClick(weight, Qt::Key_Tab);
        settle();
        QCOMPARE(h->doubles.boxes.shown.size(), std::size_t{2});
        QCOMPARE(h->doubles.beeper.beeps, 2);
    }

    void a_click_on_ok_warns_first_then_acts() {
        EntryForm* form = open_form();
        QVERIFY(form);
        QLineEdit* weight = box(form, "Text5");
        weight->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(weight, QStringLiteral("99"));
        // The click takes the focus from the weight box, so the warning shows, and the same click
        // still reaches OK; the form closes and stores 99 unchanged.
        QTest::mouseClick(button(form, "Command2"), Qt::LeftButton);
        settle();
        QCOMPARE(h->doubles.boxes.shown.size(), std::size_t{1});
        QVERIFY(!h->session->entry_form());
        QCOMPARE(h->session->state().record.weight_kg, 99.0F);
    }

    void parse_cases_reach_the_record() {
        EntryForm* form = open_form();
        QVERIFY(form);
        // setText sends no key events, so none of these values warn or advance; they go straight
        // to OK's parsing.
        box(form, "Text5")->setText(QStringLiteral("1 2"));
        box(form, "Text6")->setText(QStringLiteral("85.3"));
        box(form, "Text7")->setText(QStringLiteral("12a"));
        box(form, "Text8")->setText(QStringLiteral("1,5"));
        box(form, "Text2")->setText(QStringLiteral("9E99"));
        QTest::mouseClick(button(form, "Command2"), Qt::LeftButton);
        const ChildRecord& r = h->session->state().record;
        // 1 2 reads as 12, so the blank is skipped; 12a reads as 12, stopping at the letter; 1,5
        // reads as 1, stopping at the comma.
        QCOMPARE(r.weight_kg, 12.0F);
        QCOMPARE(r.height_cm, 85.3F);
        QCOMPARE(r.sitting_height_cm, 12.0F);
        QCOMPARE(r.head_cm, 1.0F);
        // 9E99 is far beyond the float range, so the birth year is stored as infinity.
        QVERIFY(std::isinf(r.birth_year));
        // A year no Single can hold: no age, no age rows, no crash.
        QCOMPARE(grid("Label6"), QString());
        QCOMPARE(grid("Label29"), QString());
        QCOMPARE(grid("Label59"), QStringLiteral(" 9.8"));  // girls' 85.5 cm row
    }

    // Empty boxes parse to zero, and OK still runs the whole result on those zeros.
    void ok_with_every_box_empty_runs_on_zeros() {
        EntryForm* form = open_form();
        QVERIFY(form);
        QTest::mouseClick(button(form, "Command2"), Qt::LeftButton);
        const ChildRecord& r = h->session->state().record;
        QCOMPARE(QString::fromStdString(r.child_name), QString());
        // Even with no click on Command1, OK stores the sex shown on opening.
        QCOMPARE(QString::fromStdString(r.child_sex), QStringLiteral("女"));
        for (const float v : {r.birth_year, r.birth_month, r.birth_day, r.weight_kg, r.height_cm,
                              r.sitting_height_cm, r.head_cm, r.chest_cm})
            QCOMPARE(v, 0.0F);
        QCOMPARE(grid("Label4"), QStringLiteral("女"));
        // Label6 shows the clock year minus a birth year of 0, with a leading space.
        QCOMPARE(grid("Label6"), QStringLiteral(" 2024"));
        QVERIFY(h->session->over_age_notice());  // born in year 0
        QVERIFY(h->doubles.boxes.shown.empty());
    }

    void sex_toggle_across_openings() {
        EntryForm* form = open_form();
        QVERIFY(form);
        QPushButton* change = button(form, "Command1");
        const char* expected[] = {"男", "女", "男"};
        for (const char* s : expected) {
            // Each click flips the label, starting from the value shown on opening.
            QTest::mouseClick(change, Qt::LeftButton);
            QCOMPARE(sex(form), QString::fromUtf8(s));
        }
        // After three clicks, an odd number, the toggle reads -1, against 0 on opening.
        QCOMPARE(form->sex_toggle(), Integer{-1});
        QTest::mouseClick(button(form, "Command3"), Qt::LeftButton);  // Cancel
        QTRY_VERIFY(!h->session->entry_form());

        // Reopening resets the form: the label and the name are fresh, and one click gives the
        // same first sex again.
        form = open_form();
        QVERIFY(form);
        QCOMPARE(sex(form), QStringLiteral("女"));
        QVERIFY(box(form, "Text1")->text().isEmpty());
        QTest::mouseClick(button(form, "Command1"), Qt::LeftButton);
        QCOMPARE(sex(form), QStringLiteral("男"));
    }

    void results_window_is_disabled_while_the_form_is_open() {
        ResultsWindow* results = h->session->results_window();
        EntryForm* form = open_form();
        QVERIFY(form);
        // The results window stays disabled for as long as the form is open.
        QVERIFY(!results->isEnabled());
        form->close();  // the close box
        QTRY_VERIFY(!h->session->entry_form());
        QVERIFY(results->isEnabled());
        // The close box stores nothing: child_sex stays empty, whereas OK stores the sex even when
        // every box is empty.
        QCOMPARE(QString::fromStdString(h->session->state().record.child_sex), QString());  // nothing stored

        form = open_form();
        QVERIFY(form);
        QTest::mouseClick(button(form, "Command2"), Qt::LeftButton);
        // Empty boxes: born in year 0, far over seven. The notice holds the
        // results window disabled until it closes.
        QTRY_VERIFY(!h->session->entry_form());
        QVERIFY(h->session->over_age_notice());
        QVERIFY(!results->isEnabled());
        h->session->over_age_notice()->close();
        QTRY_VERIFY(!h->session->over_age_notice());
        QVERIFY(results->isEnabled());
    }

    // A click on OK that takes the focus from a box with an implausible
    // value: the warning comes first, and the real modal box swallows the
    // click; the parent may correct the value, and a second click acts.
    void a_click_that_raises_a_warning_is_dropped_then_a_second_click_acts() {
        // With real_for_ms set, the warning double shows a real modal box for 150 ms before its
        // timer closes it.
        h->doubles.boxes.real_for_ms = 150;
        EntryForm* form = open_form();
        QVERIFY(form);
        // 2023 lies inside Y-7 to Y+1, so the year raises no warning of its own and the only
        // warning is the weight's.
        type_and_leave(form, "Text2", QStringLiteral("2023"));
        QLineEdit* weight = box(form, "Text5");
        weight->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(weight, QStringLiteral("99"));
        QPushButton* ok = button(form, "Command2");
        // The press alone takes the focus from the weight box, so the modal warning opens between
        // the press and the release.
        QTest::mousePress(ok, Qt::LeftButton);
        QTest::qWait(400);  // the warning shows and is closed by its timer
        // The release comes after the modal box has closed, so Qt sees no complete click on OK.
        QTest::mouseRelease(ok, Qt::LeftButton);
        QCOMPARE(h->doubles.boxes.shown.size(), std::size_t{1});
        QCOMPARE(h->doubles.boxes.shown[0].text, QStringLiteral("体重输入可能有错！"));
        QVERIFY(h->session->entry_form());  // the click was dropped

        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(!h->session->entry_form());
        QCOMPARE(h->session->state().record.weight_kg, 99.0F);
        // The second click leaves no box with a value in it, so it raises no new warning, and OK
        // stores 99.
        QCOMPARE(h->doubles.boxes.shown.size(), std::size_t{1});
    }

    // The form belongs to the results window: the window manager keeps it
    // above its owner, and the owner brings it back.
    void the_form_is_owned_by_the_results_window() {
        ResultsWindow* results = h->session->results_window();
        EntryForm* form = open_form();
        QVERIFY(form);
        // The two windows are compared through their QWindow handles, since transientParent is a
        // property of QWindow.
        QVERIFY(form->windowHandle()->transientParent() == results->windowHandle());
    }

    void a_click_on_the_disabled_results_window_brings_the_form_back() {
        ResultsWindow* results = h->session->results_window();
        EntryForm* form = open_form();
        QVERIFY(form);
        form->showMinimized();
        results->activateWindow();
        // Either window may end up active here, because window managers differ in which window
        // they activate in this case.
        QTRY_VERIFY(QApplication::activeWindow() == results || QApplication::activeWindow() == form);
        // The click lands on a label of the disabled results window; the form must come out of
        // minimized and become active.
        QTest::mouseClick(results->label("Label17"), Qt::LeftButton);
        QTRY_VERIFY(!form->isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form));
    }

    void the_results_windows_close_button_waits_for_the_form() {
        ResultsWindow* results = h->session->results_window();
        EntryForm* form = open_form();
        QVERIFY(form);
        // close() returns false because the close is refused while the form is open; the program
        // does not end and the form takes the activation.
        QVERIFY(!results->close());
        QCOMPARE(h->program_ends, 0);
        QVERIFY(results->isVisible());
        QVERIFY(h->session->entry_form());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form));
    }

    // A boy typed in from the keyboard, as a parent does it: auto-advance
    // carries the focus from box to box.
    void full_entry_of_a_boy_then_a_girl() {
        EntryForm* form = open_form();
        QVERIFY(form);
        // insert sends no key events, like text committed by an input method, so the name box
        // never auto-advances.
        box(form, "Text1")->insert(QStringLiteral("小明"));  // typed through an input method
        // One click on Command1 switches the sex away from the value shown on opening.
        QTest::mouseClick(button(form, "Command1"), Qt::LeftButton);
        box(form, "Text2")->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2023"));  // -> Text3
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("03"));    // -> Text4
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10"));    // -> Text5
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10.2"));  // -> Text6
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("76.0"));  // -> Text7
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("47.0"));  // -> Text8
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("46.0"));  // -> Text9
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("46.0"));  // -> OK
        QCOMPARE(QApplication::focusWidget(), button(form, "Command2"));
        // Return acts here because OK holds the focus; OK is not the default button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        QVERIFY(h->doubles.boxes.shown.empty());
        QVERIFY(!h->session->entry_form());

        QCOMPARE(grid("Label2"), QStringLiteral("小明"));
        QCOMPARE(grid("Label4"), QStringLiteral("男"));
        // Label6 and Label8 come from the birth date 2023-03-10 measured against the clock.
        QCOMPARE(grid("Label6"), QStringLiteral(" 1"));
        QCOMPARE(grid("Label8"), QStringLiteral(" 0"));
        // Label29 to Label33 hold the five weight bands for this boy; the middle band equals the
        // typed weight of 10.2.
        const char* bands[] = {" 8.1", " 9.1", " 10.2", " 11.3", " 12.4"};
        for (int i = 0; i < 5; ++i) QCOMPARE(grid(qPrintable(QStringLiteral("Label%1").arg(29 + i))), QString(bands[i]));
        QCOMPARE(grid("Label34"), QStringLiteral(" 10.2"));
        QLabel* grade = h->session->results_window()->label("Label35");
        QCOMPARE(grade->text(), QStringLiteral("均值"));
        // The grade cell is coloured as well as labelled, with the exact RGB value (0, 192, 0).
        QCOMPARE(grade->palette().color(QPalette::WindowText), QColor(0, 192, 0));

        // Then a girl: every band and grade cell comes from the girls' tables.
        form = open_form();
        QVERIFY(form);
        // setText skips auto-advance, and Text7 to Text9 stay empty, so the form is filled without
        // focus changes.
        box(form, "Text1")->setText(QStringLiteral("小红"));
        box(form, "Text2")->setText(QStringLiteral("2020"));
        box(form, "Text3")->setText(QStringLiteral("01"));
        box(form, "Text4")->setText(QStringLiteral("01"));
        box(form, "Text5")->setText(QStringLiteral("16.2"));
        box(form, "Text6")->setText(QStringLiteral("102.0"));
        QTest::mouseClick(button(form, "Command2"), Qt::LeftButton);
        QCOMPARE(grid("Label4"), QStringLiteral("女"));
        QCOMPARE(grid("Label29"), QStringLiteral(" 12.8"));  // girls' weight at 4:2
        QCOMPARE(grid("Label35"), QStringLiteral("均值"));
        QCOMPARE(grid("Label41"), QStringLiteral(" 0"));
        QCOMPARE(grid("Label42"), QStringLiteral("超-2s.d."));
    }
};

// The test class is declared with Q_OBJECT inside this .cpp, so the moc output included after this
// line is required.
TOVRENAL_UI_TEST_MAIN(EntryFormTest)
#include "entry_form_test.moc"
