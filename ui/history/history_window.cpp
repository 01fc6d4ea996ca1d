/*
 * Lists the saved children in one table and the chosen child's visits in a second table, rereading
 * both from the session's store. Choosing a child runs show_visits. It grades every visit again
 * under the session's current reference set and grading method and fills the grades, z-scores,
 * growth and marked falls. It also shows the target height and advice notes. The buttons act on
 * the chosen child or visit: opening it in the results window, asking before deleting, exporting,
 * or opening one visit form or one details form at a time. Each saved change reloads both tables
 * and tells the results window. Chosen rows are remembered by record id across every refill, not
 * by row number.
 */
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

// Seven significant digits, trailing zeros dropped: 12.50 kg shows as "12.5".
QString number(double v) { return QString::number(v, 'g', 7); }

// Builds a read-only table that selects whole rows, one at a time, with columns sized to their
// contents. It starts with no rows; reload and show_visits set the count.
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

// Each item is handed to a table by setItem, which then owns it.
QTableWidgetItem* item(const QString& s) { return new QTableWidgetItem(s); }

// After the z-scores, the growth since a visit at least three months
// before: height, weight and head, then the change in z of each row.
constexpr int kGrowthColumn = 2 + 5 + 6 + 6;
// The visits' last column: 营养状况, shown under a set of printed values only.
constexpr int kNutritionColumn = kGrowthColumn + 3 + 6;

// An absent figure gives whatever figure_text makes of it, so callers need not check first.
QString figure(const std::optional<RoundedFigure>& f) { return QString::fromStdString(figure_text(f)); }
// Converts UTF-8 bytes by their explicit length.
QString words(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

// The child's name, sex and birth date in one line, used in the delete questions and at the head
// of the details form.
QString child_label(const records::ChildKey& child) {
    return QStringLiteral("%1（%2，%3 生）").arg(text(child.name), text(child.sex), text(records::birth_date_text(child)));
}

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
    // Logical columns: 0 date, 1 age, 2–6 the five measures, 7–12 the six grades, 13–18 their
    // z-scores, 19–21 growth, 22–27 Δz and 28 nutrition. That gives 29 headers, with
    // kNutritionColumn equal to 28. Moving the header section changes only where column 28 is
    // drawn; setItem still uses the logical indices.
    visits_table_ = make_table({QStringLiteral("日期"), QStringLiteral("年龄"), QStringLiteral("体重"),
                                QStringLiteral("身高"), QStringLiteral("坐高"), QStringLiteral("胸围"),
                                QStringLiteral("头围"), QStringLiteral("身高评价"), QStringLiteral("体重评价"),
                                QStringLiteral("坐高评价"), QStringLiteral("胸围评价"), QStringLiteral("头围评价"),
                                QStringLiteral("按身高之体重"), QStringLiteral("身高 z"), QStringLiteral("体重 z"),
                                QStringLiteral("坐高 z"), QStringLiteral("胸围 z"), QStringLiteral("头围 z"),
                                QStringLiteral("按身高之体重 z"), QStringLiteral("身高增长\n（cm/年）"),
                                QStringLiteral("体重增长"), QStringLiteral("头围增长\n（cm/月）"), QStringLiteral("身高 Δz"),
                                QStringLiteral("体重 Δz"), QStringLiteral("坐高 Δz"), QStringLiteral("胸围 Δz"),
                                QStringLiteral("头围 Δz"), QStringLiteral("按身高之体重 Δz"), QStringLiteral("营养状况")},
                               "visits", this);
    // 营养状况 stands after the grades it goes with, before the z-scores.
    visits_table_->horizontalHeader()->moveSection(kNutritionColumn, 2 + 5 + 6);
    // Shown only when a target height can be worked out; see show_target.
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
    // Buttons are laid out in this order, with close pushed to the far right by the stretch.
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
    // A double-click opens the visit on the selected row; the signal's row and column are not used
    // by open_visit.
    connect(visits_table_, &QTableWidget::cellDoubleClicked, this, &HistoryWindow::open_visit);
    connect(open_, &QPushButton::clicked, this, &HistoryWindow::open_visit);
    connect(delete_visit_, &QPushButton::clicked, this, &HistoryWindow::delete_visit);
    connect(delete_child_, &QPushButton::clicked, this, &HistoryWindow::delete_child);
    connect(export_, &QPushButton::clicked, this, &HistoryWindow::export_child);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Fills both tables once every widget and connection exists, since show_visits reads the
    // tables and enables the buttons.
    reload();
}

