// From the OK click to the results grid painted, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QPushButton>

#include "ui/entry_form.h"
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
