#pragma once
// The program's start-up, shared by the executable and its start-up
// benchmark: the application object, the fonts, the real platform services
// and the session, which shows the splash.

#include <functional>

namespace tovrenal::ui {

class Session;

// Runs the program to its end and returns its exit code. `prepared`, when
// given, sees the session after the application exists and before the
// splash is shown.
int run_program(int argc, char* argv[], const std::function<void(Session&)>& prepared = {});

}  // namespace tovrenal::ui
