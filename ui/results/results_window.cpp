#include "ui/results/results_window.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "assessment/detailed_run.h"
#include "core/iso_date.h"
#include "records/records_store.h"
#include "ui/chart/growth_chart_view.h"
#include "ui/look/control_layout.h"
#include "ui/look/visual_constants.h"
#include "ui/platform/clock.h"
#include "ui/platform/program_launcher.h"
#include "ui/results/results_layout.h"
#include "ui/shared/window_host.h"

namespace tovrenal::ui {

using visual::px;
namespace layout = results_layout;

namespace {
QString age_words(const ChildRecord& record, const CivilDate& on) {
    return QString::fromStdString(years_and_months(record, on));
}
}  // namespace

ResultsWindow::ResultsWindow(WindowHost& session) : session_(session) {
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tovrenal"));
    // No control box and no maximise button: the program ends through "退出".
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    build_menu();
    build_layout();
    // Unmaximised, the client area keeps the whole design in view.
    move(px(layout::kWindowLeft), px(layout::kWindowTop));
    centralWidget()->setMinimumSize(px(layout::kGridRight), px(layout::kWindowHeight));
    Form_Load();
    // Clicks on a disabled window reach no widget; they are watched here so
    // that one brings the open dialog back instead of doing nothing.
    qApp->installEventFilter(this);
}

void ResultsWindow::Form_Load() {
    session_.fill_tables();
    session_.set_help_file(session_.data_directory() + QStringLiteral("/tovrenal.HLP"));
}

void ResultsWindow::build_menu() {
    const struct {
        const char* name;
        const char* caption;
        void (ResultsWindow::*handler)();
    } items[] = {{"m_recond", "录入", &ResultsWindow::m_recond_Click},
                 {"m_about", "版本", &ResultsWindow::m_about_Click},
                 {"m_help", "帮助", &ResultsWindow::m_help_Click},
                 {"m_exit", "退出", &ResultsWindow::m_exit_Click}};
    for (const auto& item : items) {
        QAction* action = menuBar()->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        connect(action, &QAction::triggered, this, item.handler);
        if (action->objectName() == QLatin1String("m_recond")) {
            build_records_menu();  // right after "录入"
            build_options_menu();
        }
    }
}

void ResultsWindow::build_layout() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    QPalette p = client->palette();
    p.setColor(QPalette::Window, visual::kWindowGrey);
    p.setColor(QPalette::WindowText, visual::kBlack);
    client->setPalette(p);
    client->setAutoFillBackground(true);
    setCentralWidget(client);
    client_ = client;

    build_labels(layout::kFixedLabels, client);
    new Line("Line1", 120, 840, 9360, 840, visual::kLightRed, 1, client);
    build_icon_picture("Image1", 2520, 6000, 384, client);
    build_icon_picture("Image2", 6480, 6000, 384, client);

    auto add_cell = [&](int number, const LabelRow& row_layout) {
        auto* cell = new Label(row_layout, client);
        cell->setObjectName(QStringLiteral("Label%1").arg(number));
        grid_labels_[number] = cell;
        return cell;
    };
    for (const auto& header : layout::kHeaderCells)
        add_cell(header.label, {nullptr, header.left, 360, 144, 276, "", visual::kKai138, {}});

