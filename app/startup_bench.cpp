// The program's own start-up, ending right after the splash's first paint:
// what the start-up benchmark times against a bare Qt window. Not installed.
#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "ui/start/program.h"

namespace {

// Long enough after the first paint for the start-up benchmark to read the
// frame back from the X server before the window goes.
constexpr int kLinger = 300;  // ms

// Watches the whole application, since the splash may paint as it is shown.
class FirstSplashPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("start") && !seen_) {
            seen_ = true;
            // Quit a moment after the paint, once it is surely on the screen.
            QTimer::singleShot(kLinger, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    FirstSplashPaint first_paint;
    return tovrenal::ui::run_program(argc, argv, [&] { qApp->installEventFilter(&first_paint); });
}
