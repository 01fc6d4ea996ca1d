// A child's details (gestation at birth, the parents' heights) as a parent
// enters them in the history, and what they change in the windows: the age
// a baby born early is graded at, the parents' target height, growth
// between visits.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "records/records_store.h"
#include "ui/look/control_layout.h"
#include "ui/chart/growth_chart_view.h"
#include "ui/history/history_window.h"
#include "ui/history/details_form.h"
#include "ui/results/results_window.h"
#include "ui_test_support.h"
#include "tests/who_reference.h"

using namespace tovrenal;
using namespace tovrenal::ui;
using namespace tovrenal::ui::testing;

namespace {

struct Measured {
    CivilDate on;
    float weight, height;
};

}  // namespace

Q_DECLARE_METATYPE(tovrenal::Gestation)
Q_DECLARE_METATYPE(tovrenal::ChildDetails)
Q_DECLARE_METATYPE(tovrenal::CivilDate)

class ChildDetailsWindowTest : public WindowTest {
    Q_OBJECT

    ResultsWindow* window() { return h->session->results_window(); }
    QString cell(int label) { return window()->label(QStringLiteral("Label%1").arg(label))->text().trimmed(); }
    QLabel* age_note() { return window()->findChild<QLabel*>(QStringLiteral("age_note")); }

    // A boy born on `born` measured on `on`.
    void run_on(const CivilDate& on, const CivilDate& born = {10, 3, 2023}, float weight = 9.0F, float height = 74.0F) {
        h->doubles.clock.date = on;
        ChildRecord& r = h->session->state().record;
        r.child_name = "小明";
        r.child_sex = kBoy;
        r.birth_day = static_cast<Single>(born.day), r.birth_month = static_cast<Single>(born.month),
        r.birth_year = static_cast<Single>(born.year);
        r.weight_kg = weight, r.height_cm = height, r.sitting_height_cm = 47, r.head_cm = 45, r.chest_cm = 45;
        window()->evaluate_run();
    }
    // Saves the run on screen and keeps `details` for its child.
    void save_with(const ChildDetails& details) {
        window()->save_run();
        records::Status st;
        records::RecordsStore* store = h->session->records_for_saving(st);
        QVERIFY(store != nullptr);
        const auto id = store->find_child(records::child_of(window()->record_as_entered()), st);
        QVERIFY(id);
        QVERIFY(store->save_details(*id, details, st));
    }
    ChildDetails kept() {
        records::Status st;
        records::RecordsStore* store = h->session->records_for_reading(st);
        return store->details(*store->find_child(records::child_of(window()->record_as_entered()), st), st);
    }
    HistoryWindow* history() {
        h->session->open_history_window();
        return h->session->history_window();
    }

private slots:
    void init() { begin(); }
    void cleanup() { end(); }

