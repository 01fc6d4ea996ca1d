#pragma once
// The program's start-up, shared by the executable and its start-up
// benchmark: the application object and the fonts, then the splash, and
// behind it the program module, loaded when the splash first asks for it.

#include <functional>

namespace tovrenal::ui {

// Runs the program to its end and returns its exit code. `prepared`, when
// given, runs after the application exists and before the splash is shown.
int run_program(int argc, char* argv[], const std::function<void()>& prepared = {});

}  // namespace tovrenal::ui
