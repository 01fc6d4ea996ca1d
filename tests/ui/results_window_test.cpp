// The results window: its layout, its menu and the grid it shows.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "ui/about/about_box.h"
#include "ui/look/control_layout.h"
#include "ui/entry/entry_form.h"
#include "ui/chart/growth_chart_view.h"
#include "ui/results/over_age_notice.h"
#include "ui/results/results_window.h"
#include "ui_test_support.h"
#include "tests/who_reference.h"

using namespace tovrenal;
using namespace tovrenal::ui;
using namespace tovrenal::ui::testing;

class ResultsWindowTest : public WindowTest {
    Q_OBJECT


    ResultsWindow* window() { return h->session->results_window(); }
    QString text(const QString& name) { return window()->label(name)->text(); }
    // A label right of or under the grid, by its name.
    QString label(const char* name) { return window()->findChild<QLabel*>(QLatin1String(name))->text(); }
    // Every band, value and grade cell of the grid.
    QStringList grid_texts() {
        QStringList texts;
        for (const GridRow& row : kGridRows)
            for (int n = row.first_band; n <= row.grade; ++n) texts << text(QStringLiteral("Label%1").arg(n));
        return texts;
    }

    void run_child(const char* sex, float year, float weight, const char* name = "") {
        ChildRecord& r = h->session->state().record;
        r.child_name = name;
        r.child_sex = sex;
        r.birth_day = 10, r.birth_month = 3, r.birth_year = year;
        r.weight_kg = weight, r.height_cm = 76, r.sitting_height_cm = 47, r.head_cm = 46, r.chest_cm = 46;
        window()->evaluate_run();
    }

private slots:
    void init() { begin(); }
    void cleanup() { end(); }

    void loads_once_with_tables_and_help_setting() {
        QCOMPARE(h->session->table_fills(), 1);
        QCOMPARE(h->session->help_file, QStringLiteral("/opt/tovrenal data/tovrenal.HLP"));
        QCOMPARE(window()->objectName(), QStringLiteral("Form1"));
        QCOMPARE(window()->windowTitle(), QStringLiteral("Tovrenal"));
        QVERIFY(window()->isMaximized());
        const Qt::WindowFlags flags = window()->windowFlags();
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    }

