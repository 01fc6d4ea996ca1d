#pragma once
// The real platform services on a Linux desktop.

#include <QPointer>
#include <QString>

#include "ui/platform/beeper.h"
#include "ui/platform/clock.h"
#include "ui/platform/message_boxes.h"
#include "ui/platform/program_launcher.h"
#include "ui/platform/registry.h"
#include "ui/platform/shell.h"

class QWidget;

namespace tovrenal::ui {

class SystemClock final : public Clock {
public:
    [[nodiscard]] CivilDate today() const override;
};

class SystemBeeper final : public Beeper {
public:
    void beep() override;
};

class SystemMessageBoxes final : public MessageBoxes {
public:
    void stop(QWidget* parent, const QString& title, const QString& text) override;
    void plain(QWidget* parent, const QString& title, const QString& text) override;
    bool ask(QWidget* parent, const QString& title, const QString& text, const QString& act) override;
    QString save_path(QWidget* parent, const QString& title, const QString& suggested, const QString& filter) override;
    QString open_path(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
    int choose(QWidget* parent, const QString& title, const QString& text, const QStringList& answers) override;
};

// Starts programs directly, never through a shell. This platform has no
// "winhelp": when none is installed, a request for it opens the program's
// own read-only help window on the file it names.
class SystemProgramLauncher final : public ProgramLauncher {
public:
    SystemProgramLauncher() = default;
    SystemProgramLauncher(const SystemProgramLauncher&) = delete;
    SystemProgramLauncher& operator=(const SystemProgramLauncher&) = delete;
    ~SystemProgramLauncher() override;
    bool start(const QString& program, const QStringList& arguments) override;
    [[nodiscard]] bool file_exists(const QString& path) const override;

private:
    QPointer<QWidget> help_window_;
};

class DesktopShell final : public Shell {
public:
    bool open_url(const QString& url) override;
};

// The registry stand-in: answers the system-information tool's "PATH"
// with the first of hardinfo, kinfocenter or gnome-system-monitor found on
// the PATH, and holds no other values.
class HostRegistry final : public Registry {
public:
    Handle open(std::uint32_t root, const QString& key_path, std::uint32_t access) override;
    bool query(Handle key, const QString& value_name, std::uint32_t buffer_size, Value& out) override;
    void close(Handle key) override;

    // The system-information program this machine has, or empty.
    static QString system_information_program();
};

}  // namespace tovrenal::ui
