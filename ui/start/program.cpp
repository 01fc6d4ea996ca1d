#include "ui/start/program.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <sched.h>

#include <cstdio>
#include <system_error>
#include <thread>

#include <fontconfig/fontconfig.h>

#include "core/module_folders.h"
#include "ui/look/qt_translations.h"
#include "ui/look/visual_constants.h"
#include "ui/start/program_loader.h"
#include "ui/start/splash_window.h"

namespace tovrenal::ui {
namespace {

// Fontconfig reads its whole configuration, some milliseconds of XML, the
// first time anyone asks it for a font, on the thread that asks; Qt first
// asks just before the splash is built. Read on a second core while Qt
// connects to the display, it is ready by then (the splash's first frame
// comes about 6 ms sooner here), and Qt's own call finds it loaded. On a
// single core, or without a thread to spare, Qt reads it itself, as it
// always did: there a second thread would only wait its turn.
class FontConfigurationAhead {
public:
    FontConfigurationAhead() {
        cpu_set_t cores;
        if (sched_getaffinity(0, sizeof cores, &cores) != 0 || CPU_COUNT(&cores) < 2) return;
        try {
            reader_ = std::thread([] { FcInit(); });
        } catch (const std::system_error&) {
        }
    }
    ~FontConfigurationAhead() { wait(); }
    FontConfigurationAhead(const FontConfigurationAhead&) = delete;
    FontConfigurationAhead& operator=(const FontConfigurationAhead&) = delete;

    void wait() {
        if (reader_.joinable()) reader_.join();
    }

private:
    std::thread reader_;
};

}  // namespace

int run_program(int argc, char* argv[], const std::function<void()>& prepared) {
    FontConfigurationAhead font_configuration;
    QApplication app(argc, argv);
    font_configuration.wait();  // before anything asks for a font
    QApplication::setApplicationName(QStringLiteral("tovrenal"));
    // The program ends through "退出" (or the window manager closing the
    // results window), not when the splash closes.
    QApplication::setQuitOnLastWindowClosed(false);
    visual::install_font_substitutions();

    QPointer<SplashWindow> splash;
    ProgramLoader loader(module_folders(), [&splash](const QString& why) {
        // Said on the terminal too, for whoever started it from one.
        std::fprintf(stderr, "tovrenal: %s\n", why.toUtf8().constData());
        if (splash) splash->hide();
        // Qt's catalogue comes with the module: the box needs it here ("确定").
        install_qt_translations(qApp);
        QMessageBox::critical(nullptr, QStringLiteral("Tovrenal"), why);
        QCoreApplication::exit(1);
    });
    if (prepared) prepared();
    splash = new SplashWindow(loader);
    splash->show();
    const int code = QApplication::exec();
    delete splash.data();  // it asks the loader; the loader goes next
    return code;
}

}  // namespace tovrenal::ui
