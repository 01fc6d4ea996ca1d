/*
 * Presents a ClassRoll as a table with one row per child and one column per kClassColumns entry,
 * working out every role on demand from the child and the cell of the column's measure. kSortRole
 * supplies numeric keys, so ClassFilter, which sorts by that role, orders lines, ages, values,
 * grades and z values as numbers rather than text. setData accepts edits only in columns that
 * mended_column maps to a measure: set_measure parses the new value, the child is graded again
 * with a ProgramState built on first use, and the row is announced as changed. set_roll resets the
 * whole model, while refresh only repaints after changes made through roll_for_change.
 */
#include "ui/class/class_table_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include "roster/class_columns.h"
#include "roster/grade_tints.h"
#include "ui/look/visual_constants.h"

namespace tovrenal::ui {
namespace {

using roster::ClassField;
using roster::kClassColumns;

// Plain conversions, with no escaping: these strings go to the view, not into markup.
QString text(const std::string& s) { return QString::fromStdString(s); }
QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }


// The fields whose cells are aligned right.
bool numeric(ClassField f) {
    return f == ClassField::line || f == ClassField::value || f == ClassField::z || f == ClassField::age;
}

}  // namespace

ClassTableModel::ClassTableModel(QObject* parent) : QAbstractTableModel(parent) {}
ClassTableModel::~ClassTableModel() = default;

// The roll is taken by value and moved in. Replacing it between begin and end of the reset makes
// every view drop the indexes it held.
void ClassTableModel::set_roll(roster::ClassRoll roll) {
    beginResetModel();
    roll_ = std::move(roll);
    endResetModel();
}

void ClassTableModel::refresh() {
    // With no rows, index(rowCount() - 1, ...) would be index(-1, ...), which is invalid, so there
    // is nothing to signal.
    if (roll_.children.empty()) return;
    // Only the data is declared changed, not the row count, so a roll with more or fewer children
    // must come in through set_roll.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int ClassTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: no index has children.
    return parent.isValid() ? 0 : static_cast<int>(roll_.children.size());
}

int ClassTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kClassColumns.size());
}

QVariant ClassTableModel::data(const QModelIndex& index, int role) const {
    // Rows and columns are checked against the counts before they are used to index the roll and
    // kClassColumns.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const roster::ClassChild& child = roll_.children[static_cast<std::size_t>(index.row())];
    const roster::ClassColumn& column = kClassColumns[static_cast<std::size_t>(index.column())];
    // Every column, including name and date columns, reads the cell of its measure, so
    // column.measure must give a valid cells index for each column.
    const roster::ClassCell& cell = child.cells[row_index(column.measure)];
    switch (role) {
        case Qt::DisplayRole: return text(roster::cell_text(child, column));
        case Qt::EditRole:
            // In a mendable column the editor opens on the measured value as measure_text gives
            // it, not on the cell's display text.
            return roster::mended_column(column) ? text(roster::measure_text(child, *roster::mended_column(column)))
                                                 : text(roster::cell_text(child, column));
        case kSortRole:
            switch (column.field) {
                case ClassField::line: return QVariant::fromValue<qlonglong>(child.line);
                case ClassField::age: return QVariant::fromValue<qlonglong>(child.age_days);
                case ClassField::value: return cell.value.empty() ? QVariant(-1.0) : QVariant(QString::fromStdString(cell.value).toDouble());
                // An ungraded cell ranks -1, below any rank grade_rank gives.
                case ClassField::grade: return cell.grade ? grade_rank(*cell.grade) : -1;
                // A missing z sorts as -1e9, below any real z.
                case ClassField::z: return cell.standing.z ? QVariant(*cell.standing.z) : QVariant(-1e9);
                // Every other field sorts by its display text.
                default: return text(roster::cell_text(child, column));
            }
        case Qt::TextAlignmentRole:
            return numeric(column.field) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            // The tint appears only for a measured cell whose grade word has one; otherwise the
            // grade cell falls through to no background.
            if (column.field == ClassField::grade && cell.grade && cell.measured)
                if (const auto tint = roster::grade_tint(cell.grade->word)) return QBrush(visual::colour(*tint));
            if (column.field == ClassField::name && roster::needs_attention(child)) return QBrush(visual::kFallMark);
            return {};
        case Qt::ForegroundRole:
            if (column.field == ClassField::grade && cell.grade) {
                const auto tint = roster::grade_tint(cell.grade->word);
                // The text colour is made legible against the same paper the background uses: the
                // tint when the cell is measured and tinted, and white otherwise.
                const QColor paper = tint && cell.measured ? visual::colour(*tint) : visual::kWhite;
                return QBrush(visual::legible(visual::colour(cell.grade->colour), paper));
            }
            if (column.field == ClassField::fell && !child.fell.empty()) return QBrush(visual::legible(visual::kChartAdvice));
            return {};
        case Qt::ToolTipRole:
            // A shown z's tooltip gives percentile words and takes precedence; only without it
            // does a z or grade cell show the standing's note.
            if (column.field == ClassField::z && cell.standing.z_shown) return text(percentile_words(cell.standing));
            if ((column.field == ClassField::z || column.field == ClassField::grade) && !cell.standing.note.empty())
                return text(cell.standing.note);
            // An empty value cell in a mendable column explains that the measure was not taken.
            if (column.field == ClassField::value && !cell.measured && roster::mended_column(column))
                return QStringLiteral("未测量");
            return {};
        default: return {};
    }
}