// Open forms go with the window. delete of a null pointer does nothing, which covers a form that
// was never opened.
HistoryWindow::~HistoryWindow() {
    delete form_.data();
    delete details_form_.data();
}

// Only a failed status is shown, as a stop box; success says nothing.
void HistoryWindow::report(const records::Status& status) {
    if (!status) session_.platform().boxes.stop(this, kTitle, text(status.message));
}

// Remembers the chosen child's id before children_ is replaced, since the row may move. For
// example, child id 7 on row 3 is found again on row 2 after a child above it is deleted. With no
// match the first row is chosen; with no children, none. Signals are blocked during the refill, so
// show_visits is called once at the end. A null store leaves the list empty and reports the
// status.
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

// Points into children_, so the pointer is only good until the next reload.
const records::ChildSummary* HistoryWindow::chosen_child() const {
    const int row = children_table_->currentRow();
    if (row < 0 || row >= static_cast<int>(children_.size())) return nullptr;
    return &children_[static_cast<std::size_t>(row)];
}

// Only opening, mending and deleting need a visit; the child buttons are set in show_visits.
void HistoryWindow::enable_visit_buttons() {
    for (QPushButton* b : {open_, mend_, delete_visit_}) b->setEnabled(chosen_visit() != nullptr);
}

// The selection is checked as well as the current row, because a row can stay current with nothing
// selected.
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
    // Blocked so refilling and reselecting do not run enable_visit_buttons part way; it runs once
    // at the end.
    const QSignalBlocker quiet(visits_table_);
    visits_.clear();
    const records::ChildSummary* child = chosen_child();
    records::Status status;
    // The store is asked only when a child is chosen; otherwise visits_ stays empty.
    if (child != nullptr)
        if (records::RecordsStore* store = session_.records_for_reading(status)) visits_ = store->visits(child->id, status);
    report(status);

    // Shown as the reference set in force grades them, with each row's z,
    // at the corrected age where that applies, with the growth between them.
    const ReferenceSet set = session_.reference_set();
    records::ChildOverTime over;
    if (child != nullptr) {
        // The visits are graded on a state of their own with every table filled, apart from the
        // state the session keeps.
        auto scratch = std::make_unique<ProgramState>();
        fill_all_tables(scratch->tables);
        over = records::child_over_time(child->key, child->details, visits_, set, session_.grading_method(), *scratch);
    }
    visits_table_->setRowCount(static_cast<int>(visits_.size()));
    // The nutrition column is hidden unless the reference set is a printed one.
    visits_table_->setColumnHidden(kNutritionColumn, !reference_set_info(set).printed());
    // Gathered over all rows, these flags decide which advice notes appear below the table.
    bool fell_two = false, crossed = false;
    for (int r = 0; r < static_cast<int>(over.visits.size()); ++r) {
        const records::VisitOverTime& seen = over.visits[static_cast<std::size_t>(r)];
        const records::Visit& v = seen.visit;
        visits_table_->setItem(r, 0, item(text(v.date)));
        // The age the visit was graded at.
        QString age = QStringLiteral("%1 岁 %2 月").arg(text(v.age_years).trimmed(), text(v.age_months).trimmed());
        // Before term no age is graded, so the plain age is replaced.
        if (seen.age.before_term) age = QStringLiteral("未到足月");
        else if (seen.age.corrected) age += QStringLiteral("（矫正）");
        visits_table_->setItem(r, 1, item(age));
        int column = 2;
        // The order here matches the headers in columns 2–6: weight, height, sitting height,
        // chest, head.
        for (const Single m : {v.weight_kg, v.height_cm, v.sitting_height_cm, v.chest_cm, v.head_cm})
            visits_table_->setItem(r, column++, item(number(m)));
        // Row k of the visit goes to grade column 7 + k and z column 13 + k. standing.rows and
        // kGridRows are indexed the same way.
        for (std::size_t k = 0; k < v.rows.size(); ++k) {
            const RowStanding& standing = seen.standing.rows[k];
            QTableWidgetItem* grade = item(text(v.rows[k].grade));
            if (standing.z_shown)
                grade->setToolTip(QStringLiteral("z 值 %1，%2").arg(QString::fromStdString(z_text(standing)),
                                                                  QString::fromStdString(percentile_words(standing))));
            // The grade's hue, dark enough to read on the cell behind it.
            grade->setForeground(visual::legible(visual::grade_colour(v.rows[k].grade)));
            QString why;
            // Falls are matched to this row by measure. A two-grade drop is against the previous
            // visit; any other rule names the earlier visit's date it is measured from.
            for (const records::Fall& fall : seen.falls) {
                if (fall.measure != kGridRows[k].measure) continue;
                if (fall.rule == records::FallRule::two_grades) {
                    why += QStringLiteral("比上一次下降了两个等级以上。");
                    fell_two = true;
                } else {
                    why += QStringLiteral("与 %1 相比").arg(text(fall.since)) + words(records::fall_rule_text(fall.rule)) +
                           QStringLiteral("。");
                    crossed = true;
                }
            }
            // A marked cell gets an arrow after its grade and the fall colour behind it. Its text
            // colour is made legible again against that colour, and the reasons go before any z
            // tooltip already set.
            if (!why.isEmpty()) {
                grade->setText(grade->text() + QStringLiteral("↓"));
                grade->setBackground(visual::kFallMark);
                grade->setForeground(visual::legible(visual::grade_colour(v.rows[k].grade), visual::kFallMark));
                grade->setToolTip(why + grade->toolTip());
            }
            visits_table_->setItem(r, 2 + 5 + static_cast<int>(k), grade);
            // The z-score and percentile in a column of their own after the grades.
            visits_table_->setItem(r, 2 + 5 + 6 + static_cast<int>(k),
                                   item(standing.z_shown ? QString::fromStdString(z_text(standing)) + QLatin1Char(' ') +
                                                         QString::fromStdString(percentile_words(standing))
                                                   : QString()));
        }
        // Under a set of printed values, the visit's nutritional status
        // after the column head that names it.
        const QString nutrition = QString::fromStdString(nutrition_line(seen.standing));
        // Keeps what follows the first full-width colon, so "label：value" becomes "value". A line
        // without that colon gives an empty cell.
        visits_table_->setItem(r, kNutritionColumn, item(nutrition.section(QStringLiteral("："), 1)));
        show_growth(r, seen);
    }
    show_target(over);
    QStringList notes;
    if (fell_two) notes << QStringLiteral("有指标在两次测量之间下降了两个等级以上（已标出），建议带孩子请医生看一看。");
    if (crossed)
        notes << QStringLiteral("有指标在相隔三个月以上的两次测量之间跨越两个百分位间距以上（已标出），建议带孩子请医生看一看。");
    if (over.far_below_target) notes << words(kFarBelowTarget);
    note_->setText(notes.join(QLatin1Char('\n')));
    // The selection is cleared and then given back by the visit's id, so a visit that is gone
    // leaves nothing selected and the visit buttons disabled.
    visits_table_->clearSelection();
    visits_table_->setCurrentIndex({});
    for (int r = 0; r < static_cast<int>(visits_.size()); ++r)
        if (visits_[static_cast<std::size_t>(r)].id == was_chosen) visits_table_->selectRow(r);
    enable_visit_buttons();
    add_past_->setEnabled(child != nullptr);
    details_->setEnabled(child != nullptr);
    delete_child_->setEnabled(child != nullptr);
    // Exporting needs at least one visit to write.
    export_->setEnabled(child != nullptr && !visits_.empty());
}

