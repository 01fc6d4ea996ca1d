#include "ui/program.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <cstdio>

#include "core/module_folders.h"
#include "ui/program_loader.h"
#include "ui/qt_translations.h"
#include "ui/splash_window.h"
#include "ui/visual_constants.h"

namespace tovrenal::ui {

int run_program(int argc, char* argv[], const std::function<void()>& prepared) {
    QApplication app(argc, argv);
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