    void every_control_is_there_by_name_and_the_grid_starts_blank() {
        for (int n = 1; n <= 66; ++n) {
            const QString name = QStringLiteral("Label%1").arg(n);
            QLabel* label = window()->label(name);
            QVERIFY2(label, qPrintable(name));
            if (ResultGrid::is_cell(n)) QVERIFY2(label->text().isEmpty(), qPrintable(name));
        }
        QCOMPARE(text("Label1"), QStringLiteral("姓名："));
        QCOMPARE(text("Label12"), QStringLiteral("均值"));
        QCOMPARE(text("Label66"), QStringLiteral("（按身高之重量）"));
        QCOMPARE(text("Label57"), QStringLiteral("家庭版"));
        QVERIFY(window()->findChild<QWidget*>("Line1"));
        QVERIFY(window()->findChild<QLabel*>("Image1"));
        QVERIFY(window()->findChild<QLabel*>("Image2"));
        // Positions in twips become pixels at 15 twips a pixel.
        QCOMPARE(window()->label("Label35")->pos(), QPoint(552, 168));
        QCOMPARE(window()->label("Label22")->geometry(), QRect(72, 120, 66, 24));
        QCOMPARE(window()->label("Label10")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(window()->label("Label28")->palette().color(QPalette::WindowText), QColor(64, 64, 64));
        QCOMPARE(window()->label("Label24")->palette().color(QPalette::WindowText), QColor(0, 192, 0));
    }

    // The four menus of the results window keep their order and act at once;
    // "档案" and "选项", the menus added beside them, open right after "录入".
    void menu_has_the_four_items_in_order_and_the_records_menu_after_the_first() {
        QStringList captions;
        QStringList names;
        for (QAction* action : window()->menuBar()->actions()) {
            captions << action->text();
            names << (action->menu() ? action->menu()->objectName() : action->objectName());
            QCOMPARE(action->menu() != nullptr,
                     captions.last() == QStringLiteral("档案") || captions.last() == QStringLiteral("选项"));
        }
        QCOMPARE(captions, (QStringList{"录入", "档案", "选项", "版本", "帮助", "退出"}));
        QCOMPARE(names, (QStringList{"m_recond", "m_records", "m_options", "m_about", "m_help", "m_exit"}));
        QStringList items;
        for (QAction* action : window()->findChild<QMenu*>("m_records")->actions())
            if (!action->isSeparator()) items << action->text();
        QCOMPARE(items, (QStringList{"保存本次结果", "历史记录…", "班级体检…", "为此儿童录入…", "导出…", "备份档案…", "恢复/合并档案…",
                                     "打印…", "导出 PDF…"}));
        QCOMPARE(window()->findChild<QAction*>("m_save")->shortcut(), QKeySequence(QKeySequence::Save));
    }

    void help_starts_the_viewer_with_the_path_as_one_argument() {
        window()->findChild<QAction*>("m_help")->trigger();
        QCOMPARE(h->doubles.launcher.started.size(), std::size_t{1});
        QCOMPARE(h->doubles.launcher.started[0].program, QStringLiteral("winhelp"));
        QCOMPARE(h->doubles.launcher.started[0].arguments, QStringList{"/opt/tovrenal data/tovrenal.hlp"});
        // A viewer that cannot be started is its own concern: nothing is reported.
        h->doubles.launcher.succeed = false;
        window()->findChild<QAction*>("m_help")->trigger();
        QVERIFY(h->doubles.boxes.shown.empty());
    }

    void exit_ends_the_program_and_closes_the_about_box() {
        window()->findChild<QAction*>("m_about")->trigger();
        QPointer<AboutBox> about = h->session->about_box();
        QVERIFY(about);
        window()->findChild<QAction*>("m_exit")->trigger();
        QCOMPARE(h->program_ends, 1);
        QTRY_VERIFY(!about);
    }

    void window_manager_close_ends_the_program_as_exit_does() {
        window()->close();
        QCOMPARE(h->program_ends, 1);
    }

    void entry_form_opens_again_after_closing() {
        window()->findChild<QAction*>("m_recond")->trigger();
        QVERIFY(h->session->entry_form());
        QVERIFY(!window()->isEnabled());
        h->session->entry_form()->close();
        QTRY_VERIFY(!h->session->entry_form());
        QVERIFY(window()->isEnabled());
        window()->findChild<QAction*>("m_recond")->trigger();
        QVERIFY(h->session->entry_form());
    }

    void over_age_opens_the_notice_and_blanks_bands_and_grades() {
        run_child("男", 2023, 10.2F);
        QCOMPARE(text("Label35"), QStringLiteral("均值"));
        run_child("男", 2017, 22.0F, "大明");  // 7 years 0 months
        QVERIFY(h->session->over_age_notice());
        QVERIFY(!window()->isEnabled());
        QCOMPARE(text("Label2"), QStringLiteral("大明"));
        QCOMPARE(text("Label6"), QStringLiteral(" 7"));
        QCOMPARE(text("Label34"), QStringLiteral(" 22"));
        for (const GridRow& row : kGridRows) {
            for (int n = row.first_band; n < row.first_band + 5; ++n)
                QCOMPARE(text(QStringLiteral("Label%1").arg(n)), QString());
            QCOMPARE(text(QStringLiteral("Label%1").arg(row.grade)), QString());
        }
    }

    void unknown_sex_shows_the_child_and_keeps_bands_and_grades() {
        run_child("男", 2023, 10.2F);
        run_child("?", 2022, 11.0F);
        QCOMPARE(text("Label4"), QStringLiteral("?"));
        QCOMPARE(text("Label34"), QStringLiteral(" 11"));
        QCOMPARE(text("Label29"), QStringLiteral(" 8.1"));
        QCOMPARE(text("Label35"), QStringLiteral("均值"));
        QVERIFY(!h->session->over_age_notice());
    }

    // The widest texts a run can realistically write: an eight-character
    // name (the box's limit), two-digit ages and five-character values. No
    // cell's painted text may reach another control of the window.
    void no_grid_text_overlaps_another_control_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<float>("weight");
        QTest::addColumn<float>("height");
        QTest::newRow("short name") << QStringLiteral("小明") << 9.5F << 76.0F;
        QTest::newRow("six characters") << QStringLiteral("欧阳娜娜娜娜") << 35.25F << 134.5F;
        QTest::newRow("eight characters") << QStringLiteral("爱新觉罗溥仪溥杰") << 99.9F << 145.0F;
        QTest::newRow("latin name") << QStringLiteral("Wolfgang") << 12.75F << 99.75F;
    }

