// The program's own start-up, ending right after the splash's first paint:
// what the start-up benchmark times against a bare Qt window. Not installed.
#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "ui/program.h"

namespace {

// Watches the whole application, since the splash may paint as it is shown.
class FirstSplashPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("start") && !seen_) {
            seen_ = true;
            // Quit once the paint has been delivered, not before it is drawn.
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    FirstSplashPaint first_paint;
    return tovrenal::ui::run_program(argc, argv, [&](tovrenal::ui::Session&) { qApp->installEventFilter(&first_paint); });
}
