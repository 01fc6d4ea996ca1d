#include "ui/program.h"

#include <QApplication>

#include "ui/data_directory.h"
#include "ui/platform/system_platform.h"
#include "ui/program_icon.h"
#include "ui/qt_translations.h"
#include "ui/session.h"
#include "ui/visual_constants.h"

namespace tovrenal::ui {

int run_program(int argc, char* argv[], const std::function<void(Session&)>& prepared) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tovrenal"));
    // The program ends through "退出" (or the window manager closing the
    // results window), not when the splash closes.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(program_window_icon());
    visual::install_font_substitutions();
    install_qt_translations(&app);

    SystemClock clock;
    SystemBeeper beeper;
    SystemMessageBoxes boxes;
    SystemProgramLauncher launcher;
    HostRegistry registry;
    DesktopShell shell;
    Session session(Platform{clock, beeper, boxes, launcher, registry, shell},
                    find_data_directory(QCoreApplication::applicationDirPath()));
    if (prepared) prepared(session);
    session.start();
    return QApplication::exec();
}

}  // namespace tovrenal::ui
