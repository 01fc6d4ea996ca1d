/*
 * A window for a whole class: it opens a roster, grades it, shows the children in a sortable,
 * filterable table, gives a summary by group and lists the rows that could not be read. From there
 * the class can be saved to the records, exported as a workbook or CSV, printed, or exported as a
 * PDF report. load reads the file's bytes, read_class turns them into a ClassRoll, and the model
 * takes it over; mark_falls then compares the roll with saved visits, and show_summary rebuilds
 * summary_data_, which printing and workbook export reuse. Whenever the roll changes, through a
 * mend or a regrade, falls, summary and labels are renewed so the tabs, counts and reports agree.
 * The buttons in class_buttons_ stay disabled until a roster with children is read.
 */
#include "ui/class/class_window.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "records/atomic_file.h"
#include "roster/class_columns.h"
#include "roster/class_export.h"
#include "roster/sheet.h"
#include "roster/workbook_module.h"
#include "roster/class_records.h"
#include "ui/class/class_report.h"
#include "ui/class/class_table_model.h"
#include "ui/history/history_window.h"
#include "ui/platform/clock.h"
#include "ui/platform/message_boxes.h"
#include "ui/results/results_window.h"
#include "ui/shared/window_host.h"
#include "ui/look/visual_constants.h"

namespace tovrenal::ui {
namespace {

// The title of this window and of its stop boxes.
const QString kTitle = QStringLiteral("班级体检");
// No class's roster comes near this; a larger file is refused unread.
constexpr qint64 kLargestRoster = qint64{512} << 20;

// Plain conversions for widget texts, with no escaping.
QString text(const std::string& s) { return QString::fromStdString(s); }
QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The read-only tables for the summary and the bad rows, with columns sized to their contents and
// no row headers.
QTableWidget* make_table(const QStringList& headers, const char* name, QWidget* parent) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(QLatin1String(name));
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setTabKeyNavigation(false);  // Tab leaves the table, Ctrl+Tab turns the page
    return table;
}

// The width a column needs for its widest likely text: measured once from
// samples, not from every row, so a class of a thousand opens at once.
int column_width(const QFontMetrics& m, const roster::ClassColumn& column) {
    using roster::ClassField;
    // Each field has a sample; a field left without a case keeps an empty sample, and then the
    // header alone sets the width.
    QString sample;
    switch (column.field) {
        case ClassField::line: sample = QStringLiteral("9999"); break;
        case ClassField::name: sample = QStringLiteral("欧阳小明明"); break;
        case ClassField::sex: sample = QStringLiteral("性别"); break;
        case ClassField::birth_date:
        case ClassField::measured_date: sample = QStringLiteral("2024-09-01"); break;
        case ClassField::age: sample = QStringLiteral("七岁以上"); break;
        case ClassField::value: sample = QStringLiteral("身高别体重"); break;
        case ClassField::grade: sample = QStringLiteral("超-2s.d."); break;
        case ClassField::z: sample = QStringLiteral("约 -1.23"); break;
        case ClassField::fell: sample = QStringLiteral("体重、身高、头围"); break;
        case ClassField::gestation:
        case ClassField::father_height:
        case ClassField::mother_height: sample = QStringLiteral("162.5"); break;
        case ClassField::graded_age: sample = QStringLiteral("矫正 1岁10月"); break;
    }
    // The wider of sample and header, plus 16 pixels of padding.
    return std::max(m.horizontalAdvance(sample), m.horizontalAdvance(text(column.header))) + 16;
}

}  // namespace

