// The program module's one exported function (see ui/start/program_module.h): the
// real platform services and the session, started behind the splash.
#include <QApplication>

#include "ui/look/program_icon.h"
#include "ui/look/qt_translations.h"
#include "ui/platform/data_directory.h"
#include "ui/platform/system_platform.h"
#include "ui/session.h"
#include "ui/start/program_module.h"

namespace tovrenal::ui {
namespace {

class StartedProgram final : public SplashHost {
public:
    StartedProgram()
        : session_(Platform{clock_, beeper_, boxes_, launcher_, registry_, shell_},
                   find_data_directory(QCoreApplication::applicationDirPath())) {
        // Neither is needed by the splash (no title bar, no Qt texts), so
        // both wait until now.
        QApplication::setWindowIcon(program_window_icon());
        install_qt_translations(qApp);
    }

    [[nodiscard]] const SplashTimings& timings() const override { return session_.timings(); }
    void prepare_program() override { session_.prepare_program(); }
    void enter_program() override { session_.enter_program(); }

private:
    SystemClock clock_;
    SystemBeeper beeper_;
    SystemMessageBoxes boxes_;
    SystemProgramLauncher launcher_;
    HostRegistry registry_;
    DesktopShell shell_;
    Session session_;  // last: it holds the services above
};

std::unique_ptr<SplashHost> start_program() { return std::make_unique<StartedProgram>(); }

}  // namespace
}  // namespace tovrenal::ui

extern "C" __attribute__((visibility("default"))) const tovrenal::ui::ProgramModuleEntry* tovrenal_program_entry() {
    static constexpr tovrenal::ui::ProgramModuleEntry kEntry{tovrenal::ui::kProgramModuleVersion,
                                                            &tovrenal::ui::start_program};
    return &kEntry;
}
