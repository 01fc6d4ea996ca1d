// The results window's additions for where the child stands: the menu
// 选项 -> 参考标准 with the reference sets and 评价方法 for a set of printed
// values, right of the grid the set that graded the run, each row's z-score
// and percentile (or why there is none) and BMI, and under a set of printed
// values the child's nutritional status under the grid.
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "assessment/printed_standing.h"
#include "ui/results/results_layout.h"
#include "ui/results/results_window.h"
#include "ui/class/class_window.h"
#include "ui/history/history_window.h"
#include "ui/shared/window_host.h"
#include "ui/look/visual_constants.h"

namespace tovrenal::ui {
namespace {

namespace layout = results_layout;
using visual::px;

QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

constexpr std::array<const char*, 6> kRowNames{"height", "weight", "sitting_height", "chest", "head", "weight_for_height"};

// z and the percentile beside it; a printed span with its estimate on a
// line of its own, as the column cannot hold it beside z.
QString standing_text(const RowStanding& row) {
    if (!row.z_shown) return text(row.note);
    QString words = text(z_text(row));
    if (row.implausible) words += QStringLiteral("  请核对");
    return words + (row.percentiles_reached >= 0 ? QStringLiteral("\n") : QStringLiteral("  ")) +
           text(percentile_words(row));
}

constexpr struct {
    GradingMethod method;
    const char* name;
    const char* caption;
} kMethods[] = {{GradingMethod::sd, "m_method_sd", "标准差法"},
                {GradingMethod::percentiles, "m_method_percentiles", "百分位数法"}};

}  // namespace

void ResultsWindow::build_options_menu() {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("选项"));
    menu->setObjectName(QStringLiteral("m_options"));
    QMenu* sets = menu->addMenu(QStringLiteral("参考标准"));
    sets->setObjectName(QStringLiteral("m_reference"));
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    const auto all = reference_sets();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const ReferenceSetInfo& info = all[i];
        QAction* action = sets->addAction(text(info.name));
        action->setObjectName(QStringLiteral("m_reference_") + text(info.key));
        action->setCheckable(true);
        group->addAction(action);
        const ReferenceSet set{static_cast<std::uint8_t>(i)};
        connect(action, &QAction::triggered, this, [this, set] { choose_reference(set); });
    }
    // Which one is checked is read when the menu opens: the settings are
    // not touched at start-up.
    connect(sets, &QMenu::aboutToShow, this, [this, sets] {
        for (QAction* action : sets->actions())
            action->setChecked(action->objectName() ==
                               QStringLiteral("m_reference_") + text(reference_set_info(session_.reference_set()).key));
    });

    QMenu* methods = menu->addMenu(QStringLiteral("评价方法"));
    methods->setObjectName(QStringLiteral("m_method"));
    auto* method_group = new QActionGroup(this);
    method_group->setExclusive(true);
    for (const auto& m : kMethods) {
        QAction* action = methods->addAction(QString::fromUtf8(m.caption));
        action->setObjectName(QLatin1String(m.name));
        action->setCheckable(true);
        method_group->addAction(action);
        connect(action, &QAction::triggered, this, [this, method = m.method] { choose_method(method); });
    }
    connect(menu, &QMenu::aboutToShow, this, &ResultsWindow::update_method_menu);
}

void ResultsWindow::update_method_menu() {
    // Only a set of printed values has two ways to grade.
    if (QMenu* methods = findChild<QMenu*>(QStringLiteral("m_method")))
        methods->menuAction()->setEnabled(reference_set_info(session_.reference_set()).printed());
    for (const auto& m : kMethods)
        if (QAction* action = findChild<QAction*>(QLatin1String(m.name)))
            action->setChecked(session_.grading_method() == m.method);
}

void ResultsWindow::choose_reference(ReferenceSet set) {
    session_.set_reference_set(set);
    if (QAction* action = findChild<QAction*>(QStringLiteral("m_reference_") + text(reference_set_info(set).key)))
        action->setChecked(true);
    update_method_menu();
    grade_again();
}

void ResultsWindow::choose_method(GradingMethod method) {
    session_.set_grading_method(method);
    update_method_menu();
    grade_again();
}