// All nine growth cells are written every time, blank where there is no growth, so no value from a
// previous row's contents stays behind. Weight shows in g/天 when weight_g_a_day is set, otherwise
// in kg/年. Cells 3 and up hold the signed Δz of each grid row in turn.
void HistoryWindow::show_growth(int row, const records::VisitOverTime& seen) {
    // Blank where there is none: a span under three months is measuring noise.
    QStringList cells(3 + 6);
    if (seen.growth) {
        const Growth& g = *seen.growth;
        cells[0] = figure(g.height_shown);
        if (g.weight_shown) cells[1] = figure(g.weight_shown) + (g.weight_g_a_day ? QStringLiteral(" g/天") : QStringLiteral(" kg/年"));
        cells[2] = figure(g.head_shown);
        for (std::size_t k = 0; k < g.z_change.size(); ++k)
            cells[3 + static_cast<int>(k)] = QString::fromStdString(signed_figure_text(g.z_change_shown[k]));
    }
    for (int c = 0; c < cells.size(); ++c) {
        QTableWidgetItem* cell = item(cells[c]);
        // Only filled cells say which earlier visit the growth is measured from.
        if (!cells[c].isEmpty()) cell->setToolTip(QStringLiteral("自 %1 以来").arg(text(seen.growth_since)));
        visits_table_->setItem(row, kGrowthColumn + c, cell);
    }
}

