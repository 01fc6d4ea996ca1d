#include "ui/history/history_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "assessment/printed_standing.h"
#include "assessment/standing.h"
#include "chart/growth_chart.h"
#include "records/child_growth.h"
#include "records/history_table.h"
#include "records/visit_questions.h"
#include "records/visit_entry.h"
#include "ui/history/visit_form.h"
#include "ui/look/control_layout.h"
#include "ui/look/visual_constants.h"
#include "ui/platform/message_boxes.h"
#include "ui/history/details_form.h"
#include "ui/results/results_window.h"
#include "ui/shared/window_host.h"

namespace tovrenal::ui {
namespace {

const QString kTitle = QStringLiteral("历史记录");
QString text(const std::string& s) { return QString::fromStdString(s); }
QString words(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QTableWidget* make_table(const QStringList& headers, const char* name, QWidget* parent) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(QLatin1String(name));
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return table;
}

QTableWidgetItem* item(const QString& s) { return new QTableWidgetItem(s); }

// The visits' last column: 营养状况, shown under a set of printed values only.
constexpr int kNutritionColumn = static_cast<int>(records::kHistoryNutritionColumn);

}  // namespace

QString child_label(const records::ChildKey& child) { return text(records::label_of(child)); }

HistoryWindow::HistoryWindow(WindowHost& session, QWidget* owner) : session_(session) {
    setObjectName(QStringLiteral("history"));
    setWindowTitle(kTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(visual::font(visual::kDialog));
    resize(900, 560);
    set_owner(this, owner);

    children_table_ = make_table({QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("出生日期"),
                                  QStringLiteral("次数"), QStringLiteral("最近一次")},
                                 "children", this);
    QStringList heads;
    for (const std::string_view head : records::kHistoryHeads) heads << QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size()));
    visits_table_ = make_table(heads, "visits", this);
    // 营养状况 stands after the grades it goes with, before the z-scores.
    visits_table_->horizontalHeader()->moveSection(kNutritionColumn, static_cast<int>(records::kHistoryStandingColumn));
    target_ = new QLabel(this);
    target_->setObjectName(QStringLiteral("target"));
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("note"));
    note_->setWordWrap(true);
    QPalette p = note_->palette();
    p.setColor(QPalette::WindowText, visual::kChartAdvice);
    note_->setPalette(p);

    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    open_ = button("open", QStringLiteral("在主窗口中打开(&O)"));
    delete_visit_ = button("delete_visit", QStringLiteral("删除此次记录(&D)"));
    delete_child_ = button("delete_child", QStringLiteral("删除此儿童(&C)"));
    export_ = button("export", QStringLiteral("导出此儿童(&E)…"));
    add_past_ = button("add_past", QStringLiteral("补录以前的测量(&A)…"));
    mend_ = button("mend", QStringLiteral("修改此次记录(&M)…"));
    details_ = button("details", QStringLiteral("儿童资料(&I)…"));
    auto* close = button("close", QStringLiteral("关闭"));

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {open_, add_past_, mend_, details_, delete_visit_, delete_child_, export_}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("儿童"), this));
    layout->addWidget(children_table_, 2);
    layout->addWidget(new QLabel(QStringLiteral("各次测量"), this));
    layout->addWidget(visits_table_, 3);
    layout->addWidget(target_);
    layout->addWidget(note_);
    layout->addLayout(buttons);

    connect(children_table_, &QTableWidget::itemSelectionChanged, this, &HistoryWindow::show_visits);
    connect(visits_table_, &QTableWidget::itemSelectionChanged, this, &HistoryWindow::enable_visit_buttons);
    connect(add_past_, &QPushButton::clicked, this, &HistoryWindow::add_past_measurement);
    connect(mend_, &QPushButton::clicked, this, &HistoryWindow::mend_visit);
    connect(details_, &QPushButton::clicked, this, &HistoryWindow::edit_details);
    connect(visits_table_, &QTableWidget::cellDoubleClicked, this, &HistoryWindow::open_visit);
    connect(open_, &QPushButton::clicked, this, &HistoryWindow::open_visit);
    connect(delete_visit_, &QPushButton::clicked, this, &HistoryWindow::delete_visit);
    connect(delete_child_, &QPushButton::clicked, this, &HistoryWindow::delete_child);
    connect(export_, &QPushButton::clicked, this, &HistoryWindow::export_child);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    reload();
}

