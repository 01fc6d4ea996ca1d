#include "ui/session.h"

#include <QApplication>

#include "ui/about_box.h"
#include "ui/entry_form.h"
#include "ui/over_age_notice.h"
#include "ui/results_window.h"
#include "ui/splash_window.h"

namespace tovrenal::ui {

Session::Session(Platform platform, QString data_directory, SplashTimings timings, std::function<void()> end_program)
    : state_(std::make_unique<ProgramState>()),
      platform_(platform),
      data_directory_(std::move(data_directory)),
      timings_(timings),
      end_program_(end_program ? std::move(end_program) : [] { QCoreApplication::exit(0); }) {}

Session::~Session() {
    // Windows hold a reference to the session: they go first.
    for (QWidget* w : std::initializer_list<QWidget*>{about_, notice_, entry_, splash_, results_}) delete w;
}

ResultsWindow* Session::results_window() const { return results_.data(); }
SplashWindow* Session::splash() const { return splash_.data(); }
EntryForm* Session::entry_form() const { return entry_.data(); }
OverAgeNotice* Session::over_age_notice() const { return notice_.data(); }
AboutBox* Session::about_box() const { return about_.data(); }

void Session::fill_tables() {
    fill_all_tables(state_->tables);
    ++table_fills_;
}

void Session::start() {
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
    if (notice_) return;
    notice_ = new OverAgeNotice(*this, results_);
    notice_->show();
    notice_->activateWindow();
}

QWidget* Session::open_dialog() const {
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
    for (QWidget* w : std::initializer_list<QWidget*>{about_, notice_, entry_, splash_})
        if (w) w->close();
    if (results_) results_->hide();
    end_program_();
}

}  // namespace tovrenal::ui