ClassWindow::ClassWindow(WindowHost& session) : session_(session) {
    setObjectName(QStringLiteral("class_window"));
    setWindowTitle(kTitle);
    // The window is deleted when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(visual::font(visual::kDialog));
    resize(1100, 640);
    // A window of its own, not kept above the results window: a child
    // double-clicked here is shown there, in front.

    source_ = new QLabel(QStringLiteral("还没有打开名单。名单可以是 Excel 工作簿（.xlsx）或 CSV 文件，第一行写列名。"), this);
    source_->setObjectName(QStringLiteral("source"));
    source_->setWordWrap(true);

    // The model is owned by the window. The view sees only the filter, so a view index must be
    // mapped through filter_ before it can pick a child, as show_child does.
    model_ = new ClassTableModel(this);
    filter_ = new ClassFilter(this);
    filter_->setSourceModel(model_);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("class_table"));
    table_->setModel(filter_);
    table_->setSortingEnabled(true);
    // The class opens sorted by the first column.
    table_->sortByColumn(0, Qt::AscendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click or Enter shows the child; a measure is mended with F2,
    // by typing over it, or by a click on the chosen cell.
    table_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                            QAbstractItemView::SelectedClicked);
    table_->verticalHeader()->setVisible(false);
    table_->setTabKeyNavigation(false);
    // The row height is set from the font instead of being measured row by row.
    table_->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 6);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const QFontMetrics metrics(font());
    // Widths are set once from samples; with Interactive resizing they stay until the user drags
    // them.
    for (std::size_t c = 0; c < roster::kClassColumns.size(); ++c)
        table_->setColumnWidth(static_cast<int>(c), column_width(metrics, roster::kClassColumns[c]));
    connect(table_, &QTableView::activated, this, &ClassWindow::show_child);
    table_->setAccessibleName(QStringLiteral("全班儿童的评价"));
    // A refused mend is reported only in the status line, without a box.
    connect(model_, &ClassTableModel::mend_refused, this, [this](const QString& reason) {
        say(QStringLiteral("没有修改：") + reason);
    });
    // After a mend, falls are marked again because the new grade can change the comparison with
    // the last visit. The summary is rebuilt so its counts and the reports include the new grade,
    // and the labels recount the children who need attention.
    connect(model_, &ClassTableModel::child_mended, this, [this](int) {
        mark_falls();
        show_summary();
        update_labels();
        say(QStringLiteral("已修改，这一行已重新评价（尚未保存到档案）。"));
    });

    attention_ = new QCheckBox(QStringLiteral("只看需要注意的(&A)"), this);
    attention_->setObjectName(QStringLiteral("attention_only"));
    attention_->setToolTip(QStringLiteral("任一项低于 -2 s.d. 或高于 +2 s.d.，或比上次保存的记录下降两级以上"));
    // Toggling the filter also renews the children tab's label, which then counts only the
    // children who need attention.
    connect(attention_, &QCheckBox::toggled, this, [this](bool on) {
        filter_->set_attention_only(on);
        update_labels();
    });

    auto* children_page = new QWidget(this);
    auto* children_layout = new QVBoxLayout(children_page);
    children_layout->addWidget(attention_);
    children_layout->addWidget(table_, 1);

    // make_table gets only two header labels; the column count is then widened to one column per
    // indicator, and those headers are set one by one from column 2.
    summary_ = make_table({QStringLiteral("组别"), QStringLiteral("测量人数")}, "class_summary", this);
    summary_->setColumnCount(2 + static_cast<int>(roster::kIndicators.size()));
    for (std::size_t i = 0; i < roster::kIndicators.size(); ++i)
        summary_->setHorizontalHeaderItem(2 + static_cast<int>(i), new QTableWidgetItem(text(roster::kIndicators[i].name)));
    definitions_ = new QLabel(this);
    definitions_->setObjectName(QStringLiteral("definitions"));
    definitions_->setWordWrap(true);
    auto* summary_page = new QWidget(this);
    auto* summary_layout = new QVBoxLayout(summary_page);
    summary_layout->addWidget(summary_, 1);
    summary_layout->addWidget(definitions_);

    // The last column, the reason, takes the remaining width.
    bad_ = make_table({QStringLiteral("位置"), QStringLiteral("姓名"), QStringLiteral("原因")}, "bad_rows", this);
    bad_->horizontalHeader()->setStretchLastSection(true);
    bad_->setAccessibleName(QStringLiteral("读不出的行"));
    summary_->setAccessibleName(QStringLiteral("汇总"));

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("class_tabs"));
    tabs_->addTab(children_page, QStringLiteral("儿童"));
    tabs_->addTab(summary_page, QStringLiteral("汇总"));
    // load and show_bad_rows address these tabs by index, 0 for the children and 2 for the bad
    // rows, so the order of addTab matters.
    tabs_->addTab(bad_, QStringLiteral("有误的行"));

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);

    // Builds a button wired to a handler; a button that needs a class is kept in class_buttons_ so
    // load can enable it.
    const auto button = [this](const char* name, const QString& caption, void (ClassWindow::*handler)(), bool needs_class) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // With auto-default off, no button becomes the default that Enter would press, so Enter in
        // the table shows the child instead.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        if (needs_class) class_buttons_ << b;
        return b;
    };
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button("open_roster", QStringLiteral("打开名单(&O)…"), &ClassWindow::open_roster, false));
    buttons->addWidget(button("save_all", QStringLiteral("全部保存到档案(&S)"), &ClassWindow::save_all, true));
    buttons->addWidget(button("export_xlsx", QStringLiteral("导出 Excel(&E)…"), &ClassWindow::export_workbook, true));
    buttons->addWidget(button("export_csv", QStringLiteral("导出 CSV…"), &ClassWindow::export_csv, true));
    buttons->addWidget(button("print_class", QStringLiteral("打印(&P)…"), &ClassWindow::print_report, true));
    buttons->addWidget(button("export_class_pdf", QStringLiteral("导出 PDF(&D)…"), &ClassWindow::export_pdf, true));
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(source_);
    layout->addWidget(tabs_, 1);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    // Every class button starts disabled, until a roster is read.
    for (QPushButton* b : class_buttons_) b->setEnabled(false);
}