void ResultsWindow::grade_again() {
    if (has_run_) {
        session_.state().record = record_as_entered();  // as entered, not as last corrected
        run_and_show(run_date_);              // graded again at once
    }
    if (ClassWindow* w = session_.class_window()) w->regrade();
    if (HistoryWindow* w = session_.history_window()) w->reload();
}

void ResultsWindow::build_standing_column(QWidget* client) {
    const auto make = [&](const QString& name, int left, int top, int width, int height) {
        auto* label = new QLabel(client);
        label->setObjectName(name);
        label->setFont(visual::font(visual::kDialog));
        label->setGeometry(px(left), px(top), px(width), px(height));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // A long set name or note, or a printed span under z, goes on to a
        // further line: each label has room down to the next.
        label->setWordWrap(true);
        return label;
    };
    constexpr int kLine = 276;
    make(QStringLiteral("reference_name"), layout::kStandingLeft, 360, layout::kStandingWidth, 3 * kLine);
    QLabel* header = make(QStringLiteral("standing_header"), layout::kStandingLeft, 1230, layout::kStandingWidth, 276);
    header->setText(QStringLiteral("z 值　百分位"));
    for (std::size_t r = 0; r < kGridRows.size(); ++r)
        make(QStringLiteral("standing_") + QLatin1String(kRowNames[r]), layout::kStandingLeft, layout::kRowTops[r] + 30,
             layout::kStandingWidth, 2 * kLine);
    // One line: the chart may stand right under the designed window.
    make(QStringLiteral("bmi"), layout::kStandingLeft, 6120, layout::kStandingWidth, kLine)->setWordWrap(false);
    // Under the grid's last row, right of its caption.
    make(QStringLiteral("nutrition"), layout::kNutritionLeft, layout::kNutritionTop, layout::kNutritionWidth, 276);
}

void ResultsWindow::show_standing() {
    const auto label = [this](const QString& name) { return findChild<QLabel*>(name); };
    const bool graded = has_run_ && last_outcome_ == RunOutcome::graded;
    if (QLabel* name = label(QStringLiteral("reference_name")))
        name->setText(has_run_ ? QStringLiteral("参考：") + text(reference_set_info(standing_.set).name) : QString());
    for (std::size_t r = 0; r < kGridRows.size(); ++r) {
        QLabel* row = label(QStringLiteral("standing_") + QLatin1String(kRowNames[r]));
        if (row == nullptr) continue;
        const QString words = graded ? standing_text(standing_.rows[r]) : QString();
        row->setText(words);
        row->setAccessibleName(words);
        row->setToolTip(standing_.rows[r].note.empty() ? QString() : text(standing_.rows[r].note));
        QPalette p = row->palette();
        p.setColor(QPalette::WindowText, standing_.rows[r].z_shown && !standing_.rows[r].implausible
                                             ? visual::kBlack
                                             : visual::legible(visual::kChartAdvice, visual::kWindowGrey));
        row->setPalette(p);
    }
    if (QLabel* bmi = label(QStringLiteral("bmi"))) {
        QString words;
        if (graded && standing_.bmi) {
            words = QStringLiteral("BMI ") + text(bmi_text(standing_.bmi));
            const RowStanding& for_age = standing_.bmi_for_age;
            // A printed span with its estimate leaves no room for z on the
            // one line: z goes to the tooltip.
            const bool span = for_age.percentiles_reached >= 0;
            if (for_age.z_shown && !span) words += QStringLiteral("  ") + text(z_text(for_age));
            if (for_age.z_shown) words += QStringLiteral("  ") + text(percentile_words(for_age));
            bmi->setToolTip(for_age.z_shown && span
                                ? QStringLiteral("年龄别 BMI：z 值 ") + text(z_text(for_age))
                                : QString());
        }
        bmi->setText(words);
    }
    if (QLabel* nutrition = label(QStringLiteral("nutrition"))) {
        const QString line = graded ? text(nutrition_line(standing_)) : QString();
        nutrition->setText(line);
        nutrition->setAccessibleName(line);
    }
}

}  // namespace tovrenal::ui
