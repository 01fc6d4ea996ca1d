// The "档案" menu and the history window, used as a parent uses them.
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QWindow>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QThread>

#include <sqlite3.h>

#include "assessment/program_state.h"
#include "records/records_store.h"
#include "ui/look/control_layout.h"
#include "ui/entry/entry_form.h"
#include "ui/chart/growth_chart_view.h"
#include "ui/history/history_window.h"
#include "ui/history/merge_progress.h"
#include "ui/history/visit_form.h"
#include "ui/results/results_window.h"
#include "ui/look/visual_constants.h"
#include "ui/platform/system_platform.h"
#include "records_fixtures.h"
#include "ui_test_support.h"
#include "tests/who_reference.h"

using namespace tovrenal;
using namespace tovrenal::ui;
using namespace tovrenal::ui::testing;

class RecordsWindowTest : public WindowTest {
    Q_OBJECT

    ResultsWindow* window() { return h->session->results_window(); }
    QAction* action(const char* name) { return window()->findChild<QAction*>(name); }
    QString status() { return window()->statusBar()->currentMessage(); }
    QString text(int label) { return window()->label(QStringLiteral("Label%1").arg(label))->text(); }

    // A boy born 2023-03-10 measured on `day` of March 2024.
    void run_on(int day, float weight = 10.2F, const char* name = "小明") {
        h->doubles.clock.date = {day, 3, 2024};
        ChildRecord& r = h->session->state().record;
        r.child_name = name;
        r.child_sex = kBoy;
        r.birth_day = 10, r.birth_month = 3, r.birth_year = 2023;
        r.weight_kg = weight, r.height_cm = 76, r.sitting_height_cm = 47, r.head_cm = 46, r.chest_cm = 46;
        window()->evaluate_run();
    }
    // Writes a records file by SQL, as an older or newer program left it.
    static void write_records(const QString& path, const char* sql) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        char* error = nullptr;
        const int code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        const QString message = QString::fromUtf8(error != nullptr ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
        QVERIFY2(code == SQLITE_OK, qPrintable(message));
    }
    static QByteArray bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init() { begin(); }
    void cleanup() { end(); }