    void details_are_typed_in_the_history_and_kept_or_refused_calmly_data() {
        QTest::addColumn<QString>("weeks");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("father");
        QTest::addColumn<QString>("mother");
        QTest::addColumn<QString>("refused");  // a word of the refusal; empty: kept
        QTest::addColumn<ChildDetails>("details");
        QTest::newRow("all empty: term, unknown") << "" << "" << "" << "" << "" << ChildDetails{};
        QTest::newRow("31+6, both parents") << "31" << "6" << "175" << "160.5" << ""
                                            << ChildDetails{Gestation{31, 6}, 175.0, 160.5};
        QTest::newRow("weeks only, full-width") << "３３" << "" << "" << "１６５" << ""
                                                << ChildDetails{Gestation{33, 0}, std::nullopt, 165.0};
        QTest::newRow("lowest and highest") << "22" << "0" << "230" << "120" << ""
                                            << ChildDetails{Gestation{22, 0}, 230.0, 120.0};
        QTest::newRow("21+6") << "21" << "6" << "" << "" << "22+0" << ChildDetails{};
        QTest::newRow("45+0") << "45" << "0" << "" << "" << "44+6" << ChildDetails{};
        QTest::newRow("7 days") << "32" << "7" << "" << "" << "44+6" << ChildDetails{};
        QTest::newRow("days without weeks") << "" << "3" << "" << "" << "周数" << ChildDetails{};
        QTest::newRow("father 119") << "" << "" << "119" << "" << "父亲身高" << ChildDetails{};
        QTest::newRow("mother no number") << "" << "" << "" << "一米六" << "母亲身高" << ChildDetails{};
    }
    void details_are_typed_in_the_history_and_kept_or_refused_calmly() {
        QFETCH(QString, weeks);
        QFETCH(QString, days);
        QFETCH(QString, father);
        QFETCH(QString, mother);
        QFETCH(QString, refused);
        QFETCH(ChildDetails, details);
        run_on({10, 3, 2024});
        const ChildDetails before{Gestation{35, 2}, 170.0, 158.0};
        save_with(before);
        HistoryWindow* w = history();
        QVERIFY(w != nullptr);
        w->children_table()->selectRow(0);
        auto* open = w->findChild<QPushButton*>(QStringLiteral("details"));
        QVERIFY(open->isEnabled());
        QTest::mouseClick(open, Qt::LeftButton);
        DetailsForm* form = w->details_form();
        QVERIFY(form != nullptr);
        // It opens with what is kept.
        QCOMPARE(form->weeks_box()->text(), QStringLiteral("35"));
        QCOMPARE(form->mother_box()->text(), QStringLiteral("158"));
        for (auto [box, typed] : {std::pair{form->weeks_box(), weeks}, {form->days_box(), days},
                                  {form->father_box(), father}, {form->mother_box(), mother}}) {
            box->clear();
            // Typed key by key where a key types it; full-width digits as an input method gives them.
            bool ascii = true;
            for (const QChar ch : typed) ascii = ascii && ch.unicode() < 128;
            if (ascii) QTest::keyClicks(box, typed);
            else box->insert(typed);
        }
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("save")), Qt::LeftButton);
        if (refused.isEmpty()) {
            QCOMPARE(kept(), details);
            QTRY_VERIFY(w->details_form() == nullptr);  // closed once kept
        } else {
            QVERIFY2(form->message()->text().contains(refused), qPrintable(form->message()->text()));
            QCOMPARE(kept(), before);  // nothing written
            QVERIFY(h->doubles.boxes.shown.empty());  // said in the form, no box
        }
    }

    // Born 2023-03-10. The correction (40 weeks - gestation) lasts until the
    // first birthday from 32+0 weeks, until the second below; none from 37+0.
    void a_baby_born_early_is_graded_at_the_corrected_age_while_it_lasts_data() {
        QTest::addColumn<Gestation>("gestation");
        QTest::addColumn<CivilDate>("on");
        QTest::addColumn<QString>("note");  // empty: no correction, no note
        QTest::addColumn<int>("years");      // the age the grid shows and grades
        QTest::addColumn<int>("months");
        QTest::newRow("36+6 at 9 months") << Gestation{36, 6} << CivilDate{20, 12, 2023}
                                          << "实际年龄 0 岁 9 月，矫正年龄 0 岁 8 月" << 0 << 8;
        QTest::newRow("36+6 at 12 months") << Gestation{36, 6} << CivilDate{10, 3, 2024} << "" << 1 << 0;
        QTest::newRow("37+0 at 9 months") << Gestation{37, 0} << CivilDate{20, 12, 2023} << "" << 0 << 9;
        QTest::newRow("32+0 a day before 12 months") << Gestation{32, 0} << CivilDate{9, 3, 2024}
                                                     << "实际年龄 0 岁 11 月，矫正年龄 0 岁 10 月" << 0 << 10;
        QTest::newRow("32+0 at 12 months") << Gestation{32, 0} << CivilDate{10, 3, 2024} << "" << 1 << 0;
        QTest::newRow("31+6 at 12 months") << Gestation{31, 6} << CivilDate{10, 3, 2024}
                                           << "实际年龄 1 岁 0 月，矫正年龄 0 岁 10 月" << 0 << 10;
        QTest::newRow("31+6 a day before 24 months") << Gestation{31, 6} << CivilDate{9, 3, 2025}
                                                     << "实际年龄 1 岁 11 月，矫正年龄 1 岁 10 月" << 1 << 10;
        QTest::newRow("31+6 at 24 months") << Gestation{31, 6} << CivilDate{10, 3, 2025} << "" << 2 << 0;
    }
    void a_baby_born_early_is_graded_at_the_corrected_age_while_it_lasts() {
        QFETCH(Gestation, gestation);
        QFETCH(CivilDate, on);
        QFETCH(QString, note);
        QFETCH(int, years);
        QFETCH(int, months);
        run_on({10, 4, 2023});
        save_with({gestation, std::nullopt, std::nullopt});
        run_on(on);
        QCOMPARE(cell(kYearsCell), QString::number(years));
        QCOMPARE(cell(kMonthsCell), QString::number(months));
        if (note.isEmpty()) {
            QVERIFY(age_note() == nullptr || age_note()->isHidden());
        } else {
            QVERIFY(age_note() != nullptr && age_note()->isVisible());
            QCOMPARE(age_note()->text(), note);
        }
        // The grade is that of the corrected age: the same as a child born
        // at term on the moved birth date would get.
        const QString grade = cell(kGridRows[0].grade);
        QVERIFY(!grade.isEmpty());
        // The chart places the point at the age that graded it, the age as
        // lived beside it.
        const auto& child = window()->growth_chart()->model().child;
        QVERIFY(child);
        QVERIFY(std::abs(child->at.x - (years + months / 12.0)) < 1e-9);
        QCOMPARE(QString::fromStdString(child->age_note).isEmpty(), note.isEmpty());
        // Saved, the visit keeps the birth date as entered.
        QCOMPARE(window()->record_as_entered().birth_day, Single(10));
        QCOMPARE(window()->record_as_entered().birth_month, Single(3));
    }

    void the_grade_at_the_corrected_age_is_that_of_a_child_born_on_the_moved_day() {
        // 32+0 is 56 days early: graded as a child born 56 days later.
        run_on({10, 4, 2023});
        save_with({Gestation{32, 0}, std::nullopt, std::nullopt});
        run_on({9, 3, 2024}, {10, 3, 2023}, 7.2F, 68.0F);
        const QString corrected = cell(kGridRows[0].first_band) + cell(kGridRows[0].grade) + cell(kGridRows[1].grade);
        run_on({9, 3, 2024}, {5, 5, 2023}, 7.2F, 68.0F);  // another child: no details
        QCOMPARE(cell(kGridRows[0].first_band) + cell(kGridRows[0].grade) + cell(kGridRows[1].grade), corrected);
    }

    // A visit saved while the baby was graded at its corrected age kept that
    // age's texts. Once the details are cleared, the history and the chart
    // show it graded again at the age as lived, as any child born on that
    // day: 0 years 11 months, not the 10 it was saved at.
    void a_visit_saved_corrected_is_graded_again_as_lived_once_the_details_are_cleared() {
        run_on({10, 4, 2023});
        save_with({Gestation{32, 0}, std::nullopt, std::nullopt});
        run_on({9, 3, 2024}, {10, 3, 2023}, 7.2F, 68.0F);
        QCOMPARE(cell(kMonthsCell), QStringLiteral("10"));
        window()->save_run();
        records::Status st;
        records::RecordsStore* store = h->session->records_for_saving(st);
        QVERIFY(store != nullptr);
        const records::ChildKey key = records::child_of(window()->record_as_entered());
        const auto id = store->find_child(key, st);
        QVERIFY(id);
        QVERIFY(store->save_details(*id, {}, st));
        window()->details_changed(key);
        // The same measures run now, without details: the age as lived.
        run_on({9, 3, 2024}, {10, 3, 2023}, 7.2F, 68.0F);
        QCOMPARE(cell(kMonthsCell), QStringLiteral("11"));
        QStringList as_lived;
        for (const GridRow& row : kGridRows) as_lived << cell(row.grade);

        HistoryWindow* w = history();
        w->children_table()->selectRow(0);
        QTableWidget* t = w->visits_table();
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->item(1, 0)->text(), QStringLiteral("2024-03-09"));
        QCOMPARE(t->item(1, 1)->text(), QStringLiteral("0 岁 11 月"));
        QStringList shown;
        for (std::size_t r = 0; r < kGridRows.size(); ++r)
            shown << t->item(1, 2 + 5 + static_cast<int>(r))->text().remove(QStringLiteral("↓")).trimmed();  // a fall's mark
        QCOMPARE(shown, as_lived);

        // On a later run's chart the visit stands at 11 months with that grade.
        run_on({9, 6, 2024}, {10, 3, 2023}, 8.0F, 71.0F);
        const chart::GrowthChart weight = window()->chart_model(Measure::weight);
        const auto point = std::find_if(weight.visits.begin(), weight.visits.end(),
                                        [](const chart::ChildPoint& p) { return p.date == "2024-03-09"; });
        QVERIFY(point != weight.visits.end());
        QVERIFY(std::abs(point->at.x - 11 / 12.0) < 1e-9);
        QCOMPARE(QString::fromUtf8(point->grade.word.data(), static_cast<qsizetype>(point->grade.word.size())),
                 as_lived[static_cast<int>(row_index(Measure::weight))]);
    }

    void before_term_nothing_is_graded_and_the_note_says_why() {
        // Born 2024-03-01 at 30+0 weeks, measured nine days later: ten weeks before term.
        run_on({1, 4, 2024}, {1, 3, 2024}, 1.6F, 42.0F);
        save_with({Gestation{30, 0}, std::nullopt, std::nullopt});
        run_on({10, 3, 2024}, {1, 3, 2024}, 1.6F, 42.0F);
        for (const GridRow& row : kGridRows) {
            QCOMPARE(cell(row.grade), QString());
            QCOMPARE(cell(row.first_band), QString());
        }
        QVERIFY(age_note()->text().contains(QStringLiteral("不作评价")));
        QVERIFY(window()->growth_chart() == nullptr || window()->growth_chart()->model().note);
        QCOMPARE(window()->chart_model(Measure::height).note.value_or(""), std::string("未到足月：参考标准从足月开始"));
        QVERIFY(!window()->standing().rows[0].z);
    }

    void a_child_without_details_has_no_age_note_no_target_and_no_new_line() {
        run_on({10, 3, 2024});
        window()->save_run();
        run_on({10, 3, 2024});
        QVERIFY(age_note() == nullptr);
        QVERIFY(!window()->chart_model(Measure::height).target);
        QVERIFY(!window()->chart_model(Measure::height).child->age_note.size());
        QVERIFY(!window()->report_content().over_time);
        HistoryWindow* w = history();
        QVERIFY(w->findChild<QLabel*>(QStringLiteral("target"))->text().isEmpty());
    }

    void the_parents_target_height_is_shown_in_the_history_and_on_the_height_chart_data() {
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("who_adult_said");
        QTest::newRow("WHO") << "who" << false;
        QTest::newRow("built-in") << "1995" << true;
        QTest::newRow("WS/T 423") << "wst423" << true;
    }
    void the_parents_target_height_is_shown_in_the_history_and_on_the_height_chart() {
        QFETCH(QString, set);
        QFETCH(bool, who_adult_said);
        window()->choose_reference(*reference_set_named(set.toStdString()));
        run_on({10, 3, 2024});
        save_with({std::nullopt, 175.0, 160.0});
        run_on({10, 3, 2024});
        const QString line = history()->findChild<QLabel*>(QStringLiteral("target"))->text();
        // (175 + 160 + 13) / 2 = 174.0 for a boy, +-8.5; WHO's 19 years: z -0.35, P36.
        QVERIFY2(line.startsWith(QStringLiteral("遗传靶身高 174.0 cm（165.5 – 182.5 cm），成年时约在 P36")), qPrintable(line));
        QCOMPARE(line.contains(QStringLiteral("WHO")), who_adult_said);
        const chart::GrowthChart height = window()->chart_model(Measure::height);
        QVERIFY(height.target);
        QVERIFY(height.target->low_y < height.target->y && height.target->y < height.target->high_y);
        QVERIFY(!window()->chart_model(Measure::weight).target);
    }

    void a_height_far_below_the_parents_range_brings_the_calm_note() {
        run_on({10, 3, 2024}, {10, 3, 2023}, 9.0F, 66.0F);  // short for a year
        save_with({std::nullopt, 190.0, 178.0});
        run_on({10, 3, 2024}, {10, 3, 2023}, 9.0F, 66.0F);
        const QString far = QString::fromUtf8(kFarBelowTarget.data(), static_cast<qsizetype>(kFarBelowTarget.size()));
        QVERIFY2(window()->fall_note() && window()->fall_note()->text().contains(far), "results window");
        QVERIFY(history()->findChild<QLabel*>(QStringLiteral("note"))->text().contains(far));
        // Parents of ordinary height: no note.
        save_with({std::nullopt, 150.0, 140.0});
        h->session->history_window()->reload();
        run_on({10, 3, 2024}, {10, 3, 2023}, 9.0F, 66.0F);
        QVERIFY(!window()->fall_note() || window()->fall_note()->isHidden());
        QVERIFY(!history()->findChild<QLabel*>(QStringLiteral("note"))->text().contains(far));
    }

    // Visits at 0, 2 and almost 5 months: the growth from the nearest visit at
    // least three months before; a fall in weight z of more than 1.34 is
    // marked under WHO by that rule, and not under the built-in set, which
    // keeps its rule of two grades.
    void growth_columns_and_a_fall_across_centile_spaces_data() {
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("crossing_marked");
        QTest::newRow("WHO") << "who" << true;
        QTest::newRow("built-in") << "1995" << false;
    }
    void growth_columns_and_a_fall_across_centile_spaces() {
        QFETCH(QString, set);
        QFETCH(bool, crossing_marked);
        window()->choose_reference(*reference_set_named(set.toStdString()));
        for (const Measured& m : {Measured{{10, 3, 2024}, 10.4F, 75.0F}, Measured{{10, 5, 2024}, 10.6F, 76.0F},
                                  Measured{{9, 8, 2024}, 9.3F, 78.0F}}) {
            run_on(m.on, {10, 3, 2023}, m.weight, m.height);
            window()->save_run();
        }
        HistoryWindow* w = history();
        w->children_table()->selectRow(0);
        QTableWidget* t = w->visits_table();
        QCOMPARE(t->rowCount(), 3);
        const auto header_column = [t](const QString& head) {
            for (int c = 0; c < t->columnCount(); ++c)
                if (t->horizontalHeaderItem(c)->text() == head) return c;
            return -1;
        };
        const int velocity = header_column(QStringLiteral("身高增长\n（cm/年）"));
        const int weight_gain = header_column(QStringLiteral("体重增长"));
        const int weight_dz = header_column(QStringLiteral("体重 Δz"));
        QVERIFY(velocity > 0 && weight_gain > 0 && weight_dz > 0);
        const auto at = [t](int r, int c) { return t->item(r, c) ? t->item(r, c)->text() : QString(); };
        // Two months after the first: measuring noise, nothing given.
        QCOMPARE(at(1, velocity), QString());
        QCOMPARE(at(1, weight_dz), QString());
        // The third is under three months after the second: its growth runs
        // from the first, 3 cm and -1.1 kg in 152 days.
        QCOMPARE(at(2, velocity), QString::number(3.0 / (152 / 365.25), 'f', 1));
        QCOMPARE(at(2, weight_gain), QStringLiteral("%1 kg/年").arg(QString::number(-1.1 / (152 / 365.25), 'f', 2)));
        QVERIFY(at(2, weight_dz).startsWith(QLatin1Char('-')));
        QVERIFY(!at(2, header_column(QStringLiteral("身高 Δz"))).isEmpty());
        QCOMPARE(at(1, header_column(QStringLiteral("身高 Δz"))), QString());
        const int weight_grade = 2 + 5 + static_cast<int>(row_index(Measure::weight));
        QCOMPARE(t->item(2, weight_grade)->toolTip().contains(QStringLiteral("1.34")), crossing_marked);
        if (crossing_marked) QVERIFY(at(2, weight_grade).endsWith(QStringLiteral("↓")));
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("note"))->text().contains(QStringLiteral("百分位间距")),
                 crossing_marked);
        // The run on screen (the third visit) is marked so too: its note
        // names the rule, the chart rings the point.
        QCOMPARE(window()->fall_note() != nullptr && window()->fall_note()->isVisible() &&
                     window()->fall_note()->text().contains(QStringLiteral("与 2024-03-10 相比，体重跨越两个百分位间距以上")),
                 crossing_marked);
        if (crossing_marked) QVERIFY(window()->chart_model(Measure::weight).child->fell_two_grades);
    }

    // Every note at once (a fall of two grades, a fall across two centile
    // spaces, far below the parents' target) and a message: in the status
    // bar, at the window's design size and on a large screen, each text is
    // shown whole, none over another, nothing over the grid.
    void the_status_bar_shows_every_note_and_the_message_whole_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("design size") << QSize();
        QTest::newRow("1280x800") << QSize(1280, 800);
    }
    void the_status_bar_shows_every_note_and_the_message_whole() {
        QFETCH(QSize, size);
        window()->choose_reference(*reference_set_named("who"));
        const CivilDate born{1, 1, 2024};
        run_on({1, 4, 2024}, born, 8.2F, 61.0F);  // heavy for three months
        save_with({std::nullopt, 190.0, 180.0});
        run_on({1, 8, 2024}, born, 6.3F, 62.0F);  // light and short at seven months
        window()->save_run();
        window()->showNormal();
        window()->resize(size.isValid() ? size : window()->minimumSizeHint());
        QTest::qWait(50);
        QStatusBar* bar = window()->statusBar();
        QLabel* note = window()->fall_note();
        QLabel* message = window()->status_message();
        QVERIFY(note != nullptr && message != nullptr);
        QVERIFY2(note->text().contains(QStringLiteral("下降了两个等级")) &&
                     note->text().contains(QStringLiteral("跨越两个百分位间距")) &&
                     note->text().contains(QString::fromUtf8(kFarBelowTarget.data(),
                                                             static_cast<qsizetype>(kFarBelowTarget.size()))),
                 qPrintable(note->text()));
        QVERIFY(bar->currentMessage().startsWith(QStringLiteral("已保存")));
        QCOMPARE(message->text(), bar->currentMessage());
        const auto in_window = [this](const QWidget* w) { return QRect(w->mapTo(window(), QPoint()), w->size()); };
        for (QLabel* label : {message, note}) {
            QVERIFY(label->isVisible());
            const QSize shown = label->contentsRect().size();
            const QSize needed = label->fontMetrics().size(0, label->text());
            QVERIFY2(shown.width() >= needed.width() && shown.height() >= needed.height(),
                     qPrintable(QStringLiteral("%1: needs %2x%3, has %4x%5")
                                                            .arg(label->objectName())
                                                            .arg(needed.width())
                                                            .arg(needed.height())
                                                            .arg(shown.width())
                                                            .arg(shown.height())));
            QVERIFY(window()->rect().contains(in_window(label)));
            QVERIFY(in_window(label).top() > in_window(window()->centralWidget()).bottom());
        }
        QVERIFY(!in_window(message).intersects(in_window(note)));
        QVERIFY(window()->centralWidget()->height() >= window()->centralWidget()->minimumHeight());
    }

    // The run on screen stays; what it is read against changes under it: the
    // set, the child's details, the saved visits. The fall across centile
    // spaces follows each change at once, in the note and on the chart.
    void a_fall_across_centile_spaces_follows_the_set_the_details_and_the_visits() {
        window()->choose_reference(*reference_set_named("who"));
        const CivilDate born{1, 1, 2024};
        run_on({1, 4, 2024}, born, 7.5F, 61.0F);  // heavy for three months
        window()->save_run();
        run_on({1, 8, 2024}, born, 7.3F, 66.0F);  // light for seven months: not saved
        const auto noted = [this] {
            return window()->fall_note() != nullptr && window()->fall_note()->isVisible() &&
                   window()->fall_note()->text().contains(QStringLiteral("与 2024-04-01 相比，体重跨越两个百分位间距以上"));
        };
        // Under WHO the chart's ring says the same as the note.
        const auto crossing_shown = [&] {
            const bool ringed = window()->chart_model(Measure::weight).child->fell_two_grades;
            return noted() && ringed ? 1 : !noted() && !ringed ? 0 : -1;  // -1: note and chart disagree
        };
        QCOMPARE(crossing_shown(), 1);
        // A set of printed values keeps its rule of two grades only.
        window()->choose_reference(*reference_set_named("1995"));
        QVERIFY(!noted());
        window()->choose_reference(*reference_set_named("who"));
        QCOMPARE(crossing_shown(), 1);

        // Born at 24+0: the visit at three months lay before term, nothing
        // to fall from.
        records::Status st;
        records::RecordsStore* store = h->session->records_for_saving(st);
        QVERIFY(store != nullptr);
        const records::ChildKey key = records::child_of(window()->record_as_entered());
        const auto id = store->find_child(key, st);
        QVERIFY(id);
        QVERIFY(store->save_details(*id, {Gestation{24, 0}, std::nullopt, std::nullopt}, st));
        window()->details_changed(key);
        QCOMPARE(crossing_shown(), 0);
        QVERIFY(store->save_details(*id, {}, st));
        window()->details_changed(key);
        QCOMPARE(crossing_shown(), 1);

        // The visit it fell from deleted.
        const std::vector<records::Visit> saved = store->visits(*id, st);
        QCOMPARE(saved.size(), std::size_t{1});
        QVERIFY(store->delete_visit(saved.front().id, st));
        window()->records_changed();
        QCOMPARE(crossing_shown(), 0);
    }
};

TOVRENAL_UI_TEST_MAIN(ChildDetailsWindowTest)
#include "child_details_window_test.moc"
