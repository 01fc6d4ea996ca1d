#pragma once

namespace tovrenal::ui {

// The system beep.
class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0;
};

}  // namespace tovrenal::ui