    void saving_is_offered_only_for_a_graded_run_and_creates_the_file_then() {
        QVERIFY(!action("m_save")->isEnabled());
        QVERIFY(!action("m_print")->isEnabled());
        QVERIFY(!action("m_export_pdf")->isEnabled());
        QVERIFY(!QFile::exists(h->session->records_path));  // nothing at start-up
        run_on(10);
        QVERIFY(action("m_save")->isEnabled());
        QTest::keyClick(window(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(status().startsWith(QStringLiteral("已保存")), qPrintable(status()));
        QVERIFY(QFile::exists(h->session->records_path));
        QCOMPARE(QFile::permissions(h->session->records_path),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);  // 0600
    }

    void the_same_day_asks_before_replacing() {
        run_on(10, 10.2F);
        window()->save_run();
        run_on(10, 11.0F);
        h->doubles.boxes.answers = {false};
        window()->save_run();
        QCOMPARE(h->doubles.boxes.asked.size(), 1);
        QVERIFY(h->doubles.boxes.asked[0].contains(QStringLiteral("2024-03-10")));
        QVERIFY(status().startsWith(QStringLiteral("未保存")));
        h->doubles.boxes.answers = {true};
        window()->save_run();
        QVERIFY(status().startsWith(QStringLiteral("已保存")));
        h->session->open_history_window();
        QTableWidget* visits = h->session->history_window()->visits_table();
        QCOMPARE(visits->rowCount(), 1);
        QCOMPARE(visits->item(0, 2)->text(), QStringLiteral("11"));
    }

    void a_failed_save_says_why_and_keeps_the_grid() {
        h->session->records_path = QStringLiteral("/sys/tovrenal/records.sqlite");  // cannot be made
        run_on(10);
        const QString grade = text(35);
        window()->save_run();
        QCOMPARE(h->doubles.boxes.shown.size(), std::size_t{1});
        QVERIFY(h->doubles.boxes.shown[0].text.contains(QStringLiteral("/sys/tovrenal/records.sqlite")));
        QVERIFY(status().startsWith(QStringLiteral("未保存")));
        QCOMPARE(text(35), grade);
    }

    void a_file_that_is_not_ours_stops_saving_until_the_parent_sets_it_aside() {
        QDir().mkpath(QFileInfo(h->session->records_path).absolutePath());
        const QByteArray garbage(3000, 'Z');
        {
            QFile f(h->session->records_path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(garbage);
        }
        run_on(10);
        h->doubles.boxes.answers = {false};
        window()->save_run();
        QVERIFY(h->doubles.boxes.asked.value(0).contains(h->session->records_path));
        // The reason itself, though the chart had read the file first.
        QVERIFY2(h->doubles.boxes.asked.value(0).contains(QStringLiteral("不是有效的档案")),
                 qPrintable(h->doubles.boxes.asked.value(0)));
        QCOMPARE(bytes(h->session->records_path), garbage);
        QCOMPARE(text(35), QStringLiteral("均值"));  // the assessment itself goes on

        // A second run: Ctrl+S is still there and says why again.
        run_on(11);
        QVERIFY(action("m_save")->isEnabled());
        h->doubles.boxes.answers = {false};
        QTest::keyClick(window(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(h->doubles.boxes.asked.size(), 2);
        QVERIFY(h->doubles.boxes.asked.value(1).contains(QStringLiteral("不是有效的档案")));
        QCOMPARE(bytes(h->session->records_path), garbage);

        h->doubles.boxes.answers = {true};
        window()->save_run();  // as from the menu once more: now set aside
        QVERIFY2(status().startsWith(QStringLiteral("已保存")), qPrintable(status()));
        const QStringList kept = QDir(QFileInfo(h->session->records_path).absolutePath())
                                     .entryList({QStringLiteral("records.sqlite.set-aside-*")});
        QCOMPARE(kept.size(), 1);
        QCOMPARE(bytes(QFileInfo(h->session->records_path).absolutePath() + QLatin1Char('/') + kept[0]), garbage);
    }

    void after_a_failed_save_the_status_says_not_saved() {
        run_on(1);
        window()->save_run();
        QVERIFY(status().startsWith(QStringLiteral("已保存")));
        records::Status st;
        records::RecordsStore* store = h->session->records_for_saving(st);
        QVERIFY(store);
        store->limit_pages_for_test(2);  // full, as a full disk stops it
        run_on(10, 10.2F, "一个很长的名字一个很长的名字一个很长的名字一个很长的名字");
        h->session->state().record.child_name = std::string(20000, 'x');
        window()->save_run();
        QVERIFY2(status().startsWith(QStringLiteral("未保存")), qPrintable(status()));
        QCOMPARE(h->doubles.boxes.shown.size(), std::size_t{1});
        QVERIFY(h->doubles.boxes.shown[0].text.contains(QStringLiteral("磁盘已满")));
    }

    void a_file_from_a_newer_program_offers_the_same_way_out() {
        write_records(h->session->records_path, "CREATE TABLE t (x); PRAGMA user_version = 99;");
        const QByteArray before = bytes(h->session->records_path);
        run_on(10);
        h->doubles.boxes.answers = {false};
        window()->save_run();
        QVERIFY2(h->doubles.boxes.asked.value(0).contains(QStringLiteral("更新版本")), qPrintable(h->doubles.boxes.asked.value(0)));
        QVERIFY(h->doubles.boxes.asked.value(0).contains(QStringLiteral("改名保留")));
        QCOMPARE(bytes(h->session->records_path), before);
        h->doubles.boxes.answers = {true};
        window()->save_run();
        QVERIFY2(status().startsWith(QStringLiteral("已保存")), qPrintable(status()));
        const QStringList kept = QDir(QFileInfo(h->session->records_path).absolutePath())
                                     .entryList({QStringLiteral("records.sqlite.set-aside-*")});
        QCOMPARE(kept.size(), 1);
    }

    // Visits of a version-1 file, brought up on opening, are on the chart and
    // in the report like any other.
    void an_upgraded_file_shows_its_visits_on_the_chart_and_in_the_report() {
        write_records(h->session->records_path, (std::string(testing_support::kVersionOneSchema) + R"(INSERT INTO children VALUES (1, '小明', '男', 2023, 3, 10);
            INSERT INTO visits VALUES (1, 1, '2024-03-01', 7.0, 75, 46, 45, 47);
            PRAGMA user_version = 1;)").c_str());
        run_on(10);
        window()->show_chart_of(Measure::weight);
        const auto& visits = window()->growth_chart()->model().visits;
        QCOMPARE(visits.size(), std::size_t{1});
        QCOMPARE(visits[0].date, std::string("2024-03-01"));
        QCOMPARE(visits[0].grade.word, std::string_view("超-2s.d."));
        const ReportContent content = window()->report_content();
        QCOMPARE(content.visits.size(), std::size_t{1});
        QCOMPARE(content.visits[0].rows[1].grade, std::string("超-2s.d."));
        QCOMPARE(content.visits[0].head_cm, 45.0F);
        QCOMPARE(content.visits[0].chest_cm, 47.0F);
        QCOMPARE(content.charts[1].visits.size(), std::size_t{1});
    }

    void the_history_lists_children_and_marks_a_fall_of_two_grades() {
        run_on(1, 10.2F);  // 均值 on 2024-03-01 (1 year 0 months: born the 10th, so 11 months)
        window()->save_run();
        run_on(10, 10.2F);
        window()->save_run();
        run_on(20, 7.0F);  // far below: 超-2s.d.
        window()->save_run();
        // The chart shows the saved visits, the fall marked.
        window()->show_chart_of(Measure::weight);
        QCOMPARE(window()->growth_chart()->model().visits.size(), std::size_t{3});
        QVERIFY(window()->growth_chart()->model().visits[2].fell_two_grades);
        QVERIFY(window()->growth_chart()->model().advice);
        run_on(10, 12.0F, "小红");
        window()->save_run();

        h->session->open_history_window();
        HistoryWindow* history = h->session->history_window();
        QVERIFY(history);
        QVERIFY(history->windowHandle()->transientParent() == window()->windowHandle());
        QTableWidget* children = history->children_table();
        QCOMPARE(children->rowCount(), 2);
        int ming = children->item(0, 0)->text() == QStringLiteral("小明") ? 0 : 1;
        QCOMPARE(children->item(ming, 3)->text(), QStringLiteral("3"));
        QCOMPARE(children->item(ming, 4)->text(), QStringLiteral("2024-03-20"));
        children->selectRow(ming);
        QTableWidget* visits = history->visits_table();
        QCOMPARE(visits->rowCount(), 3);
        QCOMPARE(visits->item(2, 8)->text(), QStringLiteral("超-2s.d.↓"));  // the weight's grade, marked
        QCOMPARE(visits->item(2, 8)->background().color(), visual::kFallMark);
        // Readable on its mark, and every grade readable on white.
        QVERIFY(visual::contrast(visits->item(2, 8)->foreground().color(), visual::kFallMark) >= 4.5);
        for (int row = 0; row < visits->rowCount(); ++row)
            for (int column = 7; column < visits->columnCount(); ++column)
                if (QTableWidgetItem* cell = visits->item(row, column); cell && !cell->text().isEmpty())
                    QVERIFY2(visual::contrast(cell->foreground().color(),
                                              cell->background().style() == Qt::NoBrush ? visual::kWhite
                                                                                        : cell->background().color()) >= 4.5,
                             qPrintable(cell->text()));
        QVERIFY(!history->findChild<QLabel*>("note")->text().isEmpty());
    }

    // A run whose grade fell two grades since the last saved visit says so at
    // once, before it is saved, where any window size shows it; saving it
    // changes nothing about the note.
    void a_fall_shows_before_saving_at_any_window_size() {
        window()->showNormal();
        window()->resize(640, 480);  // too small for the chart
        run_on(1, 10.2F);
        window()->save_run();
        QVERIFY(window()->fall_note() == nullptr || !window()->fall_note()->isVisible());
        run_on(20, 7.0F);  // 超-2s.d., not saved yet
        QLabel* note = window()->fall_note();
        QVERIFY(note != nullptr);
        QVERIFY(note->isVisible());
        QVERIFY(window()->growth_chart()->isHidden());
        QVERIFY2(note->text().contains(QStringLiteral("2024-03-01")) && note->text().contains(QStringLiteral("体重")),
                 qPrintable(note->text()));
        QCOMPARE(note->accessibleName(), note->text());
        QVERIFY(note->geometry().bottom() <= window()->height());
        // The chart marks it too, before saving.
        window()->show_chart_of(Measure::weight);
        QVERIFY(window()->growth_chart()->model().child->fell_two_grades);
        QVERIFY(window()->growth_chart()->model().advice);
        const QString before = note->text();
        window()->save_run();
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), before);
        // A later run back at the mean: no note.
        run_on(25, 10.2F);
        QVERIFY(!note->isVisible());
    }

    void a_birth_after_the_run_is_not_offered_for_saving() {
        h->doubles.clock.date = {10, 11, 2024};
        ChildRecord& r = h->session->state().record;
        r.child_name = "小明";
        r.child_sex = kBoy;
        r.birth_day = 11, r.birth_month = 11, r.birth_year = 2024;  // tomorrow
        r.weight_kg = 3.4F, r.height_cm = 50, r.sitting_height_cm = 33, r.head_cm = 34, r.chest_cm = 33;
        window()->evaluate_run();
        QVERIFY(!action("m_save")->isEnabled());
        QVERIFY2(action("m_save")->text().contains(QStringLiteral("出生日期晚于")), qPrintable(action("m_save")->text()));
        window()->save_run();  // even when asked directly
        QVERIFY(!QFile::exists(h->session->records_path));
        r.birth_day = 10;  // born today: a visit like any other
        window()->evaluate_run();
        QVERIFY(action("m_save")->isEnabled());
        QCOMPARE(action("m_save")->text(), QStringLiteral("保存本次结果"));
    }

    // The age axis spans what the child has lived; a click on the chart or
    // Space shows the whole 0-7 years, and back.
    void the_chart_spans_the_childs_own_ages_and_the_whole_range_on_a_click() {
        run_on(10);  // one year old
        window()->show_chart_of(Measure::weight);
        GrowthChartView* chart = window()->growth_chart();
        QVERIFY(chart->model().narrowed);
        QCOMPARE(chart->model().x.title, std::string("年龄（月）"));
        QVERIFY(chart->model().x.max <= 15.0 / 12 + 1e-9);
        QVERIFY(!chart->hint().isEmpty());
        QTest::mouseClick(chart, Qt::LeftButton);
        QVERIFY(!chart->model().narrowed);
        QCOMPARE(chart->model().x.max, 7.0);
        QTest::keyClick(window(), Qt::Key_Space);
        QVERIFY(chart->model().narrowed);
    }

    // A health booklet typed in by keyboard: Enter from box to box, saved from
    // the last, the form ready for the next line; the history and the chart
    // see each measurement at once.
    void past_measurements_from_a_booklet_are_added_by_keyboard() {
        run_on(10);
        window()->save_run();
        h->session->open_history_window();
        HistoryWindow* history = h->session->history_window();
        history->children_table()->selectRow(0);
        QPushButton* add = history->findChild<QPushButton*>("add_past");
        QVERIFY(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        VisitForm* form = history->visit_form();
        QVERIFY(form);
        QVERIFY(!form->mending());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->activateWindow();
        form->date_box()->setFocus();
        // Typed character by character, as an input method hands over its text.
        const auto type = [](const QString& text) {
            for (const QChar ch : text) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(QApplication::focusWidget(), &press);
                QApplication::sendEvent(QApplication::focusWidget(), &release);
            }
        };
        const auto type_line = [&](const char* date, std::array<const char*, 5> measures) {
            type(QString::fromUtf8(date));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            for (const char* m : measures) {
                type(QString::fromUtf8(m));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
        };
        type_line("2023-09-10", {"7.5", "67.5", "43.5", "43.5", "43.5"});
        QVERIFY2(form->message()->text().contains(QStringLiteral("已保存 2023-09-10")), qPrintable(form->message()->text()));
        QVERIFY(form->date_box()->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), form->date_box());
        type_line("２０２３－１２－１０", {"8.6", "71.5", "45.5", "45", "45"});  // full-width, as an input method types
        QTableWidget* visits = history->visits_table();
        QCOMPARE(visits->rowCount(), 3);
        QCOMPARE(visits->item(0, 0)->text(), QStringLiteral("2023-09-10"));  // oldest first
        QCOMPARE(visits->item(1, 0)->text(), QStringLiteral("2023-12-10"));
        QCOMPARE(visits->item(0, 1)->text(), QStringLiteral("0 岁 6 月"));
        window()->show_chart_of(Measure::weight);
        QCOMPARE(window()->growth_chart()->model().visits.size(), std::size_t{3});

        // Before birth, after today: refused, said, nothing saved.
        for (const char* date : {"2023-03-09", "2024-03-11"}) {
            h->doubles.boxes.shown.clear();
            type_line(date, {"7", "67", "", "", ""});
            QCOMPARE(h->doubles.boxes.shown.size(), std::size_t{1});
            QVERIFY(h->doubles.boxes.shown[0].stop_icon);
            QCOMPARE(visits->rowCount(), 3);
            form->date_box()->clear();
            for (QLineEdit* box : form->measure_boxes()) box->clear();
            form->date_box()->setFocus();
        }
        // A measure outside the entry form's range asks first.
        h->doubles.boxes.answers = {false};
        type_line("2023-10-10", {"125", "69", "", "", ""});
        QVERIFY(h->doubles.boxes.asked.last().contains(QStringLiteral("体重输入可能有错！")));
        QCOMPARE(visits->rowCount(), 3);
    }

    // After a past measurement is added, the row that shows as chosen is the
    // visit the buttons act on, and a click on any row makes it the chosen
    // one at once.
    void the_row_shown_chosen_is_the_one_the_buttons_act_on() {
        run_on(10, 10.2F);
        window()->save_run();
        h->session->open_history_window();
        HistoryWindow* history = h->session->history_window();
        history->show();
        QVERIFY(QTest::qWaitForWindowExposed(history));
        history->children_table()->selectRow(0);
        QTableWidget* visits = history->visits_table();
        QPushButton* mend = history->findChild<QPushButton*>("mend");
        const auto click_row = [&](int row) {
            QTest::mouseClick(visits->viewport(), Qt::LeftButton, {}, visits->visualItemRect(visits->item(row, 0)).center());
        };
        click_row(0);
        QVERIFY(mend->isEnabled());
        QTest::mouseClick(history->findChild<QPushButton*>("add_past"), Qt::LeftButton);
        QPointer<VisitForm> form = history->visit_form();
        QVERIFY(form);
        form->date_box()->setText(QStringLiteral("2023-09-10"));
        form->measure_boxes()[0]->setText(QStringLiteral("7.5"));
        form->measure_boxes()[1]->setText(QStringLiteral("67.5"));
        QVERIFY(form->save());
        form->close();
        QCOMPARE(visits->rowCount(), 2);
        QCOMPARE(visits->item(0, 0)->text(), QStringLiteral("2023-09-10"));
        // The visit chosen before is still the chosen one, in its new row.
        const QList<QTableWidgetItem*> marked = visits->selectedItems();
        QVERIFY(!marked.isEmpty());
        QCOMPARE(marked.front()->row(), 1);
        QCOMPARE(visits->currentRow(), 1);
        QVERIFY(mend->isEnabled());
        // A click on the new first row: chosen, its buttons at work.
        for (const int row : {0, 1, 0}) {
            click_row(row);
            QVERIFY(mend->isEnabled());
            QTest::mouseClick(mend, Qt::LeftButton);
            QPointer<VisitForm> mending = history->visit_form();
            QVERIFY(mending && mending->mending());
            QCOMPARE(mending->date_box()->text(), visits->item(row, 0)->text());
            mending->close();
        }
    }

    void a_saved_visit_is_mended_and_only_it_changes() {
        run_on(1, 12.5F);
        window()->save_run();
        run_on(10, 10.2F);
        window()->save_run();
        h->session->open_history_window();
        HistoryWindow* history = h->session->history_window();
        history->children_table()->selectRow(0);
        QTableWidget* visits = history->visits_table();
        const QString second_weight = visits->item(1, 2)->text();
        visits->selectRow(0);
        QPushButton* mend = history->findChild<QPushButton*>("mend");
        QVERIFY(mend->isEnabled());
        QTest::mouseClick(mend, Qt::LeftButton);
        QPointer<VisitForm> form = history->visit_form();
        QVERIFY(form);
        QVERIFY(form->mending());
        QCOMPARE(form->date_box()->text(), QStringLiteral("2024-03-01"));
        QCOMPARE(form->measure_boxes()[0]->text(), QStringLiteral("12.5"));
        form->measure_boxes()[0]->setText(QStringLiteral("9.5"));
        // Onto the other visit's day: refused.
        form->date_box()->setText(QStringLiteral("2024-03-10"));
        QVERIFY(!form->save());
        form->date_box()->setText(QStringLiteral("2024-03-02"));
        QVERIFY(form->save());
        QTRY_VERIFY(form.isNull());  // mending closes the form
        QCOMPARE(visits->rowCount(), 2);
        QCOMPARE(visits->item(0, 0)->text(), QStringLiteral("2024-03-02"));
        QCOMPARE(visits->item(0, 2)->text(), QStringLiteral("9.5"));
        QCOMPARE(visits->item(1, 2)->text(), second_weight);
    }

    // The first save of a day leaves the day's and the month's copy in
    // backups/; 档案 -> 备份档案… writes a private copy where the parent says.
    void saving_keeps_copies_and_a_backup_goes_where_chosen() {
        run_on(10);
        window()->save_run();
        const QString backups = QFileInfo(h->session->records_path).absolutePath() + QStringLiteral("/backups");
        QCOMPARE(QDir(backups).entryList(QDir::Files, QDir::Name),
                 QStringList({QStringLiteral("records-2024-03-10.sqlite"), QStringLiteral("records-2024-03.sqlite")}));
        const QString copy = h->records_folder.filePath(QStringLiteral("U盘/备份.sqlite"));
        QDir().mkpath(QFileInfo(copy).absolutePath());
        h->doubles.boxes.chosen_path = copy;
        action("m_backup")->trigger();
        QVERIFY2(status().contains(copy), qPrintable(status()));
        QCOMPARE(QFile::permissions(copy) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        // Read back, the copy holds the visit.
        records::Status st;
        auto read = records::RecordsStore::open(QFile::encodeName(copy).toStdString(),
                                                records::RecordsStore::Mode::existing_only, st);
        QVERIFY(read);
        QCOMPARE(read->children(st).size(), std::size_t{1});
    }

    // Another computer's records merged in: a new child, a new visit, and a
    // conflict asked about; the history and the chart see them at once.
    void another_computers_records_merge_in() {
        run_on(1, 10.2F);
        window()->save_run();
        const QString other = h->records_folder.filePath(QStringLiteral("other.sqlite"));
        {
            records::Status st;
            auto store = records::RecordsStore::open(QFile::encodeName(other).toStdString(),
                                                     records::RecordsStore::Mode::create, st);
            QVERIFY(store);
            ProgramState state;
            fill_all_tables(state.tables);
            const auto put = [&](const char* name, const char* sex, int day, float weight) {
                ChildRecord& r = state.record;
                r.child_name = name;
                r.child_sex = sex;
                r.birth_day = 10, r.birth_month = 3, r.birth_year = 2023;
                r.weight_kg = weight, r.height_cm = 76, r.sitting_height_cm = 47, r.head_cm = 46, r.chest_cm = 46;
                evaluate_run(state, {day, 3, 2024});
                QCOMPARE(store->save(records::child_of(r), records::visit_of(state, {day, 3, 2024}), false, st),
                         records::SaveResult::saved);
            };
            put("小明", "男", 1, 9.5F);   // the same day, other measures
            put("小明", "男", 5, 10.0F);  // a day this computer lacks
            put("小红", "女", 5, 9.0F);   // a child this computer lacks
        }
        h->doubles.boxes.chosen_open_path = other;
        h->doubles.boxes.choice_answers = {1};  // take the file's
        h->doubles.clock.date = {10, 3, 2024};  // merged later: no visit of the file's is after today
        action("m_restore")->trigger();
        QCOMPARE(h->doubles.boxes.choices_asked.size(), 1);
        QVERIFY(h->doubles.boxes.choices_asked[0].contains(QStringLiteral("2024-03-01")));
        QVERIFY2(!h->doubles.boxes.shown.empty() &&
                     h->doubles.boxes.shown.back().text.contains(QStringLiteral("新增儿童 1 名，新增测量 2 次")),
                 qPrintable(h->doubles.boxes.shown.empty() ? QString() : h->doubles.boxes.shown.back().text));
        QVERIFY(h->doubles.boxes.shown.back().text.contains(QStringLiteral("采用文件中的 1 次")));
        run_on(10, 10.2F);
        window()->show_chart_of(Measure::weight);
        QCOMPARE(window()->growth_chart()->model().visits.size(), std::size_t{2});
        QCOMPARE(window()->growth_chart()->model().visits[0].value_text, std::string("9.5"));

        // A file that is no records file: said, nothing changed.
        const QString garbage = h->records_folder.filePath(QStringLiteral("photo.jpg"));
        {
            QFile f(garbage);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4000, 'J'));
        }
        h->doubles.boxes.chosen_open_path = garbage;
        h->doubles.boxes.shown.clear();
        action("m_restore")->trigger();
        QCOMPARE(h->doubles.boxes.shown.size(), std::size_t{1});
        QVERIFY(h->doubles.boxes.shown[0].stop_icon);
        QVERIFY(h->doubles.boxes.shown[0].text.contains(QStringLiteral("当前档案没有被改动")));
        window()->show_chart_of(Measure::height);
        window()->show_chart_of(Measure::weight);
        QCOMPARE(window()->growth_chart()->model().visits.size(), std::size_t{2});
    }

    // A merge runs off the window's thread behind a progress box with 取消:
    // cancelled while it asks about a conflict, it changes nothing and says so
    // calmly; let run, its report lists the file's rows left out, and why.
    void a_merge_can_be_cancelled_and_lists_the_rows_left_out() {
        run_on(1, 10.2F);
        window()->save_run();
        const QString other = h->records_folder.filePath(QStringLiteral("other.sqlite"));
        write_records(other, (std::string(testing_support::kVersionOneSchema) + R"(
            INSERT INTO children VALUES (1, '小明', '男', 2023, 3, 10), (2, '', '男', 2023, 1, 1),
                                        (3, '小刚', '未知', 2023, 1, 1), (4, '小红', '女', 2023, 3, 10);
            INSERT INTO visits VALUES (1, 1, '2024-03-01', 9.5, 76, 47, 46, 46), (2, 4, '9999-12-31', 9, 76, 47, 46, 46),
                                      (3, 4, '2024-03-01', 9, 76, 47, 46, 46);
            PRAGMA user_version = 1;)")
                                     .c_str());
        const QString records = h->session->records_path;
        const QByteArray before = bytes(records) + '|' + bytes(records + QStringLiteral("-wal"));
        h->doubles.boxes.chosen_open_path = other;
        h->doubles.boxes.choice_answers = {1};  // take the file's
        bool cancelled = false;
        h->doubles.boxes.while_choosing = [&] {
            // Asked on the window's thread, the progress box up behind the
            // question and the question its own, however soon it came.
            QCOMPARE(QThread::currentThread(), qApp->thread());
            auto* progress = window()->findChild<QProgressDialog*>(QLatin1String(kMergeProgressName));
            QVERIFY(progress != nullptr);
            QVERIFY(progress->isModal());
            QVERIFY(progress->isVisible());
            QCOMPARE(h->doubles.boxes.chosen_over.data(), progress);
            QPushButton* cancel = nullptr;
            for (QPushButton* b : progress->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("取消")) cancel = b;
            QVERIFY(cancel != nullptr);
            QTest::mouseClick(cancel, Qt::LeftButton);
            cancelled = true;
        };
        action("m_restore")->trigger();
        QVERIFY(cancelled);
        QCOMPARE(h->doubles.boxes.choices_asked.size(), 1);
        QVERIFY(!h->doubles.boxes.shown.empty());
        QVERIFY(!h->doubles.boxes.shown.back().stop_icon);
        QCOMPARE(h->doubles.boxes.shown.back().text, QStringLiteral("合并已取消。当前档案没有被改动。"));
        QCOMPARE(bytes(records) + '|' + bytes(records + QStringLiteral("-wal")), before);
        QVERIFY(window()->findChild<QProgressDialog*>() == nullptr);

        h->doubles.boxes.while_choosing = {};
        h->doubles.boxes.choice_answers = {1};
        action("m_restore")->trigger();
        const QString report = h->doubles.boxes.shown.back().text;
        QVERIFY2(report.contains(QStringLiteral("新增儿童 1 名，新增测量 1 次")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("文件中有 3 行有误，没有合并：\n  儿童的姓名是空的：1 行\n"
                                                "  儿童的性别不是“男”或“女”：1 行\n  测量日期在今天之后：1 行")),
                 qPrintable(report));
        run_on(1, 10.2F);
        window()->show_chart_of(Measure::weight);
        QCOMPARE(window()->growth_chart()->model().visits[0].value_text, std::string("9.5"));
    }

    // The fixture's guard ends a real question waiting behind the merge's
    // progress box, instead of the test hanging on it.
    void a_real_question_behind_the_progress_box_fails_the_test_instead_of_hanging_it() {
        QProgressDialog progress(QStringLiteral("…"), QStringLiteral("取消"), 0, 1000, window());
        progress.setObjectName(QLatin1String(kMergeProgressName));
        progress.setWindowModality(Qt::ApplicationModal);
        QTimer::singleShot(0, &progress, [&progress] { progress.show(); });
        // Should the guard miss it, the question is closed here, late.
        QTimer::singleShot(10000, &progress, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w)) box->reject();
        });
        SystemMessageBoxes real;
        QElapsedTimer took;
        took.start();
        QCOMPARE(real.choose(window(), QStringLiteral("恢复/合并档案"), QStringLiteral("要保留哪一次？"),
                             {QStringLiteral("保留本机的"), QStringLiteral("采用文件中的")}),
                 -1);
        QVERIFY2(took.elapsed() < 10000, "the guard left the question up");
        QVERIFY(guard->seen().contains(QStringLiteral("恢复/合并档案")));
        guard = std::make_unique<ModalGuard>();  // seen on purpose
    }

