#include "ui/platform/system_platform.h"

#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <vector>

#include "ui/about/help_window.h"

namespace tovrenal::ui {

CivilDate SystemClock::today() const {
    const QDate d = QDate::currentDate();
    return {d.day(), d.month(), d.year()};
}

void SystemBeeper::beep() { QApplication::beep(); }

void SystemMessageBoxes::stop(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

void SystemMessageBoxes::plain(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

bool SystemMessageBoxes::ask(QWidget* parent, const QString& title, const QString& text, const QString& act) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(act, QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(QMessageBox::Cancel);
    // Cancel as the default keeps Enter from choosing `act`; any way out but the `act` button
    // returns false.
    box.setDefaultButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

QString SystemMessageBoxes::save_path(QWidget* parent, const QString& title, const QString& suggested,
                                      const QString& filter) {
    return QFileDialog::getSaveFileName(parent, title, suggested, filter);
}

QString SystemMessageBoxes::open_path(QWidget* parent, const QString& title, const QString& folder,
                                      const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

int SystemMessageBoxes::choose(QWidget* parent, const QString& title, const QString& text, const QStringList& answers) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    std::vector<QPushButton*> buttons;
    for (const QString& answer : answers) buttons.push_back(box.addButton(answer, QMessageBox::AcceptRole));
    // The first answer is the default, so Enter picks it.
    if (!buttons.empty()) box.setDefaultButton(buttons.front());
    box.exec();
    // A box closed without any answer button matches none of them, so -1.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) return static_cast<int>(i);
    return -1;
}

// help_window_ is a QPointer, so a window already destroyed reads as null here and the delete does
// nothing.
SystemProgramLauncher::~SystemProgramLauncher() { delete help_window_; }

bool SystemProgramLauncher::start(const QString& program, const QStringList& arguments) {
    // Only a winhelp missing from the PATH is served in-process; an installed one is started like
    // any program.
    if (program == QLatin1String("winhelp") && QStandardPaths::findExecutable(program).isEmpty()) {
        // Made once, from the first call's first argument; later calls show the same window and
        // their arguments go unused.
        if (!help_window_) help_window_ = new HelpWindow(arguments.value(0));
        help_window_->show();
        help_window_->raise();
        help_window_->activateWindow();
        return true;
    }
    return QProcess::startDetached(program, arguments);
}

bool SystemProgramLauncher::file_exists(const QString& path) const { return QFileInfo(path).isFile(); }

bool DesktopShell::open_url(const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }

namespace {

// Any nonzero value serves as a handle, since 0 means no key.
constexpr Registry::Handle kMsinfoKey = 1;
constexpr Registry::Handle kLocationKey = 2;

}  // namespace

QString HostRegistry::system_information_program() {
    for (const char* name : {"hardinfo", "kinfocenter", "gnome-system-monitor"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) return path;
    }
    return {};
}

// Access rights are ignored; the root must be local machine, and either path matches
// case-insensitively.
Registry::Handle HostRegistry::open(std::uint32_t root, const QString& key_path, std::uint32_t) {
    if (root != kHkeyLocalMachine) return 0;
    if (key_path.compare(QLatin1String("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), Qt::CaseInsensitive) == 0)
        return kMsinfoKey;
    if (key_path.compare(QLatin1String("SOFTWARE\\Microsoft\\Shared Tools Location"), Qt::CaseInsensitive) == 0)
        return kLocationKey;
    return 0;
}

bool HostRegistry::query(Handle key, const QString& value_name, std::uint32_t buffer_size, Value& out) {
    if (key != kMsinfoKey || value_name.compare(QLatin1String("PATH"), Qt::CaseInsensitive) != 0) return false;
    const QString program = system_information_program();
    if (program.isEmpty()) return false;
    QByteArray data = program.toLocal8Bit();
    // The trailing 0 matches a stored string; GetKeyValue strips it again.
    data.append('\0');
    // Counted with the 0, so a path of exactly buffer_size bytes does not fit.
    if (static_cast<std::uint32_t>(data.size()) > buffer_size) return false;
    out.type = kRegString;
    out.size = static_cast<std::uint32_t>(data.size());
    out.data = data;
    return true;
}

// Handles hold nothing, so there is nothing to release.
void HostRegistry::close(Handle) {}

}  // namespace tovrenal::ui
