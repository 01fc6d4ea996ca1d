// The results window's additions for where the child stands: the menu
// 选项 -> 参考标准 with the two reference sets, and right of the grid the set
// that graded the run, each row's z-score and percentile (or why there is
// none) and BMI.
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "ui/results_layout.h"
#include "ui/results_window.h"
#include "ui/class/class_window.h"
#include "ui/session.h"
#include "ui/visual_constants.h"

namespace tovrenal::ui {
namespace {

namespace layout = results_layout;
using visual::px;

// Converts a UTF-8 string_view with its explicit length, so the text needs no terminating null.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Control-name endings of the standing labels, one per grid row; build_standing_column and
// show_standing both index this, kGridRows and standing_.rows by the same r, so the three orders
// must agree.
constexpr std::array<const char*, 6> kRowNames{"height", "weight", "sitting_height", "chest", "head", "weight_for_height"};

// With no z-score the row shows only its note; otherwise the z text, two spaces and the percentile
// text, with "请核对" added when the value is flagged implausible.
QString standing_text(const RowStanding& row) {
    if (!row.z) return text(row.note);
    QString words = text(z_text(row)) + QStringLiteral("  ") + text(percentile_text(*row.z));
    if (row.implausible) words += QStringLiteral("  请核对");
    return words;
}

}  // namespace

// The reference sets sit in an exclusive action group, so checking one unchecks the rest; each
// action is named "m_reference_" plus the set's key so that choose_reference and the aboutToShow
// handler can find it by name.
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
        // The set is built from its position in reference_sets(), so that list's order decides
        // which set each action chooses.
        const ReferenceSet set{static_cast<std::uint8_t>(i)};
        connect(action, &QAction::triggered, this, [this, set] { choose_reference(set); });
    }
    // Which one is checked is read when the menu opens: the settings are
    // not touched at start-up.
    connect(sets, &QMenu::aboutToShow, this, [this, sets] {
        // Compares each action's name with the one built from the session's current set; the
        // session reads the settings file only at its first ask.
        for (QAction* action : sets->actions())
            action->setChecked(action->objectName() ==
                               QStringLiteral("m_reference_") + text(reference_set_info(session_.reference_set()).key));
    });
}

// Stores the choice in the session, which writes it to the settings at once, then checks the
// matching action so that the menu agrees even when this is not called from it.
void ResultsWindow::choose_reference(ReferenceSet set) {
    session_.set_reference_set(set);
    if (QAction* action = findChild<QAction*>(QStringLiteral("m_reference_") + text(reference_set_info(set).key)))
        action->setChecked(true);
    // The run is graded again on its own run_date_, not today, so only the reference set changes;
    // the class window, when open, is graded again as well.
    if (has_run_) run_and_show(run_date_);  // graded again at once
    if (ClassWindow* w = session_.class_window()) w->regrade();
}

void ResultsWindow::build_standing_column(QWidget* client) {
    // Every position and size goes through px(), so the figures below are in layout units rather
    // than pixels.
    const auto make = [&](const QString& name, int left, int top, int width, int height) {
        auto* label = new QLabel(client);
        label->setObjectName(name);
        label->setFont(visual::font(visual::kDialog));
        label->setGeometry(px(left), px(top), px(width), px(height));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    };
    // From top to bottom: the set's name, the column header, one label per grid row set 30 units
    // below that row's top, then BMI.
    make(QStringLiteral("reference_name"), layout::kStandingLeft, 360, layout::kStandingWidth, 276);
    QLabel* header = make(QStringLiteral("standing_header"), layout::kStandingLeft, 1230, layout::kStandingWidth, 276);
    header->setText(QStringLiteral("z 值　百分位"));
    for (std::size_t r = 0; r < kGridRows.size(); ++r)
        make(QStringLiteral("standing_") + QLatin1String(kRowNames[r]), layout::kStandingLeft, layout::kRowTops[r] + 30,
             layout::kStandingWidth, 276);
    make(QStringLiteral("bmi"), layout::kStandingLeft, 6120, layout::kStandingWidth, 276);
}

// Labels that findChild cannot find are skipped. Text appears only after a graded run; otherwise
// the text is blank, but the tooltip and colour are still taken from standing_.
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
        // Black only when there is a z-score that is not flagged implausible; notes and flagged
        // values get the advice colour, adjusted by legible() to read on the grey window.
        p.setColor(QPalette::WindowText, standing_.rows[r].z && !standing_.rows[r].implausible
                                             ? visual::kBlack
                                             : visual::legible(visual::kChartAdvice, visual::kWindowGrey));
        row->setPalette(p);
    }
    if (QLabel* bmi = label(QStringLiteral("bmi"))) {
        QString words;
        if (graded && standing_.bmi) {
            // One decimal place: a BMI of 15.26 shows as "BMI 15.3", followed by the BMI-for-age z
            // and percentile when that z exists.
            words = QStringLiteral("BMI %1").arg(*standing_.bmi, 0, 'f', 1);
            if (standing_.bmi_for_age.z)
                words += QStringLiteral("  ") + text(z_text(standing_.bmi_for_age)) + QStringLiteral("  ") +
                         text(percentile_text(*standing_.bmi_for_age.z));
        }
        bmi->setText(words);
    }
}

}  // namespace tovrenal::ui
