// The report as a PDF: its text stays text with the fonts embedded, every
// value of the grid is on the page, and a file that cannot be written is
// said plainly and never reported done.
#include <QAction>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>

#include "ui/control_layout.h"
#include "ui/results_window.h"
#include "ui_test_support.h"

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
        QVERIFY2(page.contains(QStringLiteral("2024-03-01")), qPrintable(page));  // the saved visits
        QVERIFY(page.contains(QStringLiteral("第 1 页")));

        const QString fonts = run_tool(QStringLiteral("pdffonts"), {pdf});
        // The Kai and Ming faces the page is set in, embedded (column "emb").
        QVERIFY2(fonts.contains(QStringLiteral("UKai")) && fonts.contains(QStringLiteral("UMing")), qPrintable(fonts));
        for (const QString& line : fonts.split(QLatin1Char('\n')).mid(2))
            if (!line.trimmed().isEmpty()) QVERIFY2(line.contains(QStringLiteral(" yes ")), qPrintable(line));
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