HistoryWindow::~HistoryWindow() {
    delete form_.data();
    delete details_form_.data();
}

void HistoryWindow::report(const records::Status& status) {
    if (!status) session_.platform().boxes.stop(this, kTitle, text(status.message));
}

void HistoryWindow::reload() {
    const std::int64_t chosen = chosen_child() != nullptr ? chosen_child()->id : -1;
    records::Status status;
    records::RecordsStore* store = session_.records_for_reading(status);
    children_ = store != nullptr ? store->children(status) : std::vector<records::ChildSummary>{};
    report(status);
    const QSignalBlocker quiet(children_table_);
    children_table_->setRowCount(static_cast<int>(children_.size()));
    int reselect = children_.empty() ? -1 : 0;
    for (int r = 0; r < static_cast<int>(children_.size()); ++r) {
        const records::ChildSummary& c = children_[static_cast<std::size_t>(r)];
        children_table_->setItem(r, 0, item(text(c.key.name)));
        children_table_->setItem(r, 1, item(text(c.key.sex)));
        children_table_->setItem(r, 2, item(text(records::birth_date_text(c.key))));
        children_table_->setItem(r, 3, item(QString::number(c.visits)));
        children_table_->setItem(r, 4, item(text(c.last_visit)));
        if (c.id == chosen) reselect = r;
    }
    if (reselect >= 0) children_table_->selectRow(reselect);
    show_visits();
}

const records::ChildSummary* HistoryWindow::chosen_child() const {
    const int row = children_table_->currentRow();
    if (row < 0 || row >= static_cast<int>(children_.size())) return nullptr;
    return &children_[static_cast<std::size_t>(row)];
}

void HistoryWindow::enable_visit_buttons() {
    for (QPushButton* b : {open_, mend_, delete_visit_}) b->setEnabled(chosen_visit() != nullptr);
}

const records::Visit* HistoryWindow::chosen_visit() const {
    const int row = visits_table_->currentRow();
    if (row < 0 || row >= static_cast<int>(visits_.size()) || visits_table_->selectedItems().isEmpty()) return nullptr;
    return &visits_[static_cast<std::size_t>(row)];
}

void HistoryWindow::show_visits() {
    // The visit chosen before, chosen again where it still is: the rows are
    // filled anew, and a row left marked from before would stand for
    // whatever visit now fills it.
    const std::int64_t was_chosen = chosen_visit() != nullptr ? chosen_visit()->id : -1;
    const QSignalBlocker quiet(visits_table_);
    visits_.clear();
    const records::ChildSummary* child = chosen_child();
    records::Status status;
    if (child != nullptr)
        if (records::RecordsStore* store = session_.records_for_reading(status)) visits_ = store->visits(child->id, status);
    report(status);

    // Shown as the reference set in force grades them, with each row's z,
    // at the corrected age where that applies, with the growth between them.
    const ReferenceSet set = session_.reference_set();
    records::HistoryTable table;
    if (child != nullptr) {
        auto scratch = std::make_unique<ProgramState>();
        fill_all_tables(scratch->tables);
        table = records::history_table({child->key, visits_, child->details}, set, session_.grading_method(), *scratch);
    }
    visits_table_->setRowCount(static_cast<int>(visits_.size()));
    visits_table_->setColumnHidden(kNutritionColumn, !table.printed);
    for (int r = 0; r < static_cast<int>(table.rows.size()); ++r) {
        const records::HistoryRow& row = table.rows[static_cast<std::size_t>(r)];
        for (std::size_t c = 0; c < records::kHistoryColumns; ++c) {
            QTableWidgetItem* cell = item(text(row.cells[c].text));
            if (!row.cells[c].tip.empty()) cell->setToolTip(text(row.cells[c].tip));
            const std::size_t k = c - records::kHistoryGradeColumn;
            if (c >= records::kHistoryGradeColumn && k < 6) {
                // The grade's hue, dark enough to read on the cell behind it.
                const QColor hue = visual::grade_colour(row.seen.visit.rows[k].grade);
                cell->setForeground(visual::legible(hue));
                if (row.fell[k]) {
                    cell->setBackground(visual::kFallMark);
                    cell->setForeground(visual::legible(hue, visual::kFallMark));
                }
            }
            visits_table_->setItem(r, static_cast<int>(c), cell);
        }
    }
    if (table.target_line.empty()) {
        target_->clear();
        target_->hide();
    } else {
        target_->setText(text(table.target_line));
        target_->show();
    }
    QStringList notes;
    for (const std::string& note : table.notes) notes << text(note);
    note_->setText(notes.join(QLatin1Char('\n')));
    visits_table_->clearSelection();
    visits_table_->setCurrentIndex({});
    for (int r = 0; r < static_cast<int>(visits_.size()); ++r)
        if (visits_[static_cast<std::size_t>(r)].id == was_chosen) visits_table_->selectRow(r);
    enable_visit_buttons();
    add_past_->setEnabled(child != nullptr);
    details_->setEnabled(child != nullptr);
    delete_child_->setEnabled(child != nullptr);
    export_->setEnabled(child != nullptr && !visits_.empty());
}

