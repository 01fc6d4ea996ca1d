#pragma once
// The platform services the windows use, bundled so that one object can be
// handed around; tests hand in doubles instead of the real ones.

namespace tovrenal::ui {

class Beeper;
class Clock;
class MessageBoxes;
class ProgramLauncher;
class Registry;
class Shell;

struct Platform {
    Clock& clock;
    Beeper& beeper;
    MessageBoxes& boxes;
    ProgramLauncher& launcher;
    Registry& registry;
    Shell& shell;
};

}  // namespace tovrenal::ui
