// 班级体检 used as a health doctor uses it: a roster opened from the 档案
// menu, the class shown graded as the results window grades each child,
// sorted, filtered, mended in place, saved in one step, exported and shown
// child by child in the results window.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <random>

#include "core/iso_date.h"
#include "roster/class_columns.h"
#include "ui/look/control_layout.h"
#include "ui/class/class_table_model.h"
#include "ui/class/class_window.h"
#include "ui/results/results_window.h"
#include "ui_test_support.h"
#include "tests/who_reference.h"

using namespace tovrenal;
using namespace tovrenal::ui;
using namespace tovrenal::ui::testing;

// Each test opens a roster through the results window's menu and then drives the class window that
// the session creates. Grades shown in the class table are checked against the results window, the
// records store and the exported files. The folder member holds every roster and export that a
// test writes.
class ClassWindowTest : public WindowTest {
    Q_OBJECT

    ResultsWindow* results() { return h->session->results_window(); }
    // May be null: open_class relies on this when a file is refused and no class window is
    // created.
    ClassWindow* class_window() { return h->session->class_window(); }
    // A member, so it lives as long as the test object and every test function writes into the
    // same folder; write_roster reuses one file name and truncates it each time.
    QTemporaryDir folder;

    // A class of `children` of every age under seven, both sexes, measures
    // spread around what children weigh and measure; and one bad row.
    QString write_roster(int children, unsigned seed = 3) {
        // Seeded, so a given seed always yields the same class. The sort, filter and
        // attention-count checks depend on that repeatable mix of children.
        std::mt19937 random(seed);
        // Months run 1 to 11, never 0, so no generated age is a whole number of years.
        std::uniform_int_distribution<int> years(0, 6), months(1, 11);
        std::normal_distribution<double> spread(0, 1.3);
        QString csv = QStringLiteral("姓名,性别,出生日期,测量日期,体重(kg),身高(cm),坐高,头围,胸围\n");
        for (int i = 0; i < children; ++i) {
            const int y = years(random), m = months(random);
            const double age = y + m / 12.0;
            // 50 cm at birth, 25 cm more over the first year, then 7.5 cm a year, plus noise of SD
            // 4 × 1.3 = 5.2. At age 2.5 the centre is 50 + 25 + 7.5 × 1.5 = 86.25 cm.
            const double height = 50 + 25 * std::min(age, 1.0) + 7.5 * std::max(age - 1, 0.0) + 4 * spread(random);
            // 3.3 kg at birth, 6.5 kg more over the first year, then 2.1 kg a year, plus noise of
            // SD 1.56. At age 2.5 the centre is 3.3 + 6.5 + 3.15 = 12.95 kg.
            const double weight = 3.3 + 6.5 * std::min(age, 1.0) + 2.1 * std::max(age - 1, 0.0) + 1.2 * spread(random);
            // The birth month counts m back from September; when m is above 8 it wraps into the
            // year before. For m = 9 the month is (9 − 9 + 11) % 12 + 1 = 12 of 2024 − y − 1. The
            // child is born on the 15th and measured on 2024-09-01, so it is m − 1 months and 17
            // days old on that day.
            csv += QStringLiteral("儿童%1,%2,%3-%4-15,2024-09-01,%5,%6,%7,%8,%9\n")
                       .arg(i)
                       .arg(i % 2 ? QStringLiteral("女") : QStringLiteral("男"))
                       .arg(2024 - y - (m > 8 ? 1 : 0))
                       .arg((9 - m + 12 - 1) % 12 + 1, 2, 10, QLatin1Char('0'))
                       .arg(std::max(weight, 2.0), 0, 'f', 1)
                       .arg(std::max(height, 45.0), 0, 'f', 1)
                       .arg(height * 0.58, 0, 'f', 1)
                       .arg(34 + 7 * std::min(age, 2.0) + spread(random), 0, 'f', 1)
                       .arg(33 + 3 * age + spread(random), 0, 'f', 1);
        }
        csv += QStringLiteral("坏行,女,2020-02-30,2024-09-01,16,100,,,\n");
        // The source label and the suggested export name are both checked against this name.
        const QString path = folder.filePath(QStringLiteral("大一班.csv"));
        QFile f(path);
        // The result of open is not checked here. A write that fails shows up later, when the
        // roster opens with no rows or not at all.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(csv.toUtf8());
        return path;
    }
    // Puts the path where the file-box double will hand it back, then fires the menu action.
    // Returns null when no class window came of it or it was never exposed.
    ClassWindow* open_class(const QString& path) {
        h->doubles.boxes.chosen_open_path = path;
        results()->findChild<QAction*>(QStringLiteral("m_class"))->trigger();
        // Waits until the window is shown, so later mouse and key events reach a laid-out view.
        if (class_window() != nullptr && !QTest::qWaitForWindowExposed(class_window())) return nullptr;
        return class_window();
    }
    // Returns the first column whose field matches. The measure must match too, except for fields
    // ordered before value and for fell, which match whatever measure is given. Returns −1 when no
    // column matches.
    int column_of(roster::ClassField field, Measure measure = Measure::height) {
        for (std::size_t c = 0; c < roster::kClassColumns.size(); ++c)
            if (roster::kClassColumns[c].field == field &&
                (roster::kClassColumns[c].measure == measure || field < roster::ClassField::value || field == roster::ClassField::fell))
                return static_cast<int>(c);
        // Callers pass −1 straight on to index(), which then yields an invalid index.
        return -1;
    }
    // Only valid while a class window exists; with none it dereferences null.
    QString status() { return class_window()->findChild<QLabel*>(QStringLiteral("status"))->text(); }

private slots:
    // begin() runs first, then the clock is fixed. The run date shown for each child therefore
    // comes from the roster's measure date, not from this day.
    void init() {
        begin();
        h->doubles.clock.date = {13, 12, 2026};
    }
    void cleanup() { end(); }