    // Saved under the built-in tables, shown under WHO: the history grades
    // each visit again and gives its z; saved under WHO, the visit says so.
    void the_history_shows_visits_as_the_set_in_force_grades_them() {
        run_on(10, 10.2F);
        window()->save_run();
        window()->choose_reference(who_set());
        const QString who_grade = text(35);  // the weight's grade under WHO
        h->session->open_history_window();
        HistoryWindow* history = h->session->history_window();
        history->children_table()->selectRow(0);
        QTableWidget* visits = history->visits_table();
        QCOMPARE(visits->rowCount(), 1);
        QCOMPARE(visits->item(0, 8)->text(), who_grade);
        QVERIFY2(visits->item(0, 14)->text().contains(QStringLiteral("P")), qPrintable(visits->item(0, 14)->text()));
        QVERIFY(!visits->item(0, 14)->text().startsWith(QStringLiteral("约")));  // WHO's z is exact
        window()->choose_reference(ReferenceSet::builtin_1995);
        history->reload();
        QCOMPARE(visits->item(0, 8)->text(), QStringLiteral("均值"));
        QVERIFY(visits->item(0, 14)->text().startsWith(QStringLiteral("约")));
    }

    // Saved under WS/T 423—2022 by its SD values, shown by its percentiles:
    // the open history and the chart's saved points follow the method at
    // once, and the history gives each visit's nutritional status. A boy
    // of 12 months, 76 cm, 10.8 kg: weight 中 by SD (below +1 SD 11.2), 中上
    // by the percentiles (on P75 10.8); 超重 by weight-for-length (+1 SD 10.8).
    void the_history_follows_the_method_and_gives_the_nutrition() {
        window()->choose_reference(*reference_set_named("wst423"));
        run_on(10, 10.8F);
        window()->save_run();
        h->session->open_history_window();
        HistoryWindow* history = h->session->history_window();
        history->children_table()->selectRow(0);
        QTableWidget* visits = history->visits_table();
        const int nutrition = visits->columnCount() - 1;
        QCOMPARE(visits->horizontalHeaderItem(nutrition)->text(), QStringLiteral("营养状况"));
        QVERIFY(!visits->isColumnHidden(nutrition));
        QCOMPARE(visits->item(0, 8)->text(), QStringLiteral("中"));
        QCOMPARE(visits->item(0, nutrition)->text(), QStringLiteral("超重"));

        window()->choose_method(GradingMethod::percentiles);
        QCOMPARE(visits->item(0, 8)->text(), QStringLiteral("中上"));
        QCOMPARE(visits->item(0, 8)->foreground().color(), visual::legible(visual::colour(grades::level_upper.colour)));
        QCOMPARE(visits->item(0, 14)->text(), QStringLiteral("约 0.64 P75–P90（约 P74）"));
        QVERIFY(visits->item(0, 8)->toolTip().contains(QStringLiteral("P75–P90")));
        const std::vector<chart::ChildPoint> points = window()->saved_points(Measure::weight);
        QCOMPARE(points.size(), std::size_t{1});
        QCOMPARE(points[0].grade.word, std::string_view("中上"));
        // The export grades as the history does: 身高评价 中, 体重评价 中上.
        const QString out = h->records_folder.filePath(QStringLiteral("export.csv"));
        h->doubles.boxes.chosen_path = out;
        action("m_export")->trigger();
        QVERIFY2(QString::fromUtf8(bytes(out)).contains(QStringLiteral(",中,中上,")), bytes(out).constData());

        window()->choose_reference(ReferenceSet::builtin_1995);
        QVERIFY(visits->isColumnHidden(nutrition));
        QVERIFY(!visits->item(0, 14)->text().contains(QStringLiteral("–")));  // a percentile, not a span
    }