    for (std::size_t r = 0; r < kGridRows.size(); ++r) {
        const GridRow& row = kGridRows[r];
        const int top = layout::kRowTops[r];
        const bool wfh = row.measure == Measure::weight_for_height;
        for (int column = 0; column < 5; ++column) {
            const LabelRow band =
                wfh ? LabelRow{nullptr, layout::kWeightForHeightBandLefts[column], top, 72, 324, "", visual::kSerif138,
                                visual::kBandColours[column], Qt::AlignHCenter}
                    : LabelRow{nullptr,      layout::kAgeBandLefts[column], top,   layout::kAgeCellWidth,
                                layout::kAgeCellHeight, "", visual::kSerif138, visual::kBandColours[column],
                                Qt::AlignHCenter | Qt::AlignTop, false};
            add_cell(row.first_band + column, band);
        }
        add_cell(row.measured_value,
                 wfh ? LabelRow{nullptr, layout::kWeightForHeightValueLeft, top, 72, 324, "", visual::kSerif138, {},
                                 Qt::AlignHCenter}
                     : LabelRow{nullptr, layout::kAgeValueLeft, top, layout::kAgeCellWidth, layout::kAgeCellHeight, "",
                                 visual::kSerif138, {}, Qt::AlignHCenter | Qt::AlignTop, false});
        // The height row's grade cell starts dark grey; the others in the text colour.
        const std::optional<QColor> start_colour =
            row.measure == Measure::height ? std::optional(visual::kGradeStartGrey) : std::nullopt;
        add_cell(row.grade, {nullptr, layout::kGradeLeft, top, 144, 276, "", visual::kKai138, start_colour});
        for (int n = row.first_band; n <= row.grade; ++n) row_of_control_[grid_labels_[n]] = row.measure;
    }
    for (const auto& caption : layout::kRowCaptions) row_of_control_[label(QString::fromLatin1(caption.name))] = caption.measure;
    give_cells_room(client);
    build_standing_column(client);
}

void ResultsWindow::give_cells_room(QWidget* client) {
    // A cell may grow up to the next control on its line, less a small gap;
    // the last on a line up to the design's right edge. A long name or a
    // five-digit value is then elided instead of printing over a caption.
    const QList<QWidget*> controls = client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const auto& [number, cell] : grid_labels_) {
        const QRect own = cell->geometry();
        int right = px(layout::kWindowWidth);
        for (const QWidget* other : controls) {
            const QRect theirs = other->geometry();
            const bool same_line = theirs.top() < own.top() + px(layout::kLineHeight) && own.top() < theirs.top() + theirs.height();
            if (other != cell && same_line && theirs.left() > own.left()) right = std::min(right, theirs.left());
        }
        cell->set_room(right - own.left() - visual::kCellGap);
    }
}

Label* ResultsWindow::label(const QString& name) const { return findChild<Label*>(name); }

RunOutcome ResultsWindow::evaluate_run() { return run_and_show(session_.platform().clock.today()); }

RunOutcome ResultsWindow::run_and_show(const CivilDate& date) {
    ProgramState& state = session_.state();
    over_time_.reset();  // the run, the details, the set or the method it was built from change here
    const ChildRecord entered = state.record;
    entered_year_ = entered.birth_year, entered_month_ = entered.birth_month, entered_day_ = entered.birth_day;
    // A baby born early is graded at its corrected age while the correction
    // lasts; a child without details exactly as ever.
    details_ = {};
    records::Status status;
    if (records::RecordsStore* store = session_.records_for_reading(status))
        if (const auto id = store->find_child(records::child_of(entered), status)) details_ = store->details(*id, status);
    const DetailedRun run = run_with_details(state, date, session_.reference_set(), session_.grading_method(), details_, standing_);
    age_ = run.age;
    const RunOutcome outcome = run.outcome;
    last_outcome_ = outcome;
    age_note_words_ = run.age_note;
    run_date_ = date;
    has_run_ = true;
    update_records_actions();
    show_grid();
    show_age_note();
    show_standing();
    // Nothing of the chart exists before the first graded run: start-up
    // pays nothing for it.
    if (outcome == RunOutcome::graded && chart_ == nullptr) create_chart();
    update_chart();
    update_fall_note();
    if (outcome == RunOutcome::over_age) session_.open_over_age_notice();
    return outcome;
}

void ResultsWindow::create_chart() {
    row_mark_ = new QWidget(client_);
    row_mark_->setObjectName(QStringLiteral("chart_row_mark"));
    row_mark_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette p = row_mark_->palette();
    p.setColor(QPalette::Window, visual::kChartRowMark);
    row_mark_->setPalette(p);
    row_mark_->setAutoFillBackground(true);
    row_mark_->lower();  // beneath the grid's labels, which are transparent
    row_mark_->show();

    chart_ = new GrowthChartView(client_);
    connect(chart_, &GrowthChartView::clicked, this, &ResultsWindow::toggle_age_range);
    place_chart();
    chart_->show();
}

