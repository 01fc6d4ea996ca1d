// On the offscreen platform: from the OK click to the results grid painted;
// the growth chart painted for a new child; the chart switched to another
// measure. Children vary as real ones do: both sexes, every age under
// seven, measures scattered around the means.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QPushButton>
#include <random>

#include <QDir>
#include <QWindow>
#include <QProcess>
#include <QScrollBar>
#include <QTableView>

#include "roster/class_records.h"
#include "roster/xlsx_reader.h"
#include "ui/chart/growth_chart_view.h"
#include "ui/class/class_table_model.h"
#include "ui/class/class_window.h"
#include "ui/entry/entry_form.h"
#include "ui/history/history_window.h"
#include "ui/report/report.h"
#include <QTableWidget>
#include <filesystem>
#include "ui/results/results_window.h"
#include "ui_test_support.h"

namespace {

using namespace tovrenal::ui;
using namespace tovrenal::ui::testing;

void BM_OkClickToGridPainted(benchmark::State& state) {
    Harness h;
    h.session->show_results_window();
    ResultsWindow* results = h.session->results_window();
    results->repaint();
    const char* texts[][2] = {{"Text1", "小明"}, {"Text2", "2023"}, {"Text3", "03"}, {"Text4", "10"}, {"Text5", "10.2"},
                              {"Text6", "76.0"}, {"Text7", "47.0"}, {"Text8", "46.0"}, {"Text9", "46.0"}};
    for (auto _ : state) {
        state.PauseTiming();
        h.session->open_entry_form();
        EntryForm* form = h.session->entry_form();
        for (const auto& [name, text] : texts) form->findChild<QLineEdit*>(name)->setText(QString::fromUtf8(text));
        form->findChild<QPushButton*>("Command1")->click();  // a boy
        QPushButton* ok = form->findChild<QPushButton*>("Command2");
        state.ResumeTiming();

        ok->click();
        results->repaint();  // paints the whole window now, not at the next event loop turn

        state.PauseTiming();
        QCoreApplication::processEvents();  // queued focus checks and the closed form's deletion
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OkClickToGridPainted)->Unit(benchmark::kMicrosecond)->Iterations(300);

// A class of children born over the seven years before FixedClock's today.
std::vector<tovrenal::ChildRecord> children(int count) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> months(0, 83);
    std::normal_distribution<float> spread(0.0F, 1.0F);
    std::vector<tovrenal::ChildRecord> out;
    for (int i = 0; i < count; ++i) {
        tovrenal::ChildRecord r;
        r.child_name = "孩子" + std::to_string(i);
        r.child_sex = i % 2 == 0 ? tovrenal::kBoy : tovrenal::kGirl;
        const int age = months(random);
        r.birth_year = static_cast<float>(2024 - (age + 9) / 12);
        r.birth_month = static_cast<float>((3 - age % 12 + 11) % 12 + 1);
        r.birth_day = 10;
        const float years = static_cast<float>(age) / 12.0F;
        r.height_cm = 50.0F + 25.0F * std::sqrt(years) * 2.0F + 3.0F * spread(random);
        r.weight_kg = 3.3F + 2.6F * years + 1.2F * spread(random);
        r.sitting_height_cm = r.height_cm * 0.56F;
        r.head_cm = 35.0F + 6.0F * std::sqrt(years) * 2.0F;
        r.chest_cm = 33.0F + 6.0F * std::sqrt(years) * 2.0F;
        out.push_back(r);
    }
    return out;
}

// The results window as a parent sees it maximised on a 1280 x 800 screen.
ResultsWindow* results_at_full_size(Harness& h) {
    h.session->show_results_window();
    ResultsWindow* results = h.session->results_window();
    results->showNormal();
    results->resize(1280, 800);
    QCoreApplication::processEvents();
    return results;
}

void BM_ChartPaintedForANewChild(benchmark::State& state) {
    Harness h;
    ResultsWindow* results = results_at_full_size(h);
    const auto class_of = children(64);
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        h.session->state().record = class_of[next++ % class_of.size()];
        results->evaluate_run();
        GrowthChartView* chart = results->growth_chart();
        state.ResumeTiming();
        // The chart's own layout (a posted request), then its paint.
        QCoreApplication::sendPostedEvents();
        if (chart != nullptr) chart->repaint();
    }
}
BENCHMARK(BM_ChartPaintedForANewChild)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_SwitchTheChartToAnotherMeasure(benchmark::State& state) {
    Harness h;
    ResultsWindow* results = results_at_full_size(h);
    const auto class_of = children(64);
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        h.session->state().record = class_of[next % class_of.size()];
        results->evaluate_run();
        QCoreApplication::sendPostedEvents();
        results->growth_chart()->repaint();
        const tovrenal::Measure to = tovrenal::kGridRows[1 + next % 5].measure;
        ++next;
        state.ResumeTiming();
        results->show_chart_of(to);
        QCoreApplication::sendPostedEvents();
        results->growth_chart()->repaint();
    }
}
BENCHMARK(BM_SwitchTheChartToAnotherMeasure)->Unit(benchmark::kMillisecond)->Iterations(200);

