// The results window's "档案" menu: saving the run on screen, the history,
// entering the same child again, exporting, and the report.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>

#include "chart/visit_points.h"
#include "core/iso_date.h"
#include "records/child_growth.h"
#include "records/visit_entry.h"
#include "records/backup.h"
#include "records/merge_words.h"
#include "ui/entry/entry_form.h"
#include "ui/history/history_window.h"
#include "ui/history/merge_progress.h"
#include "ui/platform/clock.h"
#include "ui/platform/message_boxes.h"
#include "ui/report/report.h"
#include "ui/results/results_window.h"
#include "ui/shared/window_host.h"

namespace tovrenal::ui {
namespace {

const QString kTitle = QStringLiteral("档案");
QString text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Builds the menu from the table below. An entry with a null name becomes a separator. Each action
// gets its object name so that records_action can find it later by that name, which means
// update_records_actions has to run after the loop has added the actions.
void ResultsWindow::build_records_menu() {
    QMenu* menu = menuBar()->addMenu(kTitle);
    menu->setObjectName(QStringLiteral("m_records"));
    // One menu row: the object name, the UTF-8 caption, the member handler connected to triggered,
    // and the shortcut, where an empty sequence means none.
    const struct {
        const char* name;
        const char* caption;
        void (ResultsWindow::*handler)();
        QKeySequence keys;
    } items[] = {
        {"m_save", "保存本次结果", &ResultsWindow::save_run, QKeySequence::Save},
        {"m_history", "历史记录…", &ResultsWindow::open_history, {}},
        {"m_class", "班级体检…", &ResultsWindow::open_class, {}},
        {"m_enter_again", "为此儿童录入…", &ResultsWindow::enter_for_this_child, {}},
        {"m_export", "导出…", &ResultsWindow::export_all_records, {}},
        {"m_backup", "备份档案…", &ResultsWindow::backup_records, {}},
        {"m_restore", "恢复/合并档案…", &ResultsWindow::merge_records_file, {}},
        {nullptr, nullptr, nullptr, {}},
        {"m_print", "打印…", &ResultsWindow::print_report, QKeySequence::Print},
        {"m_export_pdf", "导出 PDF…", &ResultsWindow::export_pdf, {}},
    };
    for (const auto& item : items) {
        if (item.name == nullptr) {
            menu->addSeparator();
            continue;
        }
        // The captions are UTF-8 literals, so they are read with fromUtf8.
        QAction* action = menu->addAction(QString::fromUtf8(item.caption));
        // update_records_actions looks actions up by this name, so renaming an entry here silently
        // drops its enabling.
        action->setObjectName(QLatin1String(item.name));
        action->setShortcut(item.keys);
        connect(action, &QAction::triggered, this, item.handler);
    }
    // Runs last, once every action exists, so the items start out enabled or disabled to match the
    // run on screen.
    update_records_actions();
}

// findChild returns null when no action carries the name; every caller checks for null before
// using the result.
QAction* ResultsWindow::records_action(const char* name) const { return findChild<QAction*>(QLatin1String(name)); }

// Always false when there is no run. Otherwise it compares the child's birth as entered with the
// run's date.
bool ResultsWindow::born_after_run() const {
    return has_run_ && born_after(record_as_entered(), run_date_);
}

void ResultsWindow::update_records_actions() {
    // Only a run that ended graded can be saved, printed or exported; "enter again" needs just a
    // run.
    const bool graded = has_run_ && last_outcome_ == RunOutcome::graded;
    // A file found unusable keeps the item on: trying to save says why and
    // offers the way out, whoever found the file first. A birth after the
    // run's date is no visit: the item says so instead of saving it.
    if (QAction* a = records_action("m_save")) {
        a->setEnabled(graded && !born_after_run());
        // The caption carries the reason, so the disabled item explains itself.
        a->setText(born_after_run() ? QStringLiteral("保存本次结果（出生日期晚于测量日期，不能保存）")
                                    : QStringLiteral("保存本次结果"));
    }
    if (QAction* a = records_action("m_enter_again")) a->setEnabled(has_run_);
    if (QAction* a = records_action("m_print")) a->setEnabled(graded);
    if (QAction* a = records_action("m_export_pdf")) a->setEnabled(graded);
}

// Calls make_status_lines before every message, then shows the message on the status bar.
void ResultsWindow::say(const QString& message) {
    make_status_lines();
    statusBar()->showMessage(message);
}

void ResultsWindow::open_history() { session_.open_history_window(); }

void ResultsWindow::save_run() {
    // These guards repeat update_records_actions' rules, so a call that does not come through the
    // enabled menu item also does nothing.
    if (!has_run_ || last_outcome_ != RunOutcome::graded) return;
    if (born_after_run()) {
        say(QStringLiteral("未保存：出生日期晚于测量日期。"));
        return;
    }
    MessageBoxes& boxes = session_.platform().boxes;
    records::Status status;
    // Null with `status` explaining why when no store can be written; records_blocked tells the
    // unusable-file case apart from other failures.
    records::RecordsStore* store = session_.records_for_saving(status);
    if (store == nullptr && session_.records_blocked()) {
        // A file that is not ours: never written. The parent may set it aside.
        const QString question = text(status.message) +
                                 QStringLiteral("\n\n可以把这个文件改名保留在原处，另建一个新的档案文件。");
        QString moved_to;
        // Both steps must succeed: the parent agrees, and set_aside_records renames the file and
        // reports the new name through `moved_to`.
        if (boxes.ask(this, kTitle, question, QStringLiteral("改名保留并新建")) && session_.set_aside_records(moved_to)) {
            say(QStringLiteral("原档案文件已改名保留为 %1").arg(moved_to));
            // The retry can fail again; the null check below then stops the save with the new
            // status.
            store = session_.records_for_saving(status);
        } else {
            say(QStringLiteral("未保存：档案文件有问题，原文件没有被改动。"));
            update_records_actions();
            return;
        }
    }
    // Reached by an ordinary failure, or by a retry after setting the file aside that still gave
    // no store.
    if (store == nullptr) {
        boxes.stop(this, kTitle, text(status.message));
        say(QStringLiteral("未保存：") + text(status.message));
        return;
    }
    const ProgramState& state = session_.state();
    const records::ChildKey child = records::child_of(record_as_entered());
    // The visit holds the program state for the run's date and the reference set that graded it,
    // so that reference set is kept with the visit.
    const records::Visit visit = records::visit_of(state, run_date_, standing_.set);
    // First tried without replacing. Only same_day_exists leads to the question, and only a yes
    // saves again with replace set.
    records::SaveResult result = store->save(child, visit, false, status);
    if (result == records::SaveResult::same_day_exists) {
        const QString question = QStringLiteral("%1 在 %2 已有一次记录。要用本次结果替换它吗？")
                                     .arg(child_label(child), text(visit.date));
        if (!boxes.ask(this, kTitle, question, QStringLiteral("替换"))) {
            say(QStringLiteral("未保存：保留了 %1 原有的记录。").arg(text(visit.date)));
            return;
        }
        result = store->save(child, visit, true, status);
    }
    // Covers a failed first save and a failed replacing save alike.
    if (result != records::SaveResult::saved) {
        boxes.stop(this, kTitle, text(status.message));
        say(QStringLiteral("未保存：") + text(status.message));
        return;
    }
    // Whatever text records_saved returns is appended to the success message.
    const QString backup_problem = session_.records_saved();
    say(QStringLiteral("已保存：%1 在 %2 的结果。").arg(child_label(child), text(visit.date)) + backup_problem);
    // Drops the cached visits so the chart and the fall note read the saved visit.
    records_changed();
    // Only an open history window is reloaded.
    if (HistoryWindow* history = session_.history_window()) history->reload();
}

void ResultsWindow::records_changed() {
    // Clearing the cache key makes the next read_visits_unless_read go back to the store.
    visits_of_.reset();
    update_chart();
    update_fall_note();
}

void ResultsWindow::read_visits_unless_read() {
    // The cache is keyed by the child as entered: visits are read again only when the child
    // changes or records_changed resets the key.
    const records::ChildKey child = records::child_of(record_as_entered());
    if (visits_of_ && *visits_of_ == child) return;
    // The key is set even if the read below fails, so a failed read leaves an empty list that is
    // not retried until the next reset.
    visits_.clear();
    visits_of_ = child;
    // over_time_ depends on visits_, so it is dropped whenever they are read again.
    over_time_.reset();  // it was built from the visits read before
    records::Status status;
    // No store, or no child found, leaves visits_ empty.
    if (records::RecordsStore* store = session_.records_for_reading(status))
        if (const auto id = store->find_child(child, status)) visits_ = store->visits(*id, status);
}

std::vector<chart::ChildPoint> ResultsWindow::saved_points(Measure measure) {
    read_visits_unless_read();
    const records::ChildKey child = records::child_of(record_as_entered());
    // What each visit kept of its run; the charts' rule of when to grade a
    // visit again and where it stands is the page's too.
    std::vector<chart::SavedVisit> saved;
    for (const records::Visit& v : visits_) {
        chart::SavedVisit visit;
        // A visit that cannot be restored is left off the charts.
        if (!records::restore(child, v, visit.record, visit.on)) continue;
        visit.date = v.date;
        // A baby born early: graded again and placed at the age it is graded
        // at, corrected while the correction lasts; nothing before term.
        if (const auto age = age_on_day(visit.record, visit.on, details_.gestation); age && age->corrected) {
            const auto moved = corrected_record(visit.record, visit.on, details_.gestation);
            if (!moved) continue;
            visit.record = *moved;
            saved.push_back(std::move(visit));
            continue;
        }
        // Any other visit is shown as it was saved: its reference set, each row's grade and value,
        // and its age.
        chart::SavedVisit::Shown& shown = visit.shown.emplace();
        shown.set_key = v.reference;
        for (std::size_t row = 0; row < v.rows.size(); ++row) {
            shown.grades[row] = v.rows[row].grade;
            shown.values[row] = v.rows[row].value;
        }
        // The saved age is text. It is used only when both parts parse after trimming; for example
        // " 3" and "2" give 3 years 2 months, while "3" and "" give no age at all.
        bool years_ok = false, months_ok = false;
        const int years = text(v.age_years).trimmed().toInt(&years_ok);
        const int months = text(v.age_months).trimmed().toInt(&months_ok);
        if (years_ok && months_ok) shown.age_years = years, shown.age_months = months;
        saved.push_back(std::move(visit));
    }
    // visit_points returns one point list per grid row, and row_index picks this measure's list.
    return chart::visit_points(saved, reference_set_info(session_.reference_set()),
                               session_.grading_method())[row_index(measure)];
}

// Merges the run on screen into the saved visits in date order and caches the result in over_time_
// until the visits are read again.
const records::ChildOverTime& ResultsWindow::over_time_with_run() {
    read_visits_unless_read();
    if (over_time_) return *over_time_;
    const records::Visit run = records::visit_of(session_.state(), run_date_, standing_.set);
    std::vector<records::Visit> all;
    bool placed = false;
    for (const records::Visit& v : visits_) {
        // A saved visit on the run's date is left out, so the run stands in its place and no day
        // appears twice.
        if (v.date == run.date) continue;  // this run, once saved
        // The run goes before the first later visit; for example, saved visits A and C around the
        // run B give A, B, C.
        if (!placed && run.date < v.date) {
            all.push_back(run);
            placed = true;
        }
        all.push_back(v);
    }
    // A run later than every saved visit, or one with no saved visits at all, goes last.
    if (!placed) all.push_back(run);
    // child_over_time works on a fresh state filled with all the tables, not on the session's
    // state.
    auto scratch = std::make_unique<ProgramState>();
    fill_all_tables(scratch->tables);
    over_time_ = records::child_over_time(records::child_of(record_as_entered()), details_, std::move(all),
                                          standing_.set, session_.grading_method(), *scratch);
    return *over_time_;
}

void ResultsWindow::show_visit(const records::ChildKey& child, const records::Visit& visit) {
    ChildRecord record;
    CivilDate on;
    // An unrestorable visit leaves the window unchanged.
    if (!records::restore(child, visit, record, on)) return;
    // Overwrites the session's record, then runs again on the visit's saved date.
    session_.state().record = record;
    run_and_show(on);
    say(QStringLiteral("显示的是 %1 在 %2 保存的结果。").arg(child_label(child), text(visit.date)));
}

void ResultsWindow::open_class() {
    const QString folder = QDir::homePath();
    const QString path = session_.platform().boxes.open_path(
        this, QStringLiteral("打开班级名单"), folder, QStringLiteral("名单 (*.xlsx *.csv *.txt);;所有文件 (*)"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty()) session_.open_class_window(path);
}

void ResultsWindow::show_class_child(const ChildRecord& record, const CivilDate& measured_on) {
    // Replaces the session's record with the class member's record, then runs on their measurement
    // date.
    session_.state().record = record;
    run_and_show(measured_on);
    say(QStringLiteral("显示的是班级体检中 %1 在 %2 的结果。").arg(text(record.child_name), text(iso_date(measured_on))));
}

void ResultsWindow::enter_for_this_child() {
    if (!has_run_) return;
    // The record is taken before the entry form opens; it is prefilled only if the session then
    // has a form.
    const ChildRecord shown = record_as_entered();
    session_.open_entry_form();
    if (EntryForm* form = session_.entry_form()) form->prefill(shown);
}

void ResultsWindow::export_records(const std::vector<records::ChildVisits>& children, QWidget* parent) {
    MessageBoxes& boxes = session_.platform().boxes;
    // One child names the file after the child; several children get a general name.
    const QString name = children.size() == 1 ? text(children.front().child.name) : QStringLiteral("儿童档案");
    const QString path = boxes.save_path(parent, QStringLiteral("导出"), QDir::home().filePath(name + QStringLiteral(".csv")),
                                         QStringLiteral("CSV 文件 (*.csv)"));
    if (path.isEmpty()) return;
    // The CSV is built with the current reference set and grading method and written through
    // write_file_atomically.
    const records::Status status = records::write_file_atomically(path.toStdString(), records::visits_csv(children, session_.reference_set(), session_.grading_method()));
    if (!status) {
        boxes.stop(parent, QStringLiteral("导出"), text(status.message));
        say(QStringLiteral("未导出：") + text(status.message));
        return;
    }
    say(QStringLiteral("已导出到 %1").arg(path));
}

void ResultsWindow::export_all_records() {
    records::Status status;
    std::vector<records::ChildVisits> all;
    // With no records file yet the status stays good, so an empty list is exported.
    if (records::RecordsStore* store = session_.records_for_reading(status))
        for (const records::ChildSummary& c : store->children(status))
            all.push_back({c.key, store->visits(c.id, status), c.details});
    // Only `status` as it stands after the last store call is checked.
    if (!status) {
        session_.platform().boxes.stop(this, QStringLiteral("导出"), text(status.message));
        return;
    }
    export_records(all, this);
}

void ResultsWindow::backup_records() {
    MessageBoxes& boxes = session_.platform().boxes;
    const QString title = QStringLiteral("备份档案");
    records::Status status;
    records::RecordsStore* store = session_.records_for_reading(status);
    if (store == nullptr) {
        // A null store with a good status means nothing has been saved yet, which is not an error.
        boxes.plain(this, title, status ? QStringLiteral("还没有保存过任何结果，没有可以备份的档案。") : text(status.message));
        return;
    }
    const QString suggested = QDir::home().filePath(
        QStringLiteral("Tovrenal档案备份-%1.sqlite").arg(text(iso_date(session_.platform().clock.today()))));
    const QString path = boxes.save_path(this, title, suggested, QStringLiteral("档案文件 (*.sqlite)"));
    if (path.isEmpty()) return;
    // encodeName gives the path in the file system's encoding.
    status = records::backup_to_file(*store, QFile::encodeName(path).toStdString());
    if (!status) {
        boxes.stop(this, title, text(status.message));
        say(QStringLiteral("未备份：") + text(status.message));
        return;
    }
    say(QStringLiteral("档案已备份到 %1").arg(path));
}

void ResultsWindow::merge_records_file() {
    MessageBoxes& boxes = session_.platform().boxes;
    const QString title = QStringLiteral("恢复/合并档案");
    const QString path = boxes.open_path(this, title, QDir::homePath(),
                                         QStringLiteral("档案文件 (*.sqlite);;所有文件 (*)"));
    if (path.isEmpty()) return;
    // Resolved paths catch the same file reached by another spelling or through a link.
    if (QFileInfo(path).canonicalFilePath() == QFileInfo(session_.records_file_path()).canonicalFilePath()) {
        boxes.plain(this, title, QStringLiteral("这就是正在使用的档案文件，不需要合并。"));
        return;
    }
    records::Status status;
    // Merging writes into the local records, so it needs the store for saving, not the one for
    // reading.
    records::RecordsStore* store = session_.records_for_saving(status);
    if (store == nullptr) {
        boxes.stop(this, title, text(status.message));
        return;
    }
    const auto measures = [](const records::Visit& v) {
        return QStringLiteral("体重 %1 kg，身高 %2 cm，坐高 %3 cm，头围 %4 cm，胸围 %5 cm")
            .arg(double(v.weight_kg))
            .arg(double(v.height_cm))
            .arg(double(v.sitting_height_cm))
            .arg(double(v.head_cm))
            .arg(double(v.chest_cm));
    };
    // Maps the chosen button to a merge choice: indexes 1 to 3 as listed, while 0 or a closed box
    // keeps this computer's record.
    const auto choose = [&](QWidget* over, const records::MergeConflict& c) {
        const QString question = QStringLiteral("%1 在 %2 有两次不同的测量：\n本机：%3\n文件中：%4\n要保留哪一次？")
                                     .arg(child_label(c.child), text(c.mine.date), measures(c.mine), measures(c.theirs));
        switch (boxes.choose(over, title, question,
                             {text(std::string(records::kKeepMine)), text(std::string(records::kTakeTheirs)),
                              QStringLiteral("以后都保留本机的"), QStringLiteral("以后都采用文件中的")})) {
            case 1: return records::Choice::take_theirs;
            case 2: return records::Choice::keep_mine_for_all;
            case 3: return records::Choice::take_theirs_for_all;
            default: return records::Choice::keep_mine;  // closed: nothing of this computer's is lost
        }
    };
    records::MergeReport report;
    if (!merge_with_progress(this, title, *store, QFile::encodeName(path).toStdString(), choose,
                             session_.platform().clock.today(), report, status)) {
        // A cancel is told plainly, not as an error.
        if (status.fault == records::Fault::cancelled) {
            boxes.plain(this, title, text(status.message));
            say(QStringLiteral("已取消合并"));
            return;
        }
        boxes.stop(this, title, text(status.message));
        say(QStringLiteral("未合并：") + text(status.message));
        return;
    }
    // An empty backup name means the merge found nothing to keep and changed nothing.
    if (report.backup.empty()) {
        // Nothing in the file could be kept: nothing was changed.
        boxes.plain(this, title, text(records::nothing_to_merge_text(report.refused)));
        say(QStringLiteral("未合并：文件中没有可以合并的记录"));
        return;
    }
    const QString done = text(records::merge_summary(report));
    boxes.plain(this, title, done);
    say(QStringLiteral("已合并 %1").arg(path));
    // The same refresh as after a save, so the charts and history show the merged visits.
    records_changed();
    if (HistoryWindow* history = session_.history_window()) history->reload();
}

ReportContent ResultsWindow::report_content() {
    ReportContent content;
    content.made_on = session_.platform().clock.today();
    content.measured_on = run_date_;
    content.child = record_as_entered();
    content.grid = session_.state().grid;
    // Charts are filled in kGridRows order, the order ReportContent expects.
    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        const Measure measure = kGridRows[i].measure;
        content.charts[i] = chart_model(measure);
    }
    read_visits_unless_read();
    content.visits = visits_;
    content.standing = standing_;
    // The page shows visits over time only for a child with details. This is built from the saved
    // visits alone, without the run merged in as over_time_with_run does.
    if (!details_.empty()) {
        auto scratch = std::make_unique<ProgramState>();
        fill_all_tables(scratch->tables);
        content.over_time = records::child_over_time(records::child_of(content.child), details_, visits_,
                                                     standing_.set, session_.grading_method(), *scratch);
        // The age as lived is added only while a correction is in force and the child is past
        // term.
        if (age_ && age_->corrected && !age_->before_term)
            content.age_as_lived = age_as_lived().toStdString();
    }
    return content;
}

void ResultsWindow::print_report() {
    // Same guard as the menu: only a graded run prints.
    if (!has_run_ || last_outcome_ != RunOutcome::graded) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印报告"));
    // A cancelled print dialog ends quietly.
    if (dialog.exec() != QDialog::Accepted) return;
    // The content is gathered only after the dialog is accepted.
    if (!render_report(printer, report_content())) {
        session_.platform().boxes.stop(this, QStringLiteral("打印"), QStringLiteral("报告没能送到打印机。"));
        say(QStringLiteral("未打印。"));
        return;
    }
    say(QStringLiteral("报告已送往打印机。"));
}

void ResultsWindow::export_pdf() {
    if (!has_run_ || last_outcome_ != RunOutcome::graded) return;
    // Built before the dialog because the suggested file name comes from it.
    const ReportContent content = report_content();
    MessageBoxes& boxes = session_.platform().boxes;
    const QString path = boxes.save_path(this, QStringLiteral("导出 PDF"), QDir::home().filePath(report_file_name(content)),
                                         QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty()) return;
    QString error;
    // `error` names the file and the reason.
    if (!export_report_pdf(path, content, error)) {
        boxes.stop(this, QStringLiteral("导出 PDF"), error);
        say(QStringLiteral("未导出：") + error);
        return;
    }
    say(QStringLiteral("报告已导出到 %1").arg(path));
}

}  // namespace tovrenal::ui
