// The program's start as main() runs it, up to the splash's first paint:
// the font configuration read ahead on a second thread (when the test may
// use two cores), the application, the faces settled, the splash shown.
// Its own main(): run_program makes the application itself.
#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QLabel>
#include <QTimer>
#include <cstdio>

#include "ui/start/program.h"

namespace {

// Notes the splash's first paint and the face its title was drawn in, then
// ends the program.
class SplashPainted : public QObject {
public:
    bool painted = false;
    QString title_face;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("start") && !painted) {
            painted = true;
            if (const auto* title = watched->findChild<QLabel*>(QStringLiteral("Label4")))
                title_face = QFontInfo(title->font()).family();
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    SplashPainted splash;
    const int code = tovrenal::ui::run_program(argc, argv, [&splash] {
        qApp->installEventFilter(&splash);
        // Long past any start; a start that hangs fails instead.
        QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
    });
    if (code != 0 || !splash.painted || splash.title_face != QLatin1String("AR PL UKai CN")) {
        std::fprintf(stderr, "program_start_test: exit %d, splash painted %d, title in \"%s\"\n", code,
                     int(splash.painted), qPrintable(splash.title_face));
        return 1;
    }
    std::puts("program_start_test: the splash painted, its title in AR PL UKai CN");
    return 0;
}
