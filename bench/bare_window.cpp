// The yardstick for start-up: a minimal Qt Widgets program that shows one
// Chinese label in the Kai face the program's windows use, and exits right
// after its first paint. Loading that CJK face is part of any Chinese
// program's start-up; the yardstick pays for it too, so the comparison
// shows what the program itself adds.
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QTimer>

namespace {

// Long enough after the first paint for the start-up benchmark to read the
// frame back from the X server before the window goes.
constexpr int kLinger = 300;  // ms
class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) QTimer::singleShot(kLinger, [] { QCoreApplication::exit(0); });
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("家庭版"));
    label.setFont(QFont(QStringLiteral("AR PL UKai CN"), 12));
    FirstPaint first_paint;
    label.installEventFilter(&first_paint);
    label.show();
    return QApplication::exec();
}