chart::GrowthChart ResultsWindow::chart_model(Measure measure) {
    chart::GrowthChart model =
        !reference_set_info(standing_.set).built_in
            ? chart::added_set_chart_for_run(session_.state(), last_outcome_, measure, run_date_, standing_)
            : chart::chart_for_run(session_.state(), last_outcome_, measure);
    if (age_ && age_->before_term) {
        // The standards start at term: no point to place, and no curve to read it by.
        chart::GrowthChart none;
        none.measure = measure;
        none.title = model.title;
        none.note = std::string(kBeforeTermNote);
        return none;
    }
    if (model.child && age_ && age_->corrected)
        model.child->age_note = ("实际年龄 " + age_as_lived()).toStdString();
    if (!model.note) {
        chart::add_visits(model, saved_points(measure), iso_date(run_date_));
        mark_crossings(model);
    }
    if (!whole_age_range_) chart::narrow_age_axis(model);
    if (const auto target = target_of_child(); target && measure == Measure::height)
        chart::mark_target(model, target->z, target->low_z, target->high_z);
    return model;
}

void ResultsWindow::update_chart() {
    if (chart_ == nullptr) return;
    const chart::GrowthChart model = chart_model(chart_measure_);
    chart_->show_model(model);
    const bool can_narrow = whole_age_range_ && !model.note && model.kind == chart::Kind::age &&
                            [&] {
                                chart::GrowthChart narrowed = model;
                                chart::narrow_age_axis(narrowed);
                                return narrowed.narrowed;
                            }();
    chart_->set_hint(model.narrowed ? QStringLiteral("单击或按空格：0–7 岁")
                     : can_narrow   ? QStringLiteral("单击或按空格：只看已过的年龄")
                                    : QString());
    mark_chart_row();
}

void ResultsWindow::toggle_age_range() {
    if (chart_ == nullptr) return;
    whole_age_range_ = !whole_age_range_;
    update_chart();
}

void ResultsWindow::mark_crossings(chart::GrowthChart& model) {
    // Under a set of computed z, a fall across two centile spaces in weight
    // or height is marked as a fall of two grades is: the segment leading
    // to the visit, the ring round the run.
    if (model.measure != Measure::weight && model.measure != Measure::height) return;
    const std::string run_date = iso_date(run_date_);
    for (const records::VisitOverTime& v : over_time_with_run().visits) {
        const bool crossed = std::any_of(v.falls.begin(), v.falls.end(), [&](const records::Fall& f) {
            return f.measure == model.measure && f.rule == records::FallRule::centile_crossing;
        });
        if (!crossed) continue;
        if (v.visit.date == run_date) {
            if (model.child) model.child->fell_two_grades = true;
        } else {
            for (chart::ChildPoint& point : model.visits)
                if (point.date == v.visit.date) point.fell_two_grades = true;
        }
    }
}

void ResultsWindow::update_fall_note() {
    QStringList fell;
    std::string since;
    if (has_run_ && last_outcome_ == RunOutcome::graded) {
        const std::string run_date = iso_date(run_date_);
        const ResultGrid& grid = session_.state().grid;
        for (const GridRow& row : kGridRows) {
            const auto grade = grade_named(grid.cell(row.grade).caption);
            if (!grade) continue;
            const std::vector<chart::ChildPoint> points = saved_points(row.measure);
            if (const chart::ChildPoint* before = chart::fall_since_last_visit(*grade, points, run_date)) {
                fell << QString::fromStdString(chart::measure_title(row.measure));
                since = std::max(since, before->date);
            }
        }
    }
    // A fall across two centile spaces since a visit three months before or more.
    QStringList crossed;
    std::string crossed_since;
    if (has_run_ && last_outcome_ == RunOutcome::graded) {
        const std::string run_date = iso_date(run_date_);
        for (const records::VisitOverTime& v : over_time_with_run().visits) {
            if (v.visit.date != run_date) continue;
            for (const records::Fall& f : v.falls) {
                if (f.rule != records::FallRule::centile_crossing) continue;
                crossed << QString::fromStdString(chart::measure_title(f.measure));
                crossed_since = f.since;
            }
        }
    }
    // Far below what the parents' heights lead one to expect: said too.
    bool far_below = false;
    if (has_run_ && last_outcome_ == RunOutcome::graded)
        if (const auto target = target_of_child(); target && standing_.rows[row_index(Measure::height)].z)
            far_below = far_below_target(*standing_.rows[row_index(Measure::height)].z, *target);
    if (fell.isEmpty() && crossed.isEmpty() && !far_below) {
        if (fall_note_ != nullptr) fall_note_->hide();
        return;
    }
    make_status_lines();
    QStringList notes;
    if (!fell.isEmpty())
        notes << QStringLiteral("与 %1 相比，%2下降了两个等级以上，建议带孩子请医生看一看。")
                     .arg(QString::fromStdString(since), fell.join(QStringLiteral("、")));
    if (!crossed.isEmpty())
        notes << QStringLiteral("与 %1 相比，%2跨越两个百分位间距以上（z 值下降 1.34 以上），建议带孩子请医生看一看。")
                     .arg(QString::fromStdString(crossed_since), crossed.join(QStringLiteral("、")));
    if (far_below) notes << QString::fromUtf8(kFarBelowTarget.data(), static_cast<qsizetype>(kFarBelowTarget.size()));
    const QString note = notes.join(QLatin1Char('\n'));
    fall_note_->setText(note);
    fall_note_->setAccessibleName(note);
    fall_note_->show();
}