    void deleting_asks_first_naming_what_goes() {
        run_on(1);
        window()->save_run();
        run_on(10);
        window()->save_run();
        h->session->open_history_window();
        HistoryWindow* history = h->session->history_window();
        history->children_table()->selectRow(0);
        history->visits_table()->selectRow(0);
        h->doubles.boxes.answers = {false};
        history->delete_visit();
        QVERIFY(h->doubles.boxes.asked.value(0).contains(QStringLiteral("2024-03-01")));
        QVERIFY(h->doubles.boxes.asked.value(0).contains(QStringLiteral("小明")));
        QCOMPARE(history->visits_table()->rowCount(), 2);  // no: nothing deleted
        h->doubles.boxes.answers = {true};
        history->visits_table()->selectRow(0);
        history->delete_visit();
        QCOMPARE(history->visits_table()->rowCount(), 1);
        h->doubles.boxes.answers = {true};
        history->delete_child();
        QVERIFY(h->doubles.boxes.asked.value(2).contains(QStringLiteral("1 次")));
        QCOMPARE(history->children_table()->rowCount(), 0);
    }

    void a_saved_visit_opens_as_a_run_on_its_date() {
        run_on(10, 10.2F);
        window()->save_run();
        QStringList saved;
        for (int n = 22; n <= 65; ++n)
            if (ResultGrid::is_cell(n)) saved << text(n);
        run_on(20, 14.0F, "小红");  // another child on screen
        h->doubles.clock.date = {1, 12, 2026};  // and another today
        h->session->open_history_window();
        HistoryWindow* history = h->session->history_window();
        QTableWidget* children = history->children_table();
        children->selectRow(children->item(0, 0)->text() == QStringLiteral("小明") ? 0 : 1);
        history->visits_table()->selectRow(0);
        history->open_visit();
        QStringList shown;
        for (int n = 22; n <= 65; ++n)
            if (ResultGrid::is_cell(n)) shown << text(n);
        QCOMPARE(shown, saved);
        QCOMPARE(text(2), QStringLiteral("小明"));
    }