// Saves a graded run of each child of `class_of` on `days` different dates.
void save_visits(Harness& h, const std::vector<tovrenal::ChildRecord>& class_of, int days) {
    tovrenal::records::Status status;
    auto* store = h.session->records_for_saving(status);
    for (const auto& child : class_of)
        for (int day = 0; day < days; ++day) {
            h.session->state().record = child;
            const tovrenal::CivilDate on{1 + day % 28, 1 + (day / 28) % 12, 2024 + day / 336};
            tovrenal::evaluate_run(h.session->state(), on);
            store->save(tovrenal::records::child_of(child), tovrenal::records::visit_of(h.session->state(), on), true,
                        status);
        }
}

// The history window opened on 1,000 children, then a child with 1,000 visits chosen.
void BM_HistoryWindowOfAThousand(benchmark::State& state) {
    Harness h;
    h.session->show_results_window();
    save_visits(h, children(999), 1);
    save_visits(h, {children(1000).back()}, 1000);
    for (auto _ : state) {
        h.session->open_history_window();
        HistoryWindow* history = h.session->history_window();
        const int rows = history->children_table()->rowCount();
        for (int r = 0; r < rows; ++r)
            if (history->children_table()->item(r, 3)->text() == QStringLiteral("1000")) {
                history->children_table()->selectRow(r);
                break;
            }
        if (history->visits_table()->rowCount() != 1000) state.SkipWithError("the visits did not load");
        state.PauseTiming();
        history->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HistoryWindowOfAThousand)->Unit(benchmark::kMillisecond)->Iterations(10);

// The report of a child with 20 saved visits, to a PDF file.
void BM_ExportPdfWithTwentyVisits(benchmark::State& state) {
    Harness h;
    ResultsWindow* results = results_at_full_size(h);
    const auto child = children(1);
    save_visits(h, child, 20);
    h.session->state().record = child[0];
    results->evaluate_run();
    const std::string pdf = h.records_folder.filePath(QStringLiteral("report.pdf")).toStdString();
    for (auto _ : state) {
        QString error;
        const ReportContent content = results->report_content();
        if (content.visits.size() != 20) state.SkipWithError("the visits did not load");
        if (!export_report_pdf(QString::fromStdString(pdf), content, error)) state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_ExportPdfWithTwentyVisits)->Unit(benchmark::kMillisecond)->Iterations(20);

// A roster of `count` made-up children as a kindergarten keeps it: an
// Excel workbook written by openpyxl (scripts/sample_class.py), once per run.
QString sample_roster(int count) {
    const QString path = QDir::temp().filePath(QStringLiteral("tovrenal-bench-class-%1.xlsx").arg(count));
    if (!QFile::exists(path)) {
        QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral(TOVRENAL_SOURCE_DIR "/scripts/sample_class.py"), QString::number(count), path,
                           QStringLiteral("5"), QStringLiteral("2024-03-10")});
    }
    return path;
}

// The window on the screen (the offscreen platform exposes it on its next
// events, without the test library's sleeps), then painted whole.
void shown_and_painted(QWidget* w) {
    while (w->windowHandle() == nullptr || !w->windowHandle()->isExposed()) QCoreApplication::processEvents();
    w->repaint();
}

// 档案 -> 班级体检… on a roster of a thousand: the file read, every child
// graded, compared with its saved visit (argument 1: all saved before; 0:
// no records yet), the table, summary and bad rows filled, the window shown
// and painted.
void BM_ClassWindowOpensAThousand(benchmark::State& state) {
    const QString roster = sample_roster(1000);
    if (!QFile::exists(roster)) {
        state.SkipWithError("no roster: scripts/sample_class.py needs python3-openpyxl");
        return;
    }
    Harness h;
    h.session->show_results_window();
    if (state.range(0) == 1) {
        // Every child saved half a year before: the window compares each with it.
        QFile f(roster);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        const auto roll = tovrenal::roster::read_class(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                                        {10, 3, 2024}, tovrenal::ReferenceSet::builtin_1995,
                                                        &tovrenal::roster::read_first_sheet);
        auto visits = tovrenal::roster::class_visits(roll);
        for (auto& v : visits) v.visit.date = "2023-09-10";
        tovrenal::records::Status status;
        tovrenal::records::ManySaved saved;
        auto* store = h.session->records_for_saving(status);
        if (store == nullptr || !tovrenal::records::save_visits(*store, visits, false, saved, status))
            state.SkipWithError("the records could not be saved");
    }
    for (auto _ : state) {
        h.session->open_class_window(roster);
        ClassWindow* w = h.session->class_window();
        shown_and_painted(w);

        state.PauseTiming();
        if (w->model()->rowCount() < 990) state.SkipWithError("the class did not load");
        delete w;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClassWindowOpensAThousand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// Scrolling the class of a thousand a page at a time, each page painted.
void BM_ClassTableScrollsAPage(benchmark::State& state) {
    const QString roster = sample_roster(1000);
    Harness h;
    h.session->show_results_window();
    h.session->open_class_window(roster);
    ClassWindow* w = h.session->class_window();
    if (w == nullptr) {
        state.SkipWithError("no roster");
        return;
    }
    QScrollBar* bar = w->table()->verticalScrollBar();
    shown_and_painted(w);
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() > bar->maximum() ? 0 : bar->value() + bar->pageStep());
        w->table()->viewport()->repaint();
    }
}
BENCHMARK(BM_ClassTableScrollsAPage)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char* argv[]) {
    force_offscreen();
    // The workbook module is built beside the program.
    if (qEnvironmentVariableIsEmpty("TOVRENAL_MODULE_DIR")) qputenv("TOVRENAL_MODULE_DIR", TOVRENAL_BINARY_DIR "/app");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    tovrenal::ui::visual::install_font_substitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
