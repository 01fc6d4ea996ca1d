#include "ui/history/merge_progress.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <atomic>
#include <thread>

namespace tovrenal::ui {
namespace {

// A merge that ends sooner shows no box at all.
constexpr int kShowAfterMs = 400;

}  // namespace

bool merge_with_progress(QWidget* owner, const QString& title, records::RecordsStore& store, const std::string& source,
                         const MergeQuestion& choose,
                         const CivilDate& today, records::MergeReport& report, records::Status& status) {
    std::atomic<bool> cancel{false};
    QProgressDialog progress(QStringLiteral("正在读取并合并档案，请稍候…"), QStringLiteral("取消"), 0, 1000, owner);
    progress.setObjectName(QLatin1String(kMergeProgressName));
    progress.setWindowTitle(title);
    // The records are in the merge's hands until it ends: no other window
    // may read or write them meanwhile.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(kShowAfterMs);
    progress.setValue(0);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
        cancel = true;
        progress.setLabelText(QStringLiteral("正在取消…"));
    });

    records::MergeControl control;
    control.cancel = &cancel;
    control.progress = [&progress](int permille) {
        QMetaObject::invokeMethod(
            &progress, [&progress, permille] {
                if (!progress.wasCanceled()) progress.setValue(permille);
            },
            Qt::QueuedConnection);
    };
    // Asked here, on the window's thread, while the merge waits. The box
    // would otherwise show itself once its delay ran out, during the
    // question: a modal box shown later takes the clicks from every box
    // before it that is not its own, so it is shown first and the question
    // made its own, stacked in front of it by any window manager.
    const auto ask = [&](const records::MergeConflict& conflict) {
        records::Choice answer = records::Choice::keep_mine;
        QMetaObject::invokeMethod(
            &progress,
            [&] {
                progress.show();
                answer = choose(&progress, conflict);
            },
            Qt::BlockingQueuedConnection);
        return answer;
    };

    QEventLoop loop;
    bool merged = false;
    std::thread worker([&] {
        merged = records::merge_records(store, source, ask, today, report, status, control);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    return merged;
}

}  // namespace tovrenal::ui
