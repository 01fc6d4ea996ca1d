#pragma once
// The program behind the splash as a module of its own: the results window
// and every window after it, the records (SQLite), printing (Qt Print
// Support), the help, Qt's catalogue and the window icon. The executable
// shows the splash with none of that loaded and loads the module when the
// splash first asks for the program (after one second, or on a click), so
// exec reaches the splash's first frame paying for little more than Qt.
//
// Found in the program's module folders (core/module_folders.h).

#include <memory>

#include "ui/start/splash_host.h"

namespace tovrenal::ui {

// What the module offers. `version` guards against a module of another
// build: a mismatch is refused, not called.
struct ProgramModuleEntry {
    int version = 0;
    // The program, started: window icon, Qt's catalogue, the platform
    // services and the session in place; no window loaded yet. Called once,
    // with the application object in place.
    std::unique_ptr<SplashHost> (*start)() = nullptr;
};
inline constexpr int kProgramModuleVersion = 1;
// The module's file, and the one function it exports, returning its entry.
inline constexpr const char* kProgramModuleFile = "libtovrenal_program.so";
inline constexpr const char* kProgramModuleSymbol = "tovrenal_program_entry";

}  // namespace tovrenal::ui