    void entering_for_this_child_fills_name_sex_and_birth() {
        run_on(10);
        action("m_enter_again")->trigger();
        EntryForm* form = h->session->entry_form();
        QVERIFY(form);
        QCOMPARE(form->findChild<QLineEdit*>("Text1")->text(), QStringLiteral("小明"));
        QCOMPARE(form->findChild<QLabel*>("Label3")->text(), QStringLiteral("男"));
        QCOMPARE(form->findChild<QLineEdit*>("Text2")->text(), QStringLiteral("2023"));
        QCOMPARE(form->findChild<QLineEdit*>("Text3")->text(), QStringLiteral("03"));
        QCOMPARE(form->findChild<QLineEdit*>("Text4")->text(), QStringLiteral("10"));
        QVERIFY(form->findChild<QLineEdit*>("Text5")->text().isEmpty());
        form->close();
        QTRY_VERIFY(!h->session->entry_form());
        // "录入" still opens an empty form.
        window()->m_recond_Click();
        QVERIFY(h->session->entry_form()->findChild<QLineEdit*>("Text1")->text().isEmpty());
    }

    void export_writes_a_spreadsheet_file() {
        run_on(10);
        window()->save_run();
        const QString out = h->records_folder.filePath(QStringLiteral("export.csv"));
        h->doubles.boxes.chosen_path = out;
        action("m_export")->trigger();
        const QByteArray csv = bytes(out);
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        QVERIFY(csv.contains("2024-03-10"));
        QVERIFY(QString::fromUtf8(csv).contains(QStringLiteral("小明,男,2023-03-10,2024-03-10")));
        // A place that cannot be written: said plainly, nothing reported done.
        h->doubles.boxes.chosen_path = QStringLiteral("/sys/tovrenal-export.csv");
        action("m_export")->trigger();
        QVERIFY(h->doubles.boxes.shown.back().text.contains(QStringLiteral("/sys/tovrenal-export.csv")));
        QVERIFY(status().startsWith(QStringLiteral("未导出")));
    }
};

TOVRENAL_UI_TEST_MAIN(RecordsWindowTest)
#include "records_window_test.moc"