// The model is a child and outlives this body, being deleted afterwards; disconnecting keeps its
// signals from reaching lambdas that use this window's members once destruction has begun.
ClassWindow::~ClassWindow() { model_->disconnect(this); }

// Any problem is shown in a stop box and in the status line, and load returns false. The path and
// the model are replaced only after a successful read, so the class shown before stays.
bool ClassWindow::load(const QString& path) {
    MessageBoxes& boxes = session_.platform().boxes;
    QFile file(path);
    QString problem;
    QByteArray bytes;
    // The checks run in order: the file must open, must be no larger than kLargestRoster, and only
    // then is it read whole.
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("打不开 %1：%2").arg(path, file.errorString());
    } else if (file.size() > kLargestRoster) {
        problem = QStringLiteral("%1 太大，不像一份班级名单。").arg(path);
    } else {
        bytes = file.readAll();
    }
    roster::ClassRoll roll;
    if (problem.isEmpty()) {
        // The view points into bytes without copying, so bytes must outlive read_class.
        const std::string_view roster_bytes(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // The workbook module is loaded only for a workbook.
        QString module_problem;
        // A workbook codec is asked for only when the bytes look like a workbook. If it cannot be
        // had, codec stays null and module_problem goes along to read_class.
        const roster::WorkbookCodec* codec =
            roster::looks_like_workbook(roster_bytes) ? session_.workbook_codec(module_problem) : nullptr;
        // Today's date from the platform clock is passed along with the session's reference set.
        roll = roster::read_class(roster_bytes, session_.platform().clock.today(), session_.reference_set(),
                                  codec != nullptr ? codec->read_first_sheet : nullptr, module_problem.toStdString());
        // Read as every roster is, by the SD values; graded again when the
        // parent chose the percentiles.
        if (roll.error.empty() && session_.grading_method() != GradingMethod::sd)
            roster::grade_class(roll, roll.set, session_.grading_method());
        // A read error is prefixed with the file's name, not its full path.
        if (!roll.error.empty()) problem = QStringLiteral("%1：%2").arg(QFileInfo(path).fileName(), text(roll.error));
    }
    if (!problem.isEmpty()) {
        boxes.stop(this, kTitle, problem);
        say(QStringLiteral("未打开：") + problem);
        return false;
    }
    path_ = path;
    model_->set_roll(std::move(roll));
    // Falls are marked before the sort, the summary and the labels, so each of them already counts
    // the children who fell.
    mark_falls();
    // Sorting again after the reset puts the new rows in the first column's order.
    table_->sortByColumn(0, Qt::AscendingOrder);
    show_summary();
    show_bad_rows();
    update_labels();
    // The class buttons are enabled only when at least one child was read; a roster of only bad
    // rows leaves them disabled.
    for (QPushButton* b : class_buttons_) b->setEnabled(!model_->roll().children.empty());
    // A roster that gave no child but some bad rows opens on the bad rows tab.
    tabs_->setCurrentIndex(model_->roll().children.empty() && !model_->roll().bad.empty() ? 2 : 0);
    say(model_->roll().bad.empty() ? QStringLiteral("名单已读入。")
                                   : QStringLiteral("名单已读入；有 %1 行读不出，见“有误的行”。").arg(model_->roll().bad.size()));
    return true;
}

