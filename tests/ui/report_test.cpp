// The report as a PDF: its text stays text with the fonts embedded, every
// value of the grid is on the page, and a file that cannot be written is
// said plainly and never reported done.
#include <QAction>
#include <QFile>
#include <QDir>
#include <filesystem>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>

#include "records/records_store.h"
#include "ui/look/control_layout.h"
#include "ui/report/report.h"
#include "ui/results/results_window.h"
#include "ui_test_support.h"
#include "tests/who_reference.h"

using namespace tovrenal;
using namespace tovrenal::ui;
using namespace tovrenal::ui::testing;

class ReportTest : public WindowTest {
    Q_OBJECT

    ResultsWindow* window() { return h->session->results_window(); }

    void run_on(int day, float weight) {
        h->doubles.clock.date = {day, 3, 2024};
        ChildRecord& r = h->session->state().record;
        r.child_name = "欧阳小明";
        r.child_sex = kBoy;
        r.birth_day = 10, r.birth_month = 3, r.birth_year = 2023;
        r.weight_kg = weight, r.height_cm = 76, r.sitting_height_cm = 47, r.head_cm = 46, r.chest_cm = 46;
        window()->evaluate_run();
    }

    // A report of a girl with `count` saved visits a month apart (the last on
    // the report's day), falling two grades at visit `fall_at` when set.
    // Of a child of `sex` born in October of `birth_year`, when given.
    ReportContent content_with(int count, int fall_at = -1, const std::string& name = "小红",
                               ReferenceSet set = ReferenceSet::builtin_1995, const char* sex = kGirl,
                               int birth_year = 2022) {
        ProgramState& state = h->session->state();
        ReportContent c;
        c.made_on = c.measured_on = {10, 12, 2024};
        ChildRecord& r = state.record;
        r.child_name = name;
        r.child_sex = sex;
        r.birth_day = 31, r.birth_month = 10, r.birth_year = static_cast<Single>(birth_year);
        for (int i = 0; i < count; ++i) {
            const int months_back = count - 1 - i;
            CivilDate on{10, 12 - months_back % 12, 2024 - months_back / 12};
            r.weight_kg = i == fall_at ? 7.5F : 11.5F - 0.1F * static_cast<float>(months_back);
            r.height_cm = 86.5F - 0.8F * static_cast<float>(months_back), r.sitting_height_cm = 52.5F;
            r.head_cm = 47.5F, r.chest_cm = 49.5F;
            evaluate_run(state, on);
            c.visits.push_back(records::visit_of(state, on));
        }
        r.weight_kg = 11.5F, r.height_cm = 86.5F, r.sitting_height_cm = 52.5F, r.head_cm = 47.5F, r.chest_cm = 49.5F;
        const RunOutcome outcome = evaluate_run_with(state, c.measured_on, set, c.standing);
        c.child = r;
        c.grid = state.grid;
        for (std::size_t i = 0; i < kGridRows.size(); ++i) {
            c.charts[i] = !reference_set_info(set).built_in
                              ? chart::added_set_chart_for_run(state, outcome, kGridRows[i].measure, c.measured_on, c.standing)
                              : chart::chart_for_run(state, outcome, kGridRows[i].measure);
            chart::narrow_age_axis(c.charts[i]);
        }
        return c;
    }

