#pragma once
// The splash's host in the executable: loads the program module (see
// ui/start/program_module.h) the first time the splash asks for the program, and
// passes every request on to it. When no module loads, says why once and
// does nothing more.

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/start/splash_host.h"

namespace tovrenal::ui {

class ProgramLoader final : public SplashHost {
public:
    // `folders`: where the module is looked for, in order. `failed` hears,
    // once, one Chinese sentence naming the module and why it did not load.
    ProgramLoader(std::vector<std::string> folders, std::function<void(const QString&)> failed);
    ~ProgramLoader() override;
    ProgramLoader(const ProgramLoader&) = delete;
    ProgramLoader& operator=(const ProgramLoader&) = delete;

    [[nodiscard]] const SplashTimings& timings() const override { return timings_; }
    void prepare_program() override;
    void enter_program() override;

    // The started program; null until asked for, and after a failure.
    [[nodiscard]] SplashHost* program() const { return program_.get(); }

private:
    SplashHost* load();

    std::vector<std::string> folders_;
    std::function<void(const QString&)> failed_;
    SplashTimings timings_;
    std::unique_ptr<SplashHost> program_;
    bool tried_ = false;
};

}  // namespace tovrenal::ui