void ClassWindow::open_roster() {
    // The dialog starts in the last roster's folder, or in the home folder before any roster has
    // been read.
    const QString folder = path_.isEmpty() ? QDir::homePath() : QFileInfo(path_).absolutePath();
    const QString path = session_.platform().boxes.open_path(
        this, QStringLiteral("打开名单"), folder, QStringLiteral("名单 (*.xlsx *.csv *.txt);;所有文件 (*)"));
    // A cancelled dialog returns an empty path, and nothing happens.
    if (!path.isEmpty()) load(path);
}

void ClassWindow::mark_falls() {
    records::Status status;
    // Without a store, the function returns before refresh; there is nothing to compare against.
    records::RecordsStore* store = session_.records_for_reading(status);
    if (store == nullptr) return;  // nothing saved yet, or a file that is not ours: no visit to fall from
    // A records read that fails is reported in the status line, and the rows are still refreshed.
    if (!roster::mark_falls(model_->roll_for_change(), *store, status))
        say(QStringLiteral("读不出档案，没有和以前的记录比较：") + text(status.message));
    model_->refresh();
}

// With nothing loaded there is nothing to grade. Unlike load, this grades with the session's
// current set and method, so it follows a change made elsewhere.
void ClassWindow::regrade() {
    if (model_->roll().children.empty() && model_->roll().bad.empty()) return;
    roster::grade_class(model_->roll_for_change(), session_.reference_set(), session_.grading_method());
    mark_falls();
    model_->refresh();
    // The filter is invalidated because dynamic sorting and filtering are off, and new grades can
    // change which rows need attention.
    filter_->invalidate();
    show_summary();
    update_labels();
}

void ClassWindow::show_summary() {
    // summary_data_ is kept, because printing, PDF export and workbook export read it rather than
    // summarising again.
    summary_data_ = roster::summarise(model_->roll());
    // Items are created anew on each call; setItem replaces any item that was already in a cell.
    summary_->setRowCount(static_cast<int>(summary_data_.groups.size()));
    for (int r = 0; r < summary_->rowCount(); ++r) {
        const roster::SummaryGroup& group = summary_data_.groups[static_cast<std::size_t>(r)];
        summary_->setItem(r, 0, new QTableWidgetItem(text(group.name)));
        auto* measured = new QTableWidgetItem(QString::number(group.measured));
        measured->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        summary_->setItem(r, 1, measured);
        // Rate i goes in column 2 + i, after the group name and the count measured.
        for (std::size_t i = 0; i < group.rates.size(); ++i) {
            auto* item = new QTableWidgetItem(text(roster::rate_text(group.rates[i])));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            summary_->setItem(r, 2 + static_cast<int>(i), item);
        }
    }
    QStringList lines;
    for (const std::string& line : roster::summary_definitions(summary_data_.set)) lines << text(line);
    definitions_->setText(lines.join(QLatin1Char('\n')));
}

void ClassWindow::show_bad_rows() {
    const auto& bad = model_->roll().bad;
    bad_->setRowCount(static_cast<int>(bad.size()));
    for (int r = 0; r < bad_->rowCount(); ++r) {
        const roster::BadRow& row = bad[static_cast<std::size_t>(r)];
        bad_->setItem(r, 0, new QTableWidgetItem(text(row.place)));
        bad_->setItem(r, 1, new QTableWidgetItem(text(row.name)));
        bad_->setItem(r, 2, new QTableWidgetItem(text(row.error)));
    }
    // The bad rows tab shows its count only when there is at least one bad row.
    tabs_->setTabText(2, bad.empty() ? QStringLiteral("有误的行") : QStringLiteral("有误的行（%1）").arg(bad.size()));
}