    void no_grid_text_overlaps_another_control() {
        QFETCH(QString, name);
        QFETCH(float, weight);
        QFETCH(float, height);
        ChildRecord& r = h->session->state().record;
        r.child_name = name.toStdString();
        r.child_sex = kBoy;
        r.birth_day = 11, r.birth_month = 4, r.birth_year = 2017;  // 6 years 11 months
        r.weight_kg = weight, r.height_cm = height, r.sitting_height_cm = 75.25F, r.head_cm = 55.75F,
        r.chest_cm = 64.75F;
        window()->evaluate_run();

        QWidget* client = window()->centralWidget();
        const QList<QWidget*> controls = client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // The grid's cells and fixed captions (Label), and the plain labels of
        // the z-score column beside them: none may paint over another control.
        for (QLabel* any : client->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (any->text().isEmpty()) continue;
            auto* cell = dynamic_cast<Label*>(any);
            const QString shown = cell != nullptr ? cell->shown_text() : any->text();
            const int advance = any->fontMetrics().horizontalAdvance(shown);
            QVERIFY2(advance <= any->contentsRect().width(), qPrintable(any->objectName() + QStringLiteral(" ") + shown));
            const QRect painted(any->pos(), QSize(advance, any->height()));
            if (cell != nullptr) {
                QCOMPARE(cell->elided(), cell->shown_text().endsWith(QChar(0x2026)));
                if (cell->elided()) {
                    QCOMPARE(cell->toolTip(), cell->text());
                    QCOMPARE(cell->accessibleName(), cell->text());
                }
            }
            for (QWidget* other : controls) {
                if (other == any || other->objectName() == QLatin1String("Line1") ||
                    other->objectName() == QLatin1String("chart_row_mark"))  // lines and the row mark lie beneath
                    continue;
                auto* label = qobject_cast<QLabel*>(other);
                if (label != nullptr && label->text().isEmpty() && label->pixmap().isNull()) continue;
                QVERIFY2(!painted.intersects(other->geometry()),
                         qPrintable(any->objectName() + QStringLiteral(" \"") + any->text() +
                                    QStringLiteral("\" overlaps ") + other->objectName()));
            }
        }
        QCOMPARE(window()->label("Label2")->text(), name);  // the text itself stays whole
        // A weight as the box takes it (four characters) keeps every digit:
        // only its leading blank gives way.
        if (window()->label("Label64")->text().trimmed().size() <= 4) QVERIFY(!window()->label("Label64")->elided());
    }

    // The growth chart: nothing of it before the first graded run, then
    // the height chart beside the grid, switched by a click on a row or by
    // Up and Down.
    void no_chart_before_the_first_graded_run() {
        QVERIFY(!window()->growth_chart());
        run_child("男", 2016, 22.0F);  // over seven: no graded run yet
        QVERIFY(!window()->growth_chart());
        h->session->over_age_notice()->close();
        QTRY_VERIFY(window()->isEnabled());
        run_child("男", 2023, 10.2F);
        GrowthChartView* chart = window()->growth_chart();
        QVERIFY(chart);
        QCOMPARE(window()->chart_measure(), Measure::height);
        QVERIFY(!chart->model().note);
        QCOMPARE(chart->accessibleName(), QStringLiteral("生长曲线：身高"));
        QVERIFY(chart->model().child);
        QCOMPARE(chart->model().child->value_text, std::string("76"));
    }

    void a_click_on_a_row_or_up_and_down_switch_the_chart() {
        run_child("女", 2022, 12.0F);
        QVERIFY(window()->growth_chart());
        QTest::mouseClick(window()->label("Label18"), Qt::LeftButton);  // the caption "体重："
        QCOMPARE(window()->chart_measure(), Measure::weight);
        QTest::mouseClick(window()->label("Label61"), Qt::LeftButton);  // a band cell of weight-for-height
        QCOMPARE(window()->chart_measure(), Measure::weight_for_height);
        QCOMPARE(window()->growth_chart()->model().kind, chart::Kind::weight_for_height);
        QCOMPARE(window()->growth_chart()->accessibleName(), QStringLiteral("生长曲线：体重(按身高之重量)"));
        QTest::keyClick(window(), Qt::Key_Down);  // already the last row
        QCOMPARE(window()->chart_measure(), Measure::weight_for_height);
        QTest::keyClick(window(), Qt::Key_Up);
        QCOMPARE(window()->chart_measure(), Measure::head);
        QTest::mouseClick(window()->label("Label17"), Qt::LeftButton);
        QTest::keyClick(window(), Qt::Key_Up);  // already the first row
        QCOMPARE(window()->chart_measure(), Measure::height);
        // The mark follows the row.
        QWidget* mark = window()->findChild<QWidget*>("chart_row_mark");
        QVERIFY(mark && mark->geometry().contains(window()->label("Label17")->geometry().center()));
    }