void ResultsWindow::make_status_lines() {
    if (status_message_ != nullptr) return;
    // In the status bar, which every size of the window shows: the message
    // on a line of its own above the note, each of the note's sentences on
    // its own line, since together they run longer than any width. A line
    // of the note is never cut: the window is at least as wide as the
    // longest. A message (a long folder, say) may be cut at the window's
    // edge rather than widen it. The bar would draw its message on one line
    // left of its permanent widgets, where the note leaves it no room: it
    // keeps the message for its readers, drawn in no colour, and the label
    // shows it.
    QStatusBar* bar = statusBar();
    QPalette unseen = bar->palette();
    unseen.setColor(QPalette::WindowText, Qt::transparent);
    bar->setPalette(unseen);
    auto* lines = new QWidget(bar);
    auto* column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    const auto line = [&](const char* name, const QColor& colour) {
        auto* label = new QLabel(lines);
        label->setObjectName(QLatin1String(name));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, colour);
        label->setPalette(p);
        label->hide();
        column->addWidget(label);
        return label;
    };
    status_message_ = line("status_message", visual::kBlack);
    status_message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fall_note_ = line("fall_note", visual::kChartAdvice);
    bar->addPermanentWidget(lines, 1);
    connect(bar, &QStatusBar::messageChanged, status_message_, [this](const QString& message) {
        status_message_->setText(message);
        status_message_->setVisible(!message.isEmpty());
    });
    bar->show();
}

void ResultsWindow::show_chart_of(Measure measure) {
    if (chart_ == nullptr) return;
    chart_measure_ = measure;
    update_chart();
}

void ResultsWindow::mark_chart_row() {
    const int top = layout::kRowTops[row_index(chart_measure_)];
    row_mark_->setGeometry(px(60), px(top - 90), px(layout::kGridRight - 120), px(layout::kLineHeight + 150));
}

void ResultsWindow::place_chart() {
    if (chart_ == nullptr) return;
    // Right of the grid when there is room for a readable chart, else below
    // it, else none; the grid itself never moves.
    const QSize client = client_->size();
    const int grid_width = px(layout::kGridRight), grid_height = px(layout::kWindowHeight);
    const int m = visual::kChartMargin;
    if (client.width() - grid_width - 2 * m >= visual::kChartMinimum.width()) {
        chart_->setGeometry(grid_width + m, m, client.width() - grid_width - 2 * m, client.height() - 2 * m);
        chart_->show();
    } else if (client.height() - grid_height - m >= visual::kChartMinimum.height()) {
        chart_->setGeometry(m, grid_height, client.width() - 2 * m, client.height() - grid_height - m);
        chart_->show();
    } else {
        chart_->hide();
    }
}