void HistoryWindow::show_target(const records::ChildOverTime& over) {
    // Without a target, the label is emptied and hidden so it takes no room in the layout.
    if (!over.target) {
        target_->clear();
        target_->hide();
        return;
    }
    const TargetHeight& t = *over.target;
    QString line = QStringLiteral("遗传靶身高 %1 cm（%2 – %3 cm），成年时约在 %4")
                       .arg(figure(t.cm_shown), figure(t.low_shown), figure(t.high_shown),
                            QString::fromStdString(percentile_text(t.z)));
    // Added when the centile comes from WHO adult heights rather than from the chosen standard.
    if (t.centile_from_who) line += QStringLiteral("（按 WHO 成人身高，所选标准没有成人数值）");
    target_->setText(line);
    target_->show();
}

void HistoryWindow::open_visit() {
    const records::ChildSummary* child = chosen_child();
    const records::Visit* visit = chosen_visit();
    if (child == nullptr || visit == nullptr) return;
    // Nothing happens when the session has no results window.
    if (ResultsWindow* results = session_.results_window()) results->show_visit(child->key, *visit);
}

void HistoryWindow::delete_visit() {
    const records::ChildSummary* child = chosen_child();
    const records::Visit* visit = chosen_visit();
    if (child == nullptr || visit == nullptr) return;
    const QString what = QStringLiteral("%1 在 %2 的测量记录").arg(child_label(child->key), text(visit->date));
    // The id is copied because visit points into visits_, which the reload after deleting
    // replaces.
    const std::int64_t id = visit->id;
    delete_after_asking(QStringLiteral("要删除 %1 吗？删除后不能恢复。").arg(what), QStringLiteral("删除"),
                        [id](records::RecordsStore& store, records::Status& status) { store.delete_visit(id, status); });
}

void HistoryWindow::delete_child() {
    const records::ChildSummary* child = chosen_child();
    if (child == nullptr) return;
    // The second arg fills %2 with the number of visits the child has.
    const QString question = QStringLiteral("要删除 %1 和 TA 的全部 %2 次测量记录吗？删除后不能恢复。")
                                 .arg(child_label(child->key))
                                 .arg(child->visits);
    const std::int64_t id = child->id;
    delete_after_asking(question, QStringLiteral("全部删除"),
                        [id](records::RecordsStore& store, records::Status& status) { store.delete_child(id, status); });
}

// Deletes nothing unless the question is answered yes. After the removal, the status is reported,
// both tables reload and the results window is told the records changed.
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

// Null when no visit form is open.
VisitForm* HistoryWindow::visit_form() const { return static_cast<VisitForm*>(form_.data()); }

void HistoryWindow::add_past_measurement() {
    if (const records::ChildSummary* child = chosen_child()) open_form(child->key, std::nullopt);
}

void HistoryWindow::mend_visit() {
    const records::ChildSummary* child = chosen_child();
    const records::Visit* visit = chosen_visit();
    if (child != nullptr && visit != nullptr) open_form(child->key, *visit);
}

// No visit means a new past measurement; a visit means mending that one. Each save reloads the
// tables and tells the results window.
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
    // The key is captured by value because child points into children_, which reload() replaces
    // before the key is used.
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
    // Exports the visits already loaded for this child by show_visits, together with its kept
    // details.
    if (ResultsWindow* results = session_.results_window()) results->export_records({{child->key, visits_, child->details}}, this);
}

}  // namespace tovrenal::ui