void ClassWindow::update_labels() {
    const roster::ClassRoll& roll = model_->roll();
    int attention = 0;
    // The count covers the whole class, not only the rows the filter shows.
    for (const roster::ClassChild& child : roll.children) attention += roster::needs_attention(child) ? 1 : 0;
    source_->setText(QStringLiteral("名单：%1　参考：%2　儿童 %3 名，需要注意 %4 名")
                         .arg(QDir::toNativeSeparators(path_), text(reference_set_info(roll.set).name))
                         .arg(roll.children.size())
                         .arg(attention));
    // With the filter on, the tab counts only the children who need attention; otherwise it counts
    // every child.
    tabs_->setTabText(0, filter_->attention_only() ? QStringLiteral("儿童（需要注意的 %1 名）").arg(attention)
                                                   : QStringLiteral("儿童（%1）").arg(roll.children.size()));
}

void ClassWindow::say(const QString& message) { status_->setText(message); }

void ClassWindow::show_child(const QModelIndex& view_index) {
    if (!view_index.isValid()) return;
    // The view index belongs to the filter, so it is mapped to the model's row before the roll is
    // indexed.
    const int row = filter_->mapToSource(view_index).row();
    // at() checks the row against the roll's size.
    const roster::ClassChild& child = model_->roll().children.at(static_cast<std::size_t>(row));
    ResultsWindow& results = session_.load_results_window();
    // The results window is loaded if needed and brought to the front, above this window.
    results.show_class_child(child.record, child.measured_on);
    results.show();
    results.raise();
    results.activateWindow();
}

void ClassWindow::save_all() {
    // When nothing can be saved, the status line says so, noting that children aged seven and over
    // are not saved, and the records are not opened.
    const std::vector<records::ChildVisit> visits = roster::class_visits(model_->roll());
    if (visits.empty()) {
        say(QStringLiteral("没有可以保存的结果（七岁及以上的儿童不保存）。"));
        return;
    }
    MessageBoxes& boxes = session_.platform().boxes;
    records::Status status;
    records::RecordsStore* store = session_.records_for_saving(status);
    if (store == nullptr) {
        boxes.stop(this, kTitle, text(status.message));
        say(QStringLiteral("未保存：") + text(status.message));
        return;
    }
    bool replace = false;
    // The status is checked before the count is used, since a failed lookup returns a count that
    // means nothing.
    const int same_day = records::same_day_visits(*store, visits, status);
    if (!status) {
        boxes.stop(this, kTitle, text(status.message));
        say(QStringLiteral("未保存：") + text(status.message));
        return;
    }
    if (same_day > 0) {
        // A negative answer means the box was dismissed, and nothing is saved. Answer 0 replaces
        // the visits of the same day, and answer 1 keeps the ones already saved.
        const int answer = boxes.choose(
            this, kTitle,
            QStringLiteral("有 %1 名儿童在当天已有保存的记录。对这些儿童：").arg(same_day),
            {QStringLiteral("用这次的替换"), QStringLiteral("保留原有的")});
        if (answer < 0) {
            say(QStringLiteral("未保存。"));
            return;
        }
        replace = answer == 0;
    }
    records::ManySaved saved;
    if (!records::save_visits(*store, visits, replace, saved, status)) {
        boxes.stop(this, kTitle, text(status.message));
        say(QStringLiteral("未保存，档案没有改动：") + text(status.message));
        return;
    }
    // records_saved returns a backup problem as text, which is appended to the message.
    const QString backup_problem = session_.records_saved();
    // Example: 12 added and 3 replaced, with no visits kept and no new child, gives the added
    // count followed by the replaced count and a closing full stop.
    QString message = QStringLiteral("已保存到档案：新记录 %1 次").arg(saved.visits_added);
    if (saved.visits_replaced > 0) message += QStringLiteral("，替换 %1 次").arg(saved.visits_replaced);
    if (saved.visits_kept > 0) message += QStringLiteral("，保留原有 %1 次").arg(saved.visits_kept);
    if (saved.children_added > 0) message += QStringLiteral("（新建儿童 %1 名）").arg(saved.children_added);
    say(message + QStringLiteral("。") + backup_problem);
    // Windows already open are told that the records changed; windows not open are left alone.
    if (ResultsWindow* results = session_.results_window()) results->records_changed();
    if (HistoryWindow* history = session_.history_window()) history->reload();
}