void ResultsWindow::keyPressEvent(QKeyEvent* event) {
    // Up and Down walk the chart through the rows of the grid.
    const int step = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
    if (step != 0 && chart_ != nullptr) {
        const auto index = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(row_index(chart_measure_)) + step,
                                                      0, std::ssize(kGridRows) - 1);
        show_chart_of(kGridRows[static_cast<std::size_t>(index)].measure);
        return;
    }
    if (event->key() == Qt::Key_Space && chart_ != nullptr) {
        toggle_age_range();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void ResultsWindow::show_grid() {
    const ResultGrid& grid = session_.state().grid;
    for (const auto& [number, cell_label] : grid_labels_) {
        const GridCell& cell = grid.cell(number);
        cell_label->set_caption(QString::fromStdString(cell.caption));
        if (cell.colour) cell_label->set_colour(visual::colour(*cell.colour));
    }
}

void ResultsWindow::show_age_note() {
    const bool corrected = has_run_ && age_ && age_->corrected;
    if (!corrected) {
        if (age_note_ != nullptr) age_note_->hide();
        return;
    }
    if (age_note_ == nullptr) {
        // Under the header's age, above the line beneath the header: no
        // control of the designed window moves for it.
        age_note_ = new QLabel(client_);
        age_note_->setObjectName(QStringLiteral("age_note"));
        age_note_->setFont(visual::font(visual::kSong84));
        age_note_->setGeometry(px(layout::kAgeNoteLeft), px(layout::kAgeNoteTop), px(layout::kWindowWidth - layout::kAgeNoteLeft),
                               px(layout::kAgeNoteHeight));
    }
    const QString words = QString::fromStdString(age_note_words_);
    age_note_->setText(words);
    age_note_->setAccessibleName(words);
    age_note_->show();
}

QString ResultsWindow::age_as_lived() const { return age_words(record_as_entered(), run_date_); }

ChildRecord ResultsWindow::record_as_entered() const {
    ChildRecord record = session_.state().record;
    if (has_run_) {
        record.birth_year = entered_year_;
        record.birth_month = entered_month_;
        record.birth_day = entered_day_;
    }
    return record;
}

std::optional<TargetHeight> ResultsWindow::target_of_child() const {
    const std::string& sex = session_.state().record.child_sex;
    const bool boy = sex == kBoy;
    if (!boy && sex != kGirl) return std::nullopt;
    return target_height(details_, boy, reference_set_info(standing_.set));
}

void ResultsWindow::details_changed(const records::ChildKey& child) {
    if (!has_run_ || !(records::child_of(record_as_entered()) == child)) return;
    session_.state().record = record_as_entered();
    run_and_show(run_date_);
}

void ResultsWindow::m_recond_Click() { session_.open_entry_form(); }

void ResultsWindow::m_about_Click() { session_.open_about_box(); }

void ResultsWindow::m_help_Click() {
    // Program and path travel as separate arguments, so a directory with
    // blanks reaches the viewer whole. What the start returns is not ours
    // to report: a missing viewer is the viewer's concern.
    session_.platform().launcher.start(QStringLiteral("winhelp"),
                                       {session_.data_directory() + QStringLiteral("/tovrenal.hlp")});
}

void ResultsWindow::m_exit_Click() {
    ending_ = true;
    session_.end_program();
    close();
}

void ResultsWindow::changeEvent(QEvent* event) {
    // Activated (its taskbar entry, a click, Alt+Tab) while a dialog holds
    // it disabled: the dialog comes forward, as the parent expects.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isEnabled())
        session_.bring_open_dialog_to_front();
    QMainWindow::changeEvent(event);
}

bool ResultsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        if (!isEnabled()) {
            session_.bring_open_dialog_to_front();
        } else if (const auto row = row_of_control_.find(watched); row != row_of_control_.end()) {
            show_chart_of(row->second);  // a row's caption or one of its cells
        }
    }
    if (watched == client_ && event->type() == QEvent::Resize) place_chart();
    return QMainWindow::eventFilter(watched, event);
}

void ResultsWindow::closeEvent(QCloseEvent* event) {
    // The close button does nothing while a dialog is open: the dialog is
    // the parent's business first.
    if (!ending_ && session_.open_dialog() != nullptr) {
        event->ignore();
        session_.bring_open_dialog_to_front();
        return;
    }
    // Closed by the window manager: end the program as "退出" does.
    if (!ending_) {
        ending_ = true;
        session_.end_program();
    }
    event->accept();
}

}  // namespace tovrenal::ui
