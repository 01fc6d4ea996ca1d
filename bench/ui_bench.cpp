// On the offscreen platform: from the OK click to the results grid painted;
// the growth chart painted for a new child; the chart switched to another
// measure. Children vary as real ones do: both sexes, every age under
// seven, measures scattered around the means.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QPushButton>
#include <random>

#include "ui/entry_form.h"
#include "ui/growth_chart_view.h"
#include "ui/history_window.h"
#include "ui/report.h"
#include <QTableWidget>
#include <filesystem>
#include "ui/results_window.h"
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

}  // namespace

int main(int argc, char* argv[]) {
    force_offscreen();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    tovrenal::ui::visual::install_font_substitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