void HistoryWindow::open_visit() {
    const records::ChildSummary* child = chosen_child();
    const records::Visit* visit = chosen_visit();
    if (child == nullptr || visit == nullptr) return;
    if (ResultsWindow* results = session_.results_window()) results->show_visit(child->key, *visit);
}

void HistoryWindow::delete_visit() {
    const records::ChildSummary* child = chosen_child();
    const records::Visit* visit = chosen_visit();
    if (child == nullptr || visit == nullptr) return;
    const std::int64_t id = visit->id;
    delete_after_asking(text(records::delete_visit_question(child->key, visit->date)), words(records::kDeleteVisitAnswer),
                        [id](records::RecordsStore& store, records::Status& status) { store.delete_visit(id, status); });
}

void HistoryWindow::delete_child() {
    const records::ChildSummary* child = chosen_child();
    if (child == nullptr) return;
    const QString question = text(records::delete_child_question(child->key, child->visits));
    const std::int64_t id = child->id;
    delete_after_asking(question, words(records::kDeleteChildAnswer),
                        [id](records::RecordsStore& store, records::Status& status) { store.delete_child(id, status); });
}

void HistoryWindow::delete_after_asking(
    const QString& question, const QString& act,
    const std::function<void(records::RecordsStore&, records::Status&)>& remove) {
    // Nothing is deleted unless the parent says so to a question naming it.
    if (!session_.platform().boxes.ask(this, kTitle, question, act)) return;
    records::Status status;
    if (records::RecordsStore* store = session_.records_for_reading(status)) remove(*store, status);
    report(status);
    reload();
    if (ResultsWindow* results = session_.results_window()) results->records_changed();
}

VisitForm* HistoryWindow::visit_form() const { return static_cast<VisitForm*>(form_.data()); }

void HistoryWindow::add_past_measurement() {
    if (const records::ChildSummary* child = chosen_child()) open_form(child->key, std::nullopt);
}

void HistoryWindow::mend_visit() {
    const records::ChildSummary* child = chosen_child();
    const records::Visit* visit = chosen_visit();
    if (child != nullptr && visit != nullptr) open_form(child->key, *visit);
}

void HistoryWindow::open_form(const records::ChildKey& child, std::optional<records::Visit> mending) {
    // One form at a time: a new one takes the place of one still open.
    if (form_) form_->close();
    auto* form = new VisitForm(session_, this, child, std::move(mending));
    form_ = form;
    connect(form, &VisitForm::saved, this, [this] {
        reload();
        if (ResultsWindow* results = session_.results_window()) results->records_changed();
    });
    form_->show();
    form_->raise();
    form_->activateWindow();
}

DetailsForm* HistoryWindow::details_form() const { return static_cast<DetailsForm*>(details_form_.data()); }

void HistoryWindow::edit_details() {
    const records::ChildSummary* child = chosen_child();
    if (child == nullptr) return;
    if (details_form_) details_form_->close();
    auto* form = new DetailsForm(session_, this, child->key, child->id, child->details);
    details_form_ = form;
    const records::ChildKey key = child->key;
    connect(form, &DetailsForm::saved, this, [this, key] {
        reload();
        if (ResultsWindow* results = session_.results_window()) results->details_changed(key);
    });
    form->show();
    form->raise();
    form->activateWindow();
}

void HistoryWindow::export_child() {
    const records::ChildSummary* child = chosen_child();
    if (child == nullptr) return;
    if (ResultsWindow* results = session_.results_window()) results->export_records({{child->key, visits_, child->details}}, this);
}

}  // namespace tovrenal::ui
