/*
 * Carries the running program for every window: it owns the program state, the platform services
 * and the windows, which it holds through QPointer so that a deleted window reads as null. Each
 * window is created on first open and shown, raised or left alone when it already exists. The
 * records store and the workbook module are opened on first use. The reference set and grading
 * method are read lazily from an INI file and written back at once. end_program closes the other
 * windows, hides the results window and then calls the end callback.
 */
#include "ui/session.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "core/module_folders.h"
#include "records/backup.h"
#include "ui/about/about_box.h"
#include "ui/platform/clock.h"
#include "ui/entry/entry_form.h"
#include "ui/class/class_window.h"
#include "ui/history/history_window.h"
#include "ui/results/over_age_notice.h"
#include "ui/results/results_window.h"
#include "ui/start/splash_window.h"

namespace tovrenal::ui {

// Without a callback, ending the program exits the Qt event loop with code 0.
Session::Session(Platform platform, QString data_directory, SplashTimings timings, std::function<void()> end_program)
    : state_(std::make_unique<ProgramState>()),
      platform_(platform),
      data_directory_(std::move(data_directory)),
      timings_(timings),
      end_program_(end_program ? std::move(end_program) : [] { QCoreApplication::exit(0); }) {
    // Only the paths are set here; no folder or file is touched until records or settings are
    // used.
    records_path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/records.sqlite");
    settings_path = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/tovrenal.ini");
}

// Deleting a null QPointer is harmless, so windows that were never opened or already deleted are
// skipped; the results window goes last.
Session::~Session() {
    // Windows hold a reference to the session: they go first.
    for (QWidget* w : std::initializer_list<QWidget*>{class_, history_, about_, notice_, entry_, splash_, results_}) delete w;
}

HistoryWindow* Session::history_window() const { return history_.data(); }

void Session::open_history_window() {
    // The history window is parented to the results window, which is still null if that window was
    // never loaded.
    if (!history_) history_ = new HistoryWindow(*this, results_);
    history_->show();
    history_->raise();
    history_->activateWindow();
}

ClassWindow* Session::class_window() const { return class_.data(); }

void Session::open_class_window(const QString& path) {
    const bool fresh = !class_;
    if (fresh) class_ = new ClassWindow(*this);
    // A freshly made window whose roster fails to load is deleted and nothing is shown; an
    // existing window whose load fails stays and is brought forward.
    if (!class_->load(path) && fresh) {
        delete class_.data();
        return;
    }
    class_->show();
    class_->raise();
    class_->activateWindow();
}

// A failed load leaves the module null, so the next call tries again and reports its own error.
const roster::WorkbookCodec* Session::workbook_codec(QString& error) {
    if (!workbook_module_) {
        std::string why;
        workbook_module_ = roster::WorkbookModule::load(module_folders(), why);
        if (!workbook_module_) {
            error = QString::fromStdString(why);
            return nullptr;
        }
    }
    return &workbook_module_->codec();
}

// The status is cleared first, so a cached store always comes back with an empty status.
records::RecordsStore* Session::open_records(records::RecordsStore::Mode mode, records::Status& status) {
    status = {};
    if (records_) return records_.get();
    if (records_blocked_) {
        // Say why, as when the file was first found out, whoever looked first
        // (the chart reads the records before any save).
        status = records_fault_;
        return nullptr;
    }
    if (mode == records::RecordsStore::Mode::create) QDir().mkpath(QFileInfo(records_path).absolutePath());
    records_ = records::RecordsStore::open(records_path.toStdString(), mode, status);
    // Only a file that is not records, or one from a newer schema, blocks saving; any other fault
    // leaves the session unblocked, and the next call tries to open the file again.
    if (status.fault == records::Fault::not_records || status.fault == records::Fault::newer_schema) {
        records_blocked_ = true;
        records_fault_ = status;
    }
    return records_.get();
}

records::RecordsStore* Session::records_for_reading(records::Status& status) {
    return open_records(records::RecordsStore::Mode::existing_only, status);
}

records::RecordsStore* Session::records_for_saving(records::Status& status) {
    return open_records(records::RecordsStore::Mode::create, status);
}

// The store is closed first so the file can be renamed. The new name adds the current date and
// time as yyyyMMdd-HHmmss. If the main rename fails the session stays blocked; the -wal and -shm
// renames are not checked.
bool Session::set_aside_records(QString& new_name) {
    records_.reset();
    new_name = records_path + QStringLiteral(".set-aside-") +
               QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The file and whatever log SQLite left beside it move together.
    if (!QFile::rename(records_path, new_name)) return false;
    for (const char* suffix : {"-wal", "-shm"})
        if (QFile::exists(records_path + QLatin1String(suffix)))
            QFile::rename(records_path + QLatin1String(suffix), new_name + QLatin1String(suffix));
    // With the block lifted, the next records_for_saving creates a new file at records_path.
    records_blocked_ = false;
    return true;
}

ReferenceSet Session::reference_set() const {
    // Read at the first run, not at start-up; an unknown word is the default.
    if (!reference_) {
        const QSettings settings(settings_path, QSettings::IniFormat);
        const QString key = settings.value(QStringLiteral("reference")).toString();
        // Both a missing key and an unrecognised word fall back to builtin_1995; the result is
        // cached in the mutable member so this const call reads the file only once.
        reference_ = reference_set_named(key.toStdString()).value_or(ReferenceSet::builtin_1995);
    }
    return *reference_;
}

void Session::set_reference_set(ReferenceSet set) {
    reference_ = set;
    QSettings settings(settings_path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("reference"), QString::fromUtf8(reference_set_info(set).key.data(),
                                                                      static_cast<qsizetype>(reference_set_info(set).key.size())));
    // sync() writes the choice to disk now rather than when the QSettings object is destroyed.
    settings.sync();
}

namespace {
// The method's word in the settings file; an unknown word is 标准差法.
constexpr const char* kPercentilesWord = "percentiles";
constexpr const char* kSdWord = "sd";
}  // namespace

GradingMethod Session::grading_method() const {
    if (!method_) {
        const QSettings settings(settings_path, QSettings::IniFormat);
        // Only the exact word "percentiles" selects percentiles; a missing or any other value
        // means SD.
        method_ = settings.value(QStringLiteral("method")).toString() == QLatin1String(kPercentilesWord)
                      ? GradingMethod::percentiles
                      : GradingMethod::sd;
    }
    return *method_;
}

void Session::set_grading_method(GradingMethod method) {
    method_ = method;
    QSettings settings(settings_path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("method"), QLatin1String(method == GradingMethod::percentiles ? kPercentilesWord
                                                                                                     : kSdWord));
    settings.sync();
}

// With no open store there is nothing to back up. Otherwise auto_backup receives the platform
// clock's date, and only a failed status produces text.
QString Session::records_saved() {
    if (!records_) return {};
    records::Status status;
    records::auto_backup(*records_, platform_.clock.today(), status);
    if (status) return {};
    return QStringLiteral("；自动备份没有完成：") + QString::fromStdString(status.message);
}

ResultsWindow* Session::results_window() const { return results_.data(); }
SplashWindow* Session::splash() const { return splash_.data(); }
EntryForm* Session::entry_form() const { return entry_.data(); }
OverAgeNotice* Session::over_age_notice() const { return notice_.data(); }
AboutBox* Session::about_box() const { return about_.data(); }

void Session::fill_tables() {
    // Counted so that table_fills() can show the tables were filled once per run.
    fill_all_tables(state_->tables);
    ++table_fills_;
}

void Session::start() {
    // Calling start again after the splash exists does nothing.
    if (splash_) return;
    splash_ = new SplashWindow(*this);
    splash_->show();
}

ResultsWindow& Session::load_results_window() {
    if (!results_) results_ = new ResultsWindow(*this);
    return *results_;
}

void Session::show_results_window() { load_results_window().showMaximized(); }

void Session::open_entry_form() {
    // An open entry form is raised instead of being built a second time.
    if (entry_) {
        entry_->raise();
        entry_->activateWindow();
        return;
    }
    entry_ = new EntryForm(*this, results_);
    entry_->show();
    entry_->activateWindow();
}

void Session::open_over_age_notice() {
    // An open notice is left as it is, neither rebuilt nor raised.
    if (notice_) return;
    notice_ = new OverAgeNotice(*this, results_);
    notice_->show();
    notice_->activateWindow();
}

QWidget* Session::open_dialog() const {
    // The entry form is preferred when both dialogs are open.
    if (entry_) return entry_.data();
    if (notice_) return notice_.data();
    return nullptr;
}

void Session::bring_open_dialog_to_front() {
    QWidget* dialog = open_dialog();
    if (dialog == nullptr) return;
    if (dialog->isMinimized()) dialog->showNormal();
    dialog->raise();
    dialog->activateWindow();
}

void Session::open_about_box() {
    if (!about_) about_ = new AboutBox(*this);
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void Session::end_program() {
    for (QWidget* w : std::initializer_list<QWidget*>{class_, history_, about_, notice_, entry_, splash_})
        if (w) w->close();
    // The results window is only hidden, not closed, before the end callback runs.
    if (results_) results_->hide();
    end_program_();
}

}  // namespace tovrenal::ui