    struct Word {
        QRectF box;
        QString text;
    };
    // The page's words with their boxes, in points, as pdftotext reads them.
    static std::vector<Word> words_of(const QString& pdf) {
        const QString html = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        std::vector<Word> words;
        static const QRegularExpression word(
            QString::fromLatin1(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
            const QPointF to(m.captured(3).toDouble(), m.captured(4).toDouble());
            words.push_back({QRectF(from, to), m.captured(5)});
        }
        return words;
    }

    static QString run_tool(const QString& tool, const QStringList& arguments) {
        QProcess process;
        process.start(tool, arguments);
        if (!process.waitForFinished(20000) || process.exitCode() != 0) return {};
        return QString::fromUtf8(process.readAllStandardOutput());
    }

private slots:
    void init() { begin(); }
    void cleanup() { end(); }

    void the_pdf_holds_the_grid_as_text_with_its_fonts() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils is not installed");
        run_on(1, 7.0F);
        window()->save_run();
        run_on(10, 10.2F);
        window()->save_run();
        const QString pdf = h->records_folder.filePath(QStringLiteral("report.pdf"));
        h->doubles.boxes.chosen_path = pdf;
        window()->findChild<QAction*>("m_export_pdf")->trigger();
        QCOMPARE(h->doubles.boxes.suggested_paths.size(), 1);
        QVERIFY(h->doubles.boxes.suggested_paths[0].endsWith(QStringLiteral("欧阳小明_2024-03-10.pdf")));
        QVERIFY2(QFile::exists(pdf), qPrintable(window()->statusBar()->currentMessage()));
        // To look at it: TOVRENAL_REPORT_COPY=/some/file.pdf keeps a copy.
        if (const QString copy = qEnvironmentVariable("TOVRENAL_REPORT_COPY"); !copy.isEmpty()) {
            QFile::remove(copy);
            QFile::copy(pdf, copy);
        }

        const QString page = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(page.contains(QStringLiteral("欧阳小明")));
        QVERIFY(page.contains(QStringLiteral("家庭版")));
        for (const GridRow& row : kGridRows)
            for (int n = row.first_band; n <= row.grade; ++n) {
                const QString cell = window()->label(QStringLiteral("Label%1").arg(n))->text().trimmed();
                QVERIFY2(cell.isEmpty() || page.contains(cell), qPrintable(QStringLiteral("Label%1 \"%2\"").arg(n).arg(cell)));
            }
        // Each grid row's bands stand in -2 .. +2 s.d. order, then the value.
        const QStringList lines = page.split(QLatin1Char('\n'));
        for (const GridRow& row : kGridRows) {
            QStringList cells;
            for (int n = row.first_band; n <= row.measured_value; ++n)
                cells << window()->label(QStringLiteral("Label%1").arg(n))->text().trimmed();
            const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) {
                return l.contains(QLatin1Char(' ') + cells[0] + QLatin1Char(' ')) &&
                       l.contains(QLatin1Char(' ') + cells[4] + QLatin1Char(' '));
            });
            QVERIFY2(line != lines.end(), qPrintable(cells.join(QLatin1Char(' '))));
            qsizetype at = 0;
            for (const QString& cell : cells) {
                const qsizetype found = line->indexOf(QLatin1Char(' ') + cell, at);
                QVERIFY2(found >= at, qPrintable(*line + QStringLiteral(" / ") + cell));
                at = found + 1;
            }
        }
        QVERIFY2(page.contains(QStringLiteral("2024-03-01")), qPrintable(page));  // the saved visits
        QVERIFY(page.contains(QStringLiteral("第 1 页")));

        const QString fonts = run_tool(QStringLiteral("pdffonts"), {pdf});
        // The Kai and Ming faces the page is set in, embedded (column "emb").
        QVERIFY2(fonts.contains(QStringLiteral("UKai")) && fonts.contains(QStringLiteral("UMing")), qPrintable(fonts));
        for (const QString& line : fonts.split(QLatin1Char('\n')).mid(2))
            if (!line.trimmed().isEmpty()) QVERIFY2(line.contains(QStringLiteral(" yes ")), qPrintable(line));
    }

    // No text box over another, every text at least 6.5 points high, every
    // grade and fall mark whole, for the visit counts a report meets.
    void the_page_flows_with_no_text_over_another_data() {
        QTest::addColumn<int>("visits");
        QTest::addColumn<int>("fall_at");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("set");  // a key of the registry; empty: the built-in tables
        QTest::addColumn<QString>("named");  // how the page names the set
        const QString builtin = QStringLiteral("参考：内置参考值");
        QTest::newRow("no visits") << 0 << -1 << QStringLiteral("小红") << QString() << builtin;
        QTest::newRow("one visit") << 1 << -1 << QStringLiteral("小红") << QString() << builtin;
        QTest::newRow("eight visits") << 8 << -1 << QStringLiteral("小红") << QString() << builtin;
        QTest::newRow("eight visits with a fall") << 8 << 6 << QStringLiteral("小红") << QString() << builtin;
        QTest::newRow("ten visits with a fall, long name")
            << 10 << 9 << QStringLiteral("欧阳诸葛司马上官小红红") << QString() << builtin;
        QTest::newRow("WHO, eight visits with a fall")
            << 8 << 6 << QStringLiteral("小红") << QStringLiteral("who") << QStringLiteral("参考：WHO");
        QTest::newRow("WS/T 423, eight visits with a fall")
            << 8 << 6 << QStringLiteral("小红") << QStringLiteral("wst423")
            << QStringLiteral("参考：WS/T 423—2022《7岁以下儿童生长标准》");
    }
    void the_page_flows_with_no_text_over_another() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils is not installed");
        QFETCH(int, visits);
        QFETCH(int, fall_at);
        QFETCH(QString, name);
        QFETCH(QString, set);
        QFETCH(QString, named);
        const ReportContent content = content_with(visits, fall_at, name.toStdString(),
                                                   reference_set_named(set.toStdString()).value_or(ReferenceSet::builtin_1995));
        const QString pdf = h->records_folder.filePath(QStringLiteral("flow.pdf"));
        QString error;
        QVERIFY2(export_report_pdf(pdf, content, error), qPrintable(error));
        QVERIFY(report_file_name(content).endsWith(QStringLiteral("_2024-12-10.pdf")));  // months 10-12 whole
        const std::vector<Word> words = words_of(pdf);
        QVERIFY(words.size() > 100);
        for (std::size_t i = 0; i < words.size(); ++i) {
            QVERIFY2(words[i].box.height() >= 6.5, qPrintable(QStringLiteral("%1 is %2 pt high").arg(words[i].text).arg(words[i].box.height())));
            for (std::size_t k = i + 1; k < words.size(); ++k) {
                const QRectF both = words[i].box.intersected(words[k].box);
                QVERIFY2(both.width() < 0.5 || both.height() < 0.5,
                         qPrintable(QStringLiteral("\"%1\" overlaps \"%2\"").arg(words[i].text, words[k].text)));
            }
        }
        const QString page = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(page.contains(name));
        // The set that graded the run is named, and every graded row has its z and percentile.
        QVERIFY2(page.contains(named), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("BMI ")));
        for (const RowStanding& row : content.standing.rows)
            if (row.z) QVERIFY2(page.contains(QString::fromStdString(z_text(row))), qPrintable(QString::fromStdString(z_text(row))));
        if (visits > 0) {
            // The last eight, oldest left out; every date shown whole.
            const int shown = std::min(visits, 8);
            for (int i = 0; i < visits; ++i) {
                const records::Visit& v = content.visits[static_cast<std::size_t>(i)];
                QCOMPARE(page.contains(QString::fromStdString(v.date)), i >= visits - shown);
            }
        }
        if (fall_at >= 0) {
            QVERIFY2(page.contains(QStringLiteral("超-2s.d.↓")), qPrintable(page));
            QVERIFY(page.contains(QStringLiteral("下降了两个等级以上")));
        } else {
            QVERIFY(!page.contains(QStringLiteral("↓")));
        }
        // The heads carry their units, in the grid's order.
        if (visits > 0) {
            const qsizetype height = page.indexOf(QStringLiteral("身高(cm)")), weight = page.indexOf(QStringLiteral("体重(kg)")),
                            seat = page.indexOf(QStringLiteral("坐高(cm)")), chest = page.indexOf(QStringLiteral("胸围(cm)")),
                            head = page.indexOf(QStringLiteral("头围(cm)"));
            QVERIFY(height >= 0 && height < weight && weight < seat && seat < chest && chest < head);
            // And the values of the last visit under them, in the same order.
            const QStringList lines = page.split(QLatin1Char('\n'));
            const auto last = std::find_if(lines.begin(), lines.end(),
                                           [](const QString& l) { return l.trimmed().startsWith(QStringLiteral("2024-12-10")); });
            QVERIFY(last != lines.end());
            qsizetype at = 0;
            const char* weight_value = fall_at == visits - 1 ? "7.5" : "11.5";
            for (const char* value : {"86.5", weight_value, "52.5", "49.5", "47.5"}) {
                const qsizetype found = last->indexOf(QString::fromLatin1(value), at);
                QVERIFY2(found > at, qPrintable(*last + QStringLiteral(" / ") + QString::fromLatin1(value)));
                at = found;
            }
        }
    }

    // The curves' names at the charts' right edges, where curves come
    // together near the end of a narrowed age axis (a boy's chest at two
    // printed "+2s.d." onto "+1s.d."): none touches another, for both sexes
    // under every set, at a few ages.
    void the_curves_names_never_touch_data() {
        QTest::addColumn<int>("set");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<int>("birth_year");
        for (std::size_t set = 0; set < reference_sets().size(); ++set)
            for (const char* sex : {kBoy, kGirl})
                for (const int birth_year : {2023, 2022, 2020})
                    QTest::addRow("%s, %s, born %d", std::string(reference_sets()[set].key).c_str(), sex, birth_year)
                        << static_cast<int>(set) << QString::fromUtf8(sex) << birth_year;
    }
    void the_curves_names_never_touch() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils is not installed");
        QFETCH(int, set);
        QFETCH(QString, sex);
        QFETCH(int, birth_year);
        const std::string sex_text = sex.toStdString();
        const ReportContent content = content_with(0, -1, "小明", ReferenceSet{static_cast<std::uint8_t>(set)},
                                                   sex_text.c_str(), birth_year);
        const QString pdf = h->records_folder.filePath(QStringLiteral("names.pdf"));
        QString error;
        QVERIFY2(export_report_pdf(pdf, content, error), qPrintable(error));
        // The band names, and the labels a set of printed values gives its curves.
        QStringList known;
        for (const char* name : visual::kBandNames) known << QString::fromUtf8(name);
        known << QStringLiteral("-3SD") << QStringLiteral("-2SD") << QStringLiteral("-1SD") << QStringLiteral("中位数")
              << QStringLiteral("+1SD") << QStringLiteral("+2SD") << QStringLiteral("+3SD");
        std::vector<Word> names;
        for (const Word& w : words_of(pdf))
            if (known.contains(w.text)) names.push_back(w);
        QVERIFY(names.size() >= 5);
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t k = i + 1; k < names.size(); ++k) {
                const QRectF& a = names[i].box;
                const QRectF& b = names[k].box;
                const bool side_by_side = a.right() <= b.left() || b.right() <= a.left();
                const bool one_above = a.bottom() < b.top() || b.bottom() < a.top();
                QVERIFY2(side_by_side || one_above,
                         qPrintable(QStringLiteral("\"%1\" touches \"%2\" at %3 pt").arg(names[i].text, names[k].text)
                                        .arg(a.top())));
            }
    }

    // A boy of 12 months, 76 cm, 10.8 kg under WS/T 423—2022 by its
    // percentiles: weight on P75 is 中上, in the span P75–P90 with z (10.8 -
    // 10.1) / 1.1 = 0.64 beside it; 超重 by weight-for-length (+1 SD 10.8 at
    // 76 cm). The page names the standard in full, says how the levels were
    // found, and its charts carry the percentiles' names.
    // A boy born at 31+2 weeks, with both parents' heights, seen in
    // December and March: the page says which age graded the run and each
    // visit, the growth between the visits, the target height. The same
    // boy without details has none of it.
    void a_report_of_a_child_with_details_says_the_age_used_growth_and_target_data() {
        QTest::addColumn<bool>("details");
        QTest::newRow("with details") << true;
        QTest::newRow("without") << false;
    }
    void a_report_of_a_child_with_details_says_the_age_used_growth_and_target() {
        QFETCH(bool, details);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils is not installed");
        h->doubles.clock.date = {10, 12, 2023};
        ChildRecord& r = h->session->state().record;
        r.child_name = "欧阳小明";
        r.child_sex = kBoy;
        r.birth_day = 10, r.birth_month = 3, r.birth_year = 2023;
        r.weight_kg = 7.6F, r.height_cm = 68, r.sitting_height_cm = 44, r.head_cm = 43, r.chest_cm = 43;
        window()->evaluate_run();
        window()->save_run();
        if (details) {
            records::Status st;
            records::RecordsStore* store = h->session->records_for_saving(st);
            QVERIFY(store->save_details(*store->find_child(records::child_of(window()->record_as_entered()), st),
                                        {Gestation{31, 2}, 175.0, 160.0}, st));
        }
        run_on(10, 8.6F);
        window()->save_run();
        const QString pdf = h->records_folder.filePath(QStringLiteral("details.pdf"));
        h->doubles.boxes.chosen_path = pdf;
        window()->export_pdf();
        QVERIFY(QFile::exists(pdf));
        const QString page = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        for (const char* said : {"年龄：0 岁 10 月（矫正）", "按矫正年龄评价（早产）；实际年龄 1 岁 0 月", "(矫正)", "身高增长", "遗传靶身高 174.0 cm（165.5 – 182.5 cm）"})
            QVERIFY2(page.contains(QString::fromUtf8(said)) == details, qPrintable(QString::fromUtf8(said) + page.left(600)));
        // Nothing runs past the right margin, where the page number ends:
        // not the child's line with its corrected age, not the visit table
        // with its growth columns.
        const std::vector<Word> words = words_of(pdf);
        double margin = 0;
        for (const Word& w : words)
            if (w.text.endsWith(QStringLiteral("页"))) margin = std::max(margin, w.box.right());
        QVERIFY(margin > 0);
        for (const Word& w : words)
            QVERIFY2(w.box.right() <= margin + 0.5,
                     qPrintable(QStringLiteral("\"%1\" ends at %2 pt, the margin at %3").arg(w.text).arg(w.box.right()).arg(margin)));
    }

    void a_report_under_printed_values_names_the_standard_and_the_nutrition() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils is not installed");
        window()->findChild<QAction*>("m_reference_wst423")->trigger();
        window()->findChild<QAction*>("m_method_percentiles")->trigger();
        run_on(10, 10.8F);
        const QString pdf = h->records_folder.filePath(QStringLiteral("wst.pdf"));
        h->doubles.boxes.chosen_path = pdf;
        window()->export_pdf();
        QVERIFY2(QFile::exists(pdf), qPrintable(window()->statusBar()->currentMessage()));
        if (const QString copy = qEnvironmentVariable("TOVRENAL_REPORT_COPY"); !copy.isEmpty()) {
            QFile::remove(copy);
            QFile::copy(pdf, copy);
        }
        const QString page = run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY2(page.contains(QStringLiteral("参考：WS/T 423—2022《7岁以下儿童生长标准》（中华人民共和国国家卫生健康委员会，2022）")),
                 qPrintable(page));
        const QStringList lines = page.split(QLatin1Char('\n'));
        const auto weight = std::find_if(lines.begin(), lines.end(),
                                         [](const QString& l) { return l.trimmed().startsWith(QStringLiteral("体重 ")); });
        QVERIFY(weight != lines.end());
        QVERIFY2(weight->contains(QStringLiteral(" 中上 ")) && weight->contains(QStringLiteral("约 0.64 P75–P90（约 P74）")),
                 qPrintable(*weight));
        QVERIFY(page.contains(QStringLiteral("营养状况：超重")));
        QVERIFY(page.contains(QStringLiteral("“中上”在 P75 与 P97 之间")));
        QVERIFY(!page.contains(QStringLiteral("超-2s.d.")));
        for (const char* curve : {"P3", "P25", "P50", "P75", "P97"})
            QVERIFY2(page.contains(QString::fromLatin1(curve)), curve);
    }

    void every_colour_of_the_page_reads_at_least_four_and_a_half_to_one() {
        for (const QColor& ink : {visual::kRed, visual::kLightRed, visual::kBlue, visual::kGreen, visual::kChartNote,
                                  visual::kChartAdvice, visual::kChartInk})
            for (const QColor& paper : {visual::kWhite, visual::kFallMark}) {
                const QColor used = visual::legible(ink, paper);
                QVERIFY(visual::contrast(used, paper) >= 4.5);
                // The hue is kept: the strongest channel stays the strongest.
                if (ink.red() > ink.green() + 50 && ink.red() > ink.blue() + 50)
                    QVERIFY(used.red() > used.green() && used.red() > used.blue());
            }
        // The chart's tints tell the bands apart: beyond 2 s.d. is not the 1-2 s.d. tint.
        QVERIFY(visual::kRegionTints[0] != visual::kRegionTints[1]);
        QVERIFY(visual::kRegionTints[1] != visual::kRegionTints[2]);
        const auto distance = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        QVERIFY(distance(visual::kRegionTints[0], visual::kRegionTints[1]) >= 40);
        QVERIFY(distance(visual::kRegionTints[1], visual::kRegionTints[2]) >= 40);
    }

    void a_file_that_cannot_be_written_is_said_and_not_reported_done() {
        run_on(10, 10.2F);
        h->doubles.boxes.chosen_path = QStringLiteral("/sys/tovrenal-report.pdf");
        window()->export_pdf();
        QCOMPARE(h->doubles.boxes.shown.size(), std::size_t{1});
        QVERIFY(h->doubles.boxes.shown[0].text.contains(QStringLiteral("/sys/tovrenal-report.pdf")));
        QVERIFY(window()->statusBar()->currentMessage().startsWith(QStringLiteral("未导出")));
        QVERIFY(!QFile::exists(QStringLiteral("/sys/tovrenal-report.pdf.part")));
    }

    // Replacing a PDF the parent keeps private keeps it private, and a file
    // that happens to carry a temporary-looking name beside it is left alone.
    void a_replaced_pdf_keeps_its_mode_and_its_neighbours() {
        run_on(10, 10.2F);
        const QString pdf = h->records_folder.filePath(QStringLiteral("小明.pdf"));
        QVERIFY(QDir().mkpath(h->records_folder.path()));
        for (const QString& path : {pdf, pdf + QStringLiteral(".part")}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("mine");
        }
        QFile::setPermissions(pdf, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        h->doubles.boxes.chosen_path = pdf;
        window()->export_pdf();
        QVERIFY2(window()->statusBar()->currentMessage().startsWith(QStringLiteral("报告已导出")),
                 qPrintable(window()->statusBar()->currentMessage()));
        QCOMPARE(std::filesystem::status(QFile::encodeName(pdf).toStdString()).permissions(),
                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        QFile part(pdf + QStringLiteral(".part"));
        QVERIFY(part.open(QIODevice::ReadOnly));
        QCOMPARE(part.readAll(), QByteArray("mine"));
    }

    void nothing_to_print_before_a_graded_run() {
        QVERIFY(!window()->findChild<QAction*>("m_print")->isEnabled());
        QVERIFY(!window()->findChild<QAction*>("m_export_pdf")->isEnabled());
        ChildRecord& r = h->session->state().record;
        r.child_sex = "?";
        window()->evaluate_run();
        QVERIFY(!window()->findChild<QAction*>("m_export_pdf")->isEnabled());
        window()->export_pdf();  // even when asked directly
        QVERIFY(h->doubles.boxes.suggested_paths.isEmpty());
    }
};

TOVRENAL_UI_TEST_MAIN(ReportTest)
#include "report_test.moc"
