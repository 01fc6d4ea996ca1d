#pragma once
// What the windows ask of the program behind them: its state and reference
// set, the platform services, the children's records, and the other windows.
// The session answers; a window holds this and never the session itself, so
// that the windows and the program that owns them do not include each other.

#include <QString>

#include "assessment/program_state.h"
#include "assessment/standing.h"
#include "records/records_store.h"
#include "roster/workbook_module.h"
#include "ui/platform/platform.h"

class QWidget;

namespace tovrenal::ui {

class ClassWindow;
class EntryForm;
class HistoryWindow;
class ResultsWindow;

class WindowHost {
public:
    virtual ~WindowHost() = default;

    // The program's state: record, height key, tables, grid.
    virtual ProgramState& state() = 0;
    virtual Platform& platform() = 0;
    // The folder of the help file and the other data the program ships.
    [[nodiscard]] virtual const QString& data_directory() const = 0;
    // The program-wide help-file setting, set when the results window loads.
    virtual void set_help_file(const QString& path) = 0;
    // Fills the reference tables; the session counts the fills.
    virtual void fill_tables() = 0;

    // The reference set runs are graded against and how a set of printed
    // values grades, both remembered between starts.
    [[nodiscard]] virtual ReferenceSet reference_set() const = 0;
    virtual void set_reference_set(ReferenceSet set) = 0;
    [[nodiscard]] virtual GradingMethod grading_method() const = 0;
    virtual void set_grading_method(GradingMethod method) = 0;

    // The children's records (see ui/session.h for when the file is made,
    // set aside and copied).
    [[nodiscard]] virtual const QString& records_file_path() const = 0;
    virtual records::RecordsStore* records_for_reading(records::Status& status) = 0;
    virtual records::RecordsStore* records_for_saving(records::Status& status) = 0;
    [[nodiscard]] virtual bool records_blocked() const = 0;
    virtual bool set_aside_records(QString& new_name) = 0;
    virtual QString records_saved() = 0;
    // The workbook reader and writer, loaded on first use; null with
    // `error` when it cannot be.
    virtual const roster::WorkbookCodec* workbook_codec(QString& error) = 0;

    // The other windows: each null while it is not open.
    [[nodiscard]] virtual ResultsWindow* results_window() const = 0;
    virtual ResultsWindow& load_results_window() = 0;
    [[nodiscard]] virtual EntryForm* entry_form() const = 0;
    [[nodiscard]] virtual HistoryWindow* history_window() const = 0;
    [[nodiscard]] virtual ClassWindow* class_window() const = 0;
    virtual void open_entry_form() = 0;
    virtual void open_over_age_notice() = 0;
    virtual void open_about_box() = 0;
    virtual void open_history_window() = 0;
    virtual void open_class_window(const QString& path) = 0;
    // The entry form or the over-age notice while one is open, and bringing
    // it to the front.
    [[nodiscard]] virtual QWidget* open_dialog() const = 0;
    virtual void bring_open_dialog_to_front() = 0;
    // Closes every window and ends the program.
    virtual void end_program() = 0;
};

}  // namespace tovrenal::ui