QVariant ClassTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal headers are given; rows have no headers.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const roster::ClassColumn& column = kClassColumns[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole) return text(std::string(column.header));
    if (role == Qt::ToolTipRole) {
        QString tip = text(roster::column_heading(column));
        // The tooltip of a mendable column also names the keys that start an edit.
        if (roster::mended_column(column)) tip += QStringLiteral("（可修改：选中后按 F2 或直接输入）");
        return tip;
    }
    return {};
}

Qt::ItemFlags ClassTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only mendable columns are marked editable, which matches the columns setData accepts.
    if (index.isValid() && roster::mended_column(kClassColumns[static_cast<std::size_t>(index.column())]))
        f |= Qt::ItemIsEditable;
    return f;
}

bool ClassTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const auto measure = roster::mended_column(kClassColumns[static_cast<std::size_t>(index.column())]);
    if (!measure) return false;
    roster::ClassChild& child = roll_.children[static_cast<std::size_t>(index.row())];
    std::string error;
    // On failure the reason goes out through mend_refused and the edit is rejected.
    if (!roster::set_measure(child, *measure, value.toString().toStdString(), error)) {
        emit mend_refused(text(error));
        return false;
    }
    // The grading state is built and its tables filled on the first accepted mend, then reused for
    // later ones.
    if (!state_) {
        state_ = std::make_unique<ProgramState>();
        fill_all_tables(state_->tables);
    }
    // The row is graded with the roll's own set and method, the ones the rest of the class was
    // graded with.
    roster::grade_child(*state_, child, roll_.set, roll_.method);
    // The whole row is announced, since a new measure can change the grade, z, tint and attention
    // mark in any of its columns.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    // The row given is the model's row; a view behind ClassFilter must map it.
    emit child_mended(index.row());
    return true;
}

ClassFilter::ClassFilter(QObject* parent) : QSortFilterProxyModel(parent) {
    // The proxy sorts on kSortRole, so its order follows the model's numeric keys.
    setSortRole(ClassTableModel::kSortRole);
    setDynamicSortFilter(false);  // a mended row stays where it is until sorted again
}

void ClassFilter::set_attention_only(bool on) {
    attention_only_ = on;
    // invalidateFilter makes the proxy run filterAcceptsRow again for every row.
    invalidateFilter();
}

bool ClassFilter::filterAcceptsRow(int source_row, const QModelIndex&) const {
    if (!attention_only_) return true;
    const auto* model = qobject_cast<const ClassTableModel*>(sourceModel());
    // With a source model of another type, every row passes the filter.
    return model == nullptr || roster::needs_attention(model->roll().children[static_cast<std::size_t>(source_row)]);
}

}  // namespace tovrenal::ui
