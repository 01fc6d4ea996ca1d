#pragma once
// The program while it runs: its state (record, height key, tables, grid),
// the platform services, and its five windows, each of which exists at most
// once and is built afresh whenever it opens. Created once at start-up; each
// window sees it only as its host (ui/shared/window_host.h).

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "assessment/program_state.h"
#include "assessment/standing.h"
#include "records/records_store.h"
#include "roster/workbook_module.h"
#include "ui/platform/platform.h"
#include "ui/shared/window_host.h"
#include "ui/start/splash_host.h"

namespace tovrenal::ui {

class AboutBox;
class ClassWindow;
class EntryForm;
class HistoryWindow;
class OverAgeNotice;
class ResultsWindow;
class SplashWindow;


class Session : public QObject, public SplashHost, public WindowHost {
    Q_OBJECT
public:
    // `data_directory` holds the help file; `end_program` ends the process
    // (tests pass their own so that the test runner survives "退出").
    Session(Platform platform, QString data_directory, SplashTimings timings = {},
            std::function<void()> end_program = {});
    ~Session() override;

    ProgramState& state() override { return *state_; }
    Platform& platform() override { return platform_; }
    [[nodiscard]] const QString& data_directory() const override { return data_directory_; }
    [[nodiscard]] const SplashTimings& timings() const override { return timings_; }

    // The program-wide help-file setting, set when the results window loads.
    QString help_file;
    void set_help_file(const QString& path) override { help_file = path; }

    // How often the reference tables have been filled; exactly once per run.
    [[nodiscard]] int table_fills() const { return table_fills_; }
    void fill_tables() override;

    // Start-up: shows the splash, the first window.
    void start();

    // The results window: loaded (created, tables filled) at most once.
    ResultsWindow* results_window() const override;
    ResultsWindow& load_results_window() override;
    void show_results_window();  // loads first if needed; maximised
    void prepare_program() override { load_results_window(); }
    void enter_program() override { show_results_window(); }

    SplashWindow* splash() const;
    EntryForm* entry_form() const override;
    OverAgeNotice* over_age_notice() const;
    AboutBox* about_box() const;

    void open_entry_form() override;
    void open_over_age_notice() override;
    void open_about_box() override;  // brings an open box to the front

    // The entry form or the over-age notice while one is open: the window
    // that holds the results window disabled.
    [[nodiscard]] QWidget* open_dialog() const override;
    // Brings the open dialog to the front, restored if it was minimised.
    void bring_open_dialog_to_front() override;

    // Closes every window and ends the program.
    void end_program() override;

    // The children's records: records.sqlite in the user's data folder
    // (tests point it elsewhere). Nothing is opened or created at start-up.
    QString records_path;
    [[nodiscard]] const QString& records_file_path() const override { return records_path; }
    // The store for reading: null with an empty status while nothing has
    // been saved yet (the file is not created for a look).
    records::RecordsStore* records_for_reading(records::Status& status) override;
    // The store for saving, creating its folder and file on the first save.
    records::RecordsStore* records_for_saving(records::Status& status) override;
    // A file that is not ours keeps saving off until the parent sets it
    // aside: renamed beside itself, never deleted, and a new file begun.
    [[nodiscard]] bool records_blocked() const override { return records_blocked_; }
    bool set_aside_records(QString& new_name) override;
    // After every successful save: the day's automatic copy, on the first
    // save of the day. Empty when all went well, else a short clause for
    // the status line ("；自动备份没有完成：…"); the save itself stands.
    QString records_saved() override;

    // The reference set runs are graded against, remembered between starts
    // in `settings_path` (tests point it elsewhere).
    QString settings_path;
    [[nodiscard]] ReferenceSet reference_set() const override;
    void set_reference_set(ReferenceSet set) override;
    // How a set of printed values grades (选项 -> 评价方法), remembered
    // beside the set; the other sets have one way and ignore it.
    [[nodiscard]] GradingMethod grading_method() const override;
    void set_grading_method(GradingMethod method) override;

    HistoryWindow* history_window() const override;
    void open_history_window() override;
    // 班级体检: the class window, opened on the roster at `path`; it stays
    // closed when the roster cannot be read.
    ClassWindow* class_window() const override;
    void open_class_window(const QString& path) override;
    // The workbook reader and writer, loaded on first use (see
    // roster/workbook_module.h); null with `error` when it cannot be.
    const roster::WorkbookCodec* workbook_codec(QString& error) override;

private:
    std::unique_ptr<ProgramState> state_;
    Platform platform_;
    QString data_directory_;
    SplashTimings timings_;
    std::function<void()> end_program_;
    int table_fills_ = 0;
    QPointer<SplashWindow> splash_;
    QPointer<ResultsWindow> results_;
    QPointer<EntryForm> entry_;
    QPointer<OverAgeNotice> notice_;
    QPointer<AboutBox> about_;
    QPointer<HistoryWindow> history_;
    QPointer<ClassWindow> class_;
    std::unique_ptr<roster::WorkbookModule> workbook_module_;
    std::unique_ptr<records::RecordsStore> records_;
    bool records_blocked_ = false;
    mutable std::optional<ReferenceSet> reference_;
    mutable std::optional<GradingMethod> method_;
    records::Status records_fault_;  // why, while blocked
    records::RecordsStore* open_records(records::RecordsStore::Mode mode, records::Status& status);
};

}  // namespace tovrenal::ui