    void opens_a_roster_from_the_records_menu() {
        ClassWindow* w = open_class(write_roster(60));
        QVERIFY(w != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The bad row is kept out of the model: 60 children in, 60 rows, and the bad row goes to
        // its own table.
        QCOMPARE(w->model()->rowCount(), 60);
        QCOMPARE(w->bad_table()->rowCount(), 1);
        QCOMPARE(w->bad_table()->item(0, 0)->text(), QStringLiteral("第 62 行"));
        QVERIFY(w->bad_table()->item(0, 2)->text().contains(QStringLiteral("出生日期")));
        QCOMPARE(w->summary_table()->rowCount(), 10);
        QCOMPARE(w->summary_table()->item(0, 0)->text(), QStringLiteral("全班"));
        QVERIFY(w->findChild<QLabel*>(QStringLiteral("source"))->text().contains(QStringLiteral("大一班.csv")));
        QVERIFY(w->findChild<QPushButton*>(QStringLiteral("save_all"))->isEnabled());
    }

    void a_file_that_is_no_roster_opens_nothing() {
        const QString path = folder.filePath(QStringLiteral("照片.xlsx"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("PK\x03\x04 not really");
        f.close();
        QVERIFY(open_class(path) == nullptr);
        // Each refused file shows exactly one box: the file that is not a roster first, the
        // missing file second.
        QCOMPARE(h->doubles.boxes.shown.size(), std::size_t{1});
        QVERIFY(h->doubles.boxes.shown[0].text.contains(QStringLiteral("照片.xlsx")));
        QVERIFY(open_class(folder.filePath(QStringLiteral("不存在.csv"))) == nullptr);
        QCOMPARE(h->doubles.boxes.shown.size(), std::size_t{2});
    }

    // Every child of a generated class, shown in the results window by a
    // double-click, has the grades and values the class table shows.
    // Without the workbook module a workbook is refused with the way out
    // (CSV); a CSV roster still opens.
    void without_the_workbook_module_a_workbook_says_to_use_csv() {
        // The variable is saved and pointed at an empty folder so no workbook module is found. It
        // is restored before any QVERIFY, because a failed check returns early and would otherwise
        // leave the environment changed for later tests.
        const QByteArray kept = qgetenv("TOVRENAL_MODULE_DIR");
        QTemporaryDir empty;
        qputenv("TOVRENAL_MODULE_DIR", empty.path().toUtf8());
        const QString book = folder.filePath(QStringLiteral("班.xlsx"));
        QFile f(book);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray("PK\x03\x04", 4) + QByteArray(100, 'x'));
        f.close();
        const bool refused = open_class(book) == nullptr;
        // Read before the CSV is opened, so a box shown by that open cannot replace it.
        const QString said = h->doubles.boxes.shown.empty() ? QString() : h->doubles.boxes.shown.back().text;
        const bool csv_opens = open_class(write_roster(3)) != nullptr;
        qputenv("TOVRENAL_MODULE_DIR", kept);
        QVERIFY(refused);
        QVERIFY2(said.contains(QStringLiteral("CSV")), qPrintable(said));
        QVERIFY(csv_opens);
    }

    void each_child_in_the_results_window_has_the_tables_grades() {
        ClassWindow* w = open_class(write_roster(40, 11));
        QVERIFY(w != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTableView* table = w->table();
        // One by a real double-click on its name.
        const QModelIndex first = table->model()->index(0, column_of(roster::ClassField::name));
        // A double-click as the system delivers it: a click, then the second press as a double-click.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(first).center());
        // The first click selects the cell; the double-click on the same point then opens the
        // child.
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(first).center());
        // Unsorted, the first table row is the roster's first line, so its child is 儿童0.
        QCOMPARE(h->session->state().record.child_name, std::string("儿童0"));
        // And by the keyboard: Down, then Enter.
        QVERIFY(activated(w));
        table->setFocus();
        QTest::keyClick(table, Qt::Key_Down);
        QTest::keyClick(table, Qt::Key_Return);
        QCOMPARE(h->session->state().record.child_name, std::string("儿童1"));
        // Walks the rows in the view's order and opens each child in turn.
        for (int r = 0; r < table->model()->rowCount(); ++r) {
            w->show_child(table->model()->index(r, 0));
            // The view shows the filter proxy, so a view row can differ from a model row once
            // sorting or filtering is applied. Mapping back finds the child that row shows.
            const int source = w->filter()->mapToSource(table->model()->index(r, 0)).row();
            const roster::ClassChild& child = w->model()->roll().children[static_cast<std::size_t>(source)];
            // The results window is graded at the roster's measure date, not at the fixed clock
            // date.
            QCOMPARE(results()->run_date(), child.measured_on);
            for (std::size_t i = 0; i < kGridRows.size(); ++i) {
                const QString shown = results()->label(QStringLiteral("Label%1").arg(kGridRows[i].grade))->text();
                const QString in_table =
                    table->model()->index(r, column_of(roster::ClassField::grade, kGridRows[i].measure)).data().toString();
                // Trimmed because the results label may carry padding that the table cell does
                // not.
                QCOMPARE(in_table, shown.trimmed());
            }
        }
    }

    void sorts_by_any_column_and_filters_those_who_need_attention() {
        ClassWindow* w = open_class(write_roster(80, 5));
        QVERIFY(w != nullptr);
        QTableView* table = w->table();
        const int weight = column_of(roster::ClassField::value, Measure::weight);
        // Setting the header's indicator sorts as a click on the heading would. The values come
        // back as display text, so they are compared as numbers.
        table->horizontalHeader()->setSortIndicator(weight, Qt::AscendingOrder);  // a click on the heading
        for (int r = 1; r < table->model()->rowCount(); ++r)
            QVERIFY(table->model()->index(r - 1, weight).data().toString().toDouble() <=
                    table->model()->index(r, weight).data().toString().toDouble());
        const int grade = column_of(roster::ClassField::grade, Measure::height);
        table->sortByColumn(grade, Qt::DescendingOrder);
        // A descending sort on the height grade puts 超+2s.d. first. With seed 5, at least one
        // child lies above +2 SD.
        QCOMPARE(table->model()->index(0, grade).data().toString(), QStringLiteral("超+2s.d."));

        int attention = 0;
        // Counted from the model's roll, independently of the view, so the filtered row count has
        // something to be checked against.
        for (const roster::ClassChild& c : w->model()->roll().children) attention += roster::needs_attention(c) ? 1 : 0;
        QVERIFY(attention > 0 && attention < 80);
        QCheckBox* only = w->findChild<QCheckBox*>(QStringLiteral("attention_only"));
        // Clicks at half the box's height from its left edge, which lands on the check indicator
        // rather than on the label text.
        const QPoint on_box(only->height() / 2, only->height() / 2);
        QTest::mouseClick(only, Qt::LeftButton, {}, on_box);
        QCOMPARE(table->model()->rowCount(), attention);
        QTest::mouseClick(only, Qt::LeftButton, {}, on_box);
        QCOMPARE(table->model()->rowCount(), 80);
    }

    void a_measure_mended_in_place_grades_the_row_again() {
        ClassWindow* w = open_class(write_roster(5));
        QVERIFY(w != nullptr);
        QVERIFY(activated(w));
        QTableView* table = w->table();
        const int weight = column_of(roster::ClassField::value, Measure::weight);
        const int grade = column_of(roster::ClassField::grade, Measure::weight);
        const QModelIndex cell = table->model()->index(0, weight);
        table->setCurrentIndex(cell);
        table->setFocus();
        QTest::keyClick(table, Qt::Key_F2);
        // F2 opens the cell's editor and gives it focus, so the focus widget is the editor and not
        // the table.
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor != nullptr && editor != table);
        // Selects the text already in the editor, so the typed value replaces it instead of being
        // appended.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("2.5"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits what was typed once back in its event loop.
        QTRY_COMPARE(table->model()->index(0, weight).data().toString(), QStringLiteral("2.5"));
        // 2.5 kg regrades the row at once, to below −2 SD.
        QCOMPARE(table->model()->index(0, grade).data().toString(), QStringLiteral("超-2s.d."));
        QVERIFY(status().contains(QStringLiteral("重新评价")));
        // No number: refused, said, the value kept.
        QVERIFY(!table->model()->setData(cell, QStringLiteral("两公斤"), Qt::EditRole));
        QVERIFY2(status().contains(QStringLiteral("不是数字")), qPrintable(status()));
        QCOMPARE(table->model()->index(0, weight).data().toString(), QStringLiteral("2.5"));
        // The name and the grades are not for mending.
        QVERIFY(!(table->model()->flags(table->model()->index(0, grade)) & Qt::ItemIsEditable));
    }

    void saves_the_class_at_once_and_asks_once_about_the_day() {
        ClassWindow* w = open_class(write_roster(30));
        QVERIFY(w != nullptr);
        QPushButton* save = w->findChild<QPushButton*>(QStringLiteral("save_all"));
        QTest::mouseClick(save, Qt::LeftButton);
        // The first save finds no earlier records for these children on that day, so nothing is
        // asked.
        QVERIFY2(status().startsWith(QStringLiteral("已保存到档案：新记录 30 次")), qPrintable(status()));
        QVERIFY(h->doubles.boxes.choices_asked.isEmpty());
        h->doubles.boxes.choice_answers = {1};  // keep what is saved
        QTest::mouseClick(save, Qt::LeftButton);
        // The second save meets the 30 visits already kept and asks once for the whole class, not
        // once per child.
        QCOMPARE(h->doubles.boxes.choices_asked.size(), 1);
        QVERIFY(h->doubles.boxes.choices_asked[0].contains(QStringLiteral("30 名")));
        QVERIFY2(status().contains(QStringLiteral("保留原有 30 次")), qPrintable(status()));
        // An answer of −1 stands for the box being closed. Nothing is saved and the status says
        // so.
        h->doubles.boxes.choice_answers = {-1};  // the box closed: nothing saved
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(status(), QStringLiteral("未保存。"));
    }

    // A records file that is not ours: saving the class says so and changes nothing.
    void a_records_file_not_ours_is_left_as_it_was() {
        // The records folder may not exist yet, so it is created before the text file is written
        // where the store expects its file.
        QDir().mkpath(QFileInfo(h->session->records_path).absolutePath());
        QFile junk(h->session->records_path);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("这不是档案文件，而是一段文字。");
        junk.close();
        ClassWindow* w = open_class(write_roster(10));
        QVERIFY(w != nullptr);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("save_all")), Qt::LeftButton);
        QVERIFY2(status().startsWith(QStringLiteral("未保存")), qPrintable(status()));
        // Exactly one box, with the stop icon. Afterwards the file's text is read back unchanged.
        QCOMPARE(h->doubles.boxes.shown.size(), std::size_t{1});
        QVERIFY(h->doubles.boxes.shown[0].stop_icon);
        QFile after(h->session->records_path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(after.readAll()), QStringLiteral("这不是档案文件，而是一段文字。"));
    }

    void exports_a_workbook_a_csv_and_a_pdf() {
        ClassWindow* w = open_class(write_roster(20));
        QVERIFY(w != nullptr);
        // Sets the path that the save box will return, clicks the button, and reads the file back.
        // An empty array means nothing was written.
        const auto export_to = [&](const char* button, const QString& name) {
            h->doubles.boxes.chosen_path = folder.filePath(name);
            QTest::mouseClick(w->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
            QFile f(folder.filePath(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QVERIFY(export_to("export_xlsx", QStringLiteral("班.xlsx")).startsWith("PK\x03\x04"));
        // The suggested name is the roster's base name with -体检结果 and the format's extension
        // appended.
        QVERIFY(h->doubles.boxes.suggested_paths.last().endsWith(QStringLiteral("大一班-体检结果.xlsx")));
        QVERIFY(export_to("export_csv", QStringLiteral("班.csv")).contains("儿童19"));
        QVERIFY(export_to("export_class_pdf", QStringLiteral("班.pdf")).startsWith("%PDF"));
        // Runs the external pdftotext tool. If it cannot start, waitForFinished returns false and
        // the check fails.
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {folder.filePath(QStringLiteral("班.pdf")), QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        const QString words = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(words.contains(QStringLiteral("班级体检汇总")) && words.contains(QStringLiteral("需要注意的儿童")),
                 qPrintable(words.left(400)));
        // A folder that cannot be written: said, nothing left behind.
        h->doubles.boxes.chosen_path = QStringLiteral("/proc/班.csv");
        // /proc cannot be written, so the export is refused and the status begins with 未导出.
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("export_csv")), Qt::LeftButton);
        QVERIFY2(status().startsWith(QStringLiteral("未导出")), qPrintable(status()));
    }

    void another_reference_set_grades_the_class_again() {
        ClassWindow* w = open_class(write_roster(20));
        QVERIFY(w != nullptr);
        // Without a choice made in the results window, the class is graded by the built-in set.
        QCOMPARE(w->model()->roll().set, ReferenceSet::builtin_1995);
        // Choosing a set in the results window regrades the open class in place: the roll, the
        // summary and the source label all follow.
        results()->choose_reference(who_set());
        QCOMPARE(w->model()->roll().set, who_set());
        QCOMPARE(w->summary().set, who_set());
        QVERIFY(w->findChild<QLabel*>(QStringLiteral("source"))->text().contains(QStringLiteral("WHO")));
        const int z = column_of(roster::ClassField::z, Measure::weight);
        QVERIFY(!w->table()->model()->index(0, z).data().toString().startsWith(QStringLiteral("约")));
    }

    // Under WS/T 423—2022 by its percentiles from the start, then by its SD
    // values: boys of 12 months, 76 cm. 10.8 kg is on P75 (中上) and below
    // +1 SD 11.2 (中); 12.4 kg is on +2 SD and above P97 12.3, 上 either way,
    // and needs a look as 超+2s.d. would.
    void a_set_of_printed_values_grades_the_class_by_the_method_chosen() {
        // The set and the method are chosen before the roster opens, so the roll is built by
        // percentiles from the start.
        results()->choose_reference(*reference_set_named("wst423"));
        results()->choose_method(GradingMethod::percentiles);
        const QString path = folder.filePath(QStringLiteral("小班.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Both boys are born 2023-09-01 and measured 2024-09-01, exactly 12 months old. Only the
        // weights differ, 10.8 and 12.4 kg.
        f.write(QStringLiteral("姓名,性别,出生日期,测量日期,体重(kg),身高(cm),坐高,头围,胸围\n"
                               "甲,男,2023-09-01,2024-09-01,10.8,76,,,\n"
                               "乙,男,2023-09-01,2024-09-01,12.4,76,,,\n")
                    .toUtf8());
        f.close();
        ClassWindow* w = open_class(path);
        QVERIFY(w != nullptr);
        const roster::ClassRoll& roll = w->model()->roll();
        QCOMPARE(roll.method, GradingMethod::percentiles);
        const int grade = column_of(roster::ClassField::grade, Measure::weight);
        const int z = column_of(roster::ClassField::z, Measure::weight);
        const auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
            return w->model()->index(row, column).data(role).toString();
        };
        QCOMPARE(cell(0, grade), QStringLiteral("中上"));
        QCOMPARE(cell(1, grade), QStringLiteral("上"));
        // The tooltip gives the band the child falls in, followed by the nearest percentile.
        QCOMPARE(cell(0, z, Qt::ToolTipRole), QStringLiteral("P75–P90（约 P74）"));
        QVERIFY(!roster::needs_attention(roll.children[0]));
        QVERIFY(roster::needs_attention(roll.children[1]));
        // The child shown in the results window is graded as the table grades it.
        w->show_child(w->table()->model()->index(0, 0));
        const QString shown = results()->label(QStringLiteral("Label%1").arg(kGridRows[row_index(Measure::weight)].grade))->text();
        // The view's first row is mapped back to its model row before the model's grade is read,
        // so both sides describe the same child.
        QCOMPARE(shown.trimmed(), cell(w->filter()->mapToSource(w->table()->model()->index(0, 0)).row(), grade));

        // Changing the method regrades the open class. 10.8 kg drops from 中上 to 中, while 12.4 kg
        // stays 上 under either method.
        results()->choose_method(GradingMethod::sd);
        QCOMPARE(w->model()->roll().method, GradingMethod::sd);
        QCOMPARE(cell(0, grade), QStringLiteral("中"));
        QCOMPARE(cell(1, grade), QStringLiteral("上"));
    }
};

TOVRENAL_UI_TEST_MAIN(ClassWindowTest)
#include "class_window_test.moc"