    void the_chart_says_when_there_is_no_reference() {
        run_child("男", 2023, 10.2F);
        run_child("男", 2016, 22.0F);  // over seven
        QVERIFY(window()->growth_chart()->model().note);
        QCOMPARE(*window()->growth_chart()->model().note, std::string(chart::kNoReference));
        QVERIFY(window()->growth_chart()->accessibleName().contains(QStringLiteral("无参考值")));
    }

    void the_chart_follows_the_window_and_the_grid_stays() {
        run_child("男", 2023, 10.2F);
        GrowthChartView* chart = window()->growth_chart();
        const QPoint grid_at = window()->label("Label22")->pos();
        window()->showNormal();
        const struct {
            QSize size;
            const char* where;
        } sizes[] = {{{1280, 800}, "right"}, {{900, 800}, "below"}, {{820, 520}, "none"}, {{1400, 900}, "right"}};
        // The designed grid and, right of it, the z-score column.
        const QRect grid(QPoint(0, 0), QSize(808, 434));
        for (const auto& s : sizes) {
            window()->resize(s.size);
            QTRY_COMPARE(window()->size(), s.size);
            QTRY_COMPARE(chart->isVisible(), std::string(s.where) != "none");
            if (std::string(s.where) == "right") QVERIFY(chart->x() >= grid.right());
            if (std::string(s.where) == "below") QVERIFY(chart->y() >= grid.bottom());
            if (chart->isVisible()) QVERIFY(!chart->geometry().intersects(grid));
            QCOMPARE(window()->label("Label22")->pos(), grid_at);
        }
    }

    // 选项 -> 参考标准: the run is graded again at once under WHO, the window
    // says which set graded it and where the child stands on every row; back
    // on the built-in tables the grid is as it was, and the choice outlives
    // the program.
    void switching_the_reference_set_grades_the_run_again_at_once() {
        run_child("男", 2023, 10.2F);  // one year old on 2024-03-10
        const QStringList builtin = grid_texts();
        QCOMPARE(label("reference_name"), QStringLiteral("参考：内置参考值"));
        QCOMPARE(label("standing_weight"), QStringLiteral("约 0.00  P50"));

        window()->findChild<QAction*>("m_reference_who")->trigger();
        QCOMPARE(label("reference_name"), QStringLiteral("参考：WHO 2006/2007"));
        QVERIFY(grid_texts() != builtin);
        // WHO's median weight for a boy of 366 days, to one decimal, in the mean's cell.
        const GridRow& weight = kGridRows[row_index(Measure::weight)];
        QCOMPARE(text(QStringLiteral("Label%1").arg(weight.first_band + 2)), QStringLiteral(" 9.7"));
        QVERIFY2(label("standing_weight").startsWith(QStringLiteral("0.5")), qPrintable(label("standing_weight")));
        QCOMPARE(label("standing_sitting_height"), QStringLiteral("WHO 没有坐高的参考值"));
        const GridRow& seat = kGridRows[row_index(Measure::sitting_height)];
        QCOMPARE(text(QStringLiteral("Label%1").arg(seat.first_band)), QString());
        QVERIFY(label("bmi").startsWith(QStringLiteral("BMI 17.7  ")));
        // The chart: WHO's curves out to -3 and +3 s.d., the point with its percentile.
        window()->show_chart_of(Measure::weight);
        const chart::GrowthChart& model = window()->growth_chart()->model();
        QCOMPARE(model.outer_curves.size(), std::size_t{2});
        QVERIFY(!model.outer_curves[0].points.empty());
        QVERIFY(model.child.has_value());
        QVERIFY(model.child->value_text.find("（P") != std::string::npos);

        // Remembered: a new start reads it.
        {
            Session again(h->session->platform(), QString());
            again.settings_path = h->session->settings_path;
            QCOMPARE(again.reference_set(), who_set());
        }
        window()->choose_reference(ReferenceSet::builtin_1995);
        QCOMPARE(grid_texts(), builtin);
        QCOMPARE(label("standing_weight"), QStringLiteral("约 0.00  P50"));
    }

