/*
 * Passes the splash's two requests on to the program module, which load() fetches on the first
 * request. load() tries only once: tried_ is set before the attempt, so any later call returns the
 * started program or null without searching again, and failed_ hears the reason only on that first
 * failure.
 */
#include "ui/start/program_loader.h"

#include "core/module_folders.h"
#include "ui/start/program_module.h"

namespace tovrenal::ui {

ProgramLoader::ProgramLoader(std::vector<std::string> folders, std::function<void(const QString&)> failed)
    : folders_(std::move(folders)), failed_(std::move(failed)) {}

// The program goes here; its module stays loaded, so its code outlives it.
ProgramLoader::~ProgramLoader() = default;

void ProgramLoader::prepare_program() {
    if (SplashHost* program = load()) program->prepare_program();
}

void ProgramLoader::enter_program() {
    if (SplashHost* program = load()) program->enter_program();
}

SplashHost* ProgramLoader::load() {
    if (tried_) return program_.get();
    tried_ = true;
    std::string tried;
    const ProgramModuleEntry* entry = nullptr;
    // Called on each symbol that load_module finds: it keeps the returned entry in `entry` and
    // accepts it only when the version matches and the entry has a start function.
    const auto usable = [&entry](void* symbol) {
        entry = reinterpret_cast<const ProgramModuleEntry* (*)()>(symbol)();
        return entry != nullptr && entry->version == kProgramModuleVersion && entry->start != nullptr;
    };
    if (load_module(folders_, kProgramModuleFile, kProgramModuleSymbol, usable, tried)) {
        program_ = entry->start();
        return program_.get();
    }
    if (failed_)
        failed_(QStringLiteral("找不到程序的组成部分 %1%2，请重新安装 Tovrenal。")
                    .arg(QString::fromUtf8(kProgramModuleFile),
                         tried.empty() ? QString() : QStringLiteral("：") + QString::fromStdString(tried)));
    return nullptr;
}

}  // namespace tovrenal::ui
