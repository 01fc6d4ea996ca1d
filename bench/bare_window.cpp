// The yardstick for start-up: a bare Qt window (QApplication and one
// QLabel) that exits right after its first paint.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

namespace {
class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Tovrenal"));
    FirstPaint first_paint;
    label.installEventFilter(&first_paint);
    label.show();
    return QApplication::exec();
}