QString ClassWindow::suggested(const QString& suffix) const {
    const QFileInfo info(path_);
    // Example: a roster at /a/b/class.xlsx with ".csv" suggests /a/b/class-体检结果.csv.
    // completeBaseName drops only the last suffix.
    return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral("-体检结果") + suffix);
}

bool ClassWindow::write(const QString& path, const std::string& bytes, const QString& act) {
    // The path is encoded with QFile::encodeName before being handed to the atomic write. `act`
    // titles the stop box.
    const records::Status status = records::write_file_atomically(QFile::encodeName(path).toStdString(), bytes);
    if (!status) {
        session_.platform().boxes.stop(this, act, text(status.message));
        say(QStringLiteral("未导出：") + text(status.message));
        return false;
    }
    say(QStringLiteral("已导出到 %1").arg(path));
    return true;
}

void ClassWindow::export_workbook() {
    const QString path = session_.platform().boxes.save_path(this, QStringLiteral("导出 Excel"), suggested(QStringLiteral(".xlsx")),
                                                             QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (path.isEmpty()) return;
    QString module_problem;
    // The workbook codec is asked for only when a workbook is exported.
    const roster::WorkbookCodec* codec = session_.workbook_codec(module_problem);
    if (codec == nullptr) {
        session_.platform().boxes.stop(this, QStringLiteral("导出 Excel"), module_problem);
        say(QStringLiteral("未导出：") + module_problem);
        return;
    }
    std::string error;
    // The workbook holds the rows and summary_data_, the summary last built by show_summary.
    const auto bytes = codec->class_workbook(model_->roll(), summary_data_, error);
    if (!bytes) {
        session_.platform().boxes.stop(this, QStringLiteral("导出 Excel"), text(error));
        say(QStringLiteral("未导出：") + text(error));
        return;
    }
    write(path, *bytes, QStringLiteral("导出 Excel"));
}

void ClassWindow::export_csv() {
    const QString path = session_.platform().boxes.save_path(this, QStringLiteral("导出 CSV"), suggested(QStringLiteral(".csv")),
                                                             QStringLiteral("CSV 文件 (*.csv)"));
    if (path.isEmpty()) return;
    write(path, roster::class_csv(model_->roll()), QStringLiteral("导出 CSV"));
}

void ClassWindow::print_report() {
    // The printer runs at high resolution; render_class_report lays the text out at the device's
    // own dpi.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印班级体检汇总"));
    if (dialog.exec() != QDialog::Accepted) return;
    // The report names the roster by its file name only.
    if (!render_class_report(printer, class_report_html(model_->roll(), summary_data_, QFileInfo(path_).fileName()))) {
        session_.platform().boxes.stop(this, QStringLiteral("打印"), QStringLiteral("报告没能送到打印机。"));
        say(QStringLiteral("未打印。"));
        return;
    }
    say(QStringLiteral("报告已送往打印机。"));
}

void ClassWindow::export_pdf() {
    const QString path = session_.platform().boxes.save_path(this, QStringLiteral("导出 PDF"), suggested(QStringLiteral(".pdf")),
                                                             QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty()) return;
    QString error;
    // The PDF holds the same HTML that printing uses, so the two reports match.
    if (!export_class_pdf(path, class_report_html(model_->roll(), summary_data_, QFileInfo(path_).fileName()), error)) {
        session_.platform().boxes.stop(this, QStringLiteral("导出 PDF"), error);
        say(QStringLiteral("未导出：") + error);
        return;
    }
    say(QStringLiteral("报告已导出到 %1").arg(path));
}

}  // namespace tovrenal::ui