    // 选项 -> 参考标准 -> WS/T 423—2022, then 选项 -> 评价方法: a boy of 12
    // months, 76 cm, weighing 10.8 kg. Weight-for-age (boys, 12 months):
    // -1 SD 9.1, median 10.1, +1 SD 11.2; P75 10.8, P97 12.3: 中 by the SD
    // values, 中上 by the percentiles (on P75, a lower bound). Weight-for-
    // length at 76 cm: +1 SD 10.8, so 超重; BMI 10.8 / 0.76^2 = 18.7, on or
    // above BMI-for-age's +1 SD 18.6, 超重 too.
    void a_set_of_printed_values_grades_in_levels_by_the_method_chosen() {
        run_child("男", 2023, 10.8F);
        const QStringList builtin = grid_texts();
        QMenu* options = window()->findChild<QMenu*>("m_options");
        QAction* methods = window()->findChild<QMenu*>("m_method")->menuAction();
        QAction* by_sd = window()->findChild<QAction*>("m_method_sd");
        QAction* by_percentiles = window()->findChild<QAction*>("m_method_percentiles");
        QCOMPARE(methods->text(), QStringLiteral("评价方法"));
        QCOMPARE(by_sd->text(), QStringLiteral("标准差法"));
        QCOMPARE(by_percentiles->text(), QStringLiteral("百分位数法"));
        emit options->aboutToShow();
        QVERIFY(!methods->isEnabled());  // the built-in tables have one way
        QCOMPARE(label("nutrition"), QString());

        window()->findChild<QAction*>("m_reference_wst423")->trigger();
        emit options->aboutToShow();
        QVERIFY(methods->isEnabled());
        QVERIFY(by_sd->isChecked() && !by_percentiles->isChecked());
        QCOMPARE(label("reference_name"), QStringLiteral("参考：WS/T 423—2022（国家卫生健康委）"));
        const GridRow& weight = kGridRows[row_index(Measure::weight)];
        const QString grade_cell = QStringLiteral("Label%1").arg(weight.grade);
        QCOMPARE(text(grade_cell), QStringLiteral("中"));
        QCOMPARE(window()->label(grade_cell)->palette().color(QPalette::WindowText), QColor(0, 192, 0));
        // The five band cells hold -2 .. +2 SD.
        QCOMPARE(text(QStringLiteral("Label%1").arg(weight.first_band)).trimmed(), QStringLiteral("8.2"));
        QCOMPARE(text(QStringLiteral("Label%1").arg(weight.first_band + 4)).trimmed(), QStringLiteral("12.4"));
        // z from the seven values, (10.8 - 10.1) / 1.1; the printed span with its estimate under it.
        QCOMPARE(label("standing_weight"), QStringLiteral("约 0.64\nP75–P90（约 P74）"));
        QCOMPARE(label("nutrition"), QStringLiteral("营养状况：超重"));
        QCOMPARE(label("standing_chest"), QStringLiteral("WS/T 423—2022 没有胸围的标准"));

        by_percentiles->trigger();
        QCOMPARE(text(grade_cell), QStringLiteral("中上"));
        QCOMPARE(window()->label(grade_cell)->palette().color(QPalette::WindowText), QColor(255, 128, 128));
        QCOMPARE(label("nutrition"), QStringLiteral("营养状况：超重"));  // by the SD values whatever the method
        emit options->aboutToShow();
        QVERIFY(by_percentiles->isChecked() && !by_sd->isChecked());
        // The chart follows: the percentiles' curves, labelled, and the levels' regions.
        window()->show_chart_of(Measure::weight);
        const chart::GrowthChart& model = window()->growth_chart()->model();
        QVERIFY(model.levels);
        QCOMPARE(model.curves[0].label, std::string("P3"));
        QCOMPARE(model.child->grade.word, std::string_view("中上"));

        // Remembered beside the set: a new start reads both.
        {
            Session again(h->session->platform(), QString());
            again.settings_path = h->session->settings_path;
            QCOMPARE(reference_set_info(again.reference_set()).key, std::string_view("wst423"));
            QCOMPARE(again.grading_method(), GradingMethod::percentiles);
        }
        // Back on the built-in tables: the grid as it was, nothing under it, no method to choose.
        window()->choose_reference(ReferenceSet::builtin_1995);
        QCOMPARE(grid_texts(), builtin);
        QCOMPARE(label("nutrition"), QString());
        QCOMPARE(label("standing_weight").count(QLatin1Char('\n')), 0);
        emit options->aboutToShow();
        QVERIFY(!methods->isEnabled());
    }

    void grade_cells_take_their_grade_colour() {
        run_child("男", 2023, 8.0F);
        QLabel* grade = window()->label("Label35");
        QCOMPARE(grade->text(), QStringLiteral("超-2s.d."));
        QCOMPARE(grade->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        run_child("男", 2023, 9.5F);
        QCOMPARE(grade->text(), QStringLiteral("-1s.d."));
        QCOMPARE(grade->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }
};

TOVRENAL_UI_TEST_MAIN(ResultsWindowTest)
#include "results_window_test.moc"
