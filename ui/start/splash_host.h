#pragma once
// What the splash asks of the program behind it. The session answers
// directly; the program's executable answers through the program module,
// which it loads only when the splash first asks (see ui/start/program_loader.h),
// so that nothing but the splash stands between exec and its first frame.

#include <chrono>

namespace tovrenal::ui {

// The splash's two intervals. Only tests shorten them.
struct SplashTimings {
    std::chrono::milliseconds load_after{1000};  // Timer2: load the results window
    std::chrono::milliseconds show_after{8000};  // Timer1: show it, close the splash
};

class SplashHost {
public:
    virtual ~SplashHost() = default;
    [[nodiscard]] virtual const SplashTimings& timings() const = 0;
    // Timer2: the results window loaded (tables filled), not yet shown.
    virtual void prepare_program() = 0;
    // Timer1 or a click: the results window shown, maximised.
    virtual void enter_program() = 0;
};

}  // namespace tovrenal::ui
