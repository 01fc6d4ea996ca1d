#include "ui/entry/entry_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "core/child_name.h"
#include "core/number_text.h"
#include "ui/look/control_layout.h"
#include "ui/look/visual_constants.h"
#include "ui/platform/beeper.h"
#include "ui/platform/clock.h"
#include "ui/platform/message_boxes.h"
#include "ui/results/results_window.h"
#include "ui/shared/window_host.h"

namespace tovrenal::ui {
namespace {

using visual::px;

constexpr int kClientWidth = 5256, kClientHeight = 3528;
const QString kTitle = QStringLiteral("资料录入");

inline const std::array kLabels = std::to_array<LabelRow>({
    {"Label1", 240, 240, 960, 240, "姓  名：", visual::kKai12, visual::kBlue},
    {"Label2", 2640, 240, 720, 240, "性别：", visual::kKai12, visual::kBlue},
    {"Label4", 240, 720, 960, 240, "出生于：", visual::kKai12, visual::kBlue},
    {"Label5", 2400, 720, 240, 240, "年", visual::kKai12, visual::kBlue},
    {"Label6", 3360, 720, 240, 240, "月", visual::kKai12, visual::kBlue},
    {"Label7", 4320, 720, 240, 240, "日", visual::kKai12, visual::kBlue},
    {"Label8", 240, 1200, 960, 240, "体  重：", visual::kKai12, visual::kBlue},
    {"Label9", 2256, 1200, 240, 240, "kg", visual::kKai12, visual::kBlue},
    {"Label10", 2760, 1200, 960, 240, "身  高：", visual::kKai12, visual::kBlue},
    {"Label11", 4800, 1200, 240, 240, "cm", visual::kKai12, visual::kBlue},
    {"Label12", 240, 1680, 960, 240, "坐  高：", visual::kKai12, visual::kBlue},
    {"Label13", 2280, 1680, 240, 240, "cm", visual::kKai12, visual::kBlue},
    {"Label14", 2760, 1680, 960, 240, "头  围：", visual::kKai12, visual::kBlue},
    {"Label15", 4800, 1680, 240, 240, "cm", visual::kKai12, visual::kBlue},
    {"Label17", 240, 2160, 960, 240, "胸  围：", visual::kKai12, visual::kBlue},
    {"Label16", 2268, 2160, 240, 240, "cm", visual::kKai12, visual::kBlue},
});

struct BoxPlace {
    const char* name;
    int left, top, width, height;
};
// Text1, then Text2 .. Text9 in the order of kEntryRules.
constexpr BoxPlace kNamePlace{"Text1", 1320, 240, 1215, 330};
constexpr std::array<BoxPlace, 8> kBoxPlaces{{
    {"Text2", 1320, 720, 750, 336},
    {"Text3", 2760, 720, 435, 336},
    {"Text4", 3720, 720, 420, 336},
    {"Text5", 1335, 1200, 810, 336},
    {"Text6", 3720, 1200, 915, 324},
    {"Text7", 1320, 1680, 780, 336},
    {"Text8", 3720, 1680, 930, 324},
    {"Text9", 1320, 2160, 810, 324},
}};

QLineEdit* make_box(const BoxPlace& place, int max_length, const QColor& ink, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(place.name));
    edit->setGeometry(px(place.left), px(place.top), px(place.width), px(place.height));
    edit->setFont(visual::font(visual::kSerif12));
    edit->setMaxLength(max_length);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, visual::kEntryPaper);
    p.setColor(QPalette::Text, ink);
    edit->setPalette(p);
    return edit;
}

QPushButton* make_button(const char* name, const char* caption, int left, int top, int width, int height,
                         QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(px(left), px(top), px(width), px(height));
    button->setFont(visual::font(visual::kKai12));
    // Enter presses a button that has the focus; no button is the form's default.
    button->setAutoDefault(true);
    return button;
}

}  // namespace

EntryForm::EntryForm(WindowHost& session, QWidget* owner) : session_(session) {
    // A fixed dialog border with a close box and no minimise or maximise button.
    set_up_window(this, {"recond", Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowCloseButtonHint,
                         kClientWidth, kClientHeight, visual::kWindowGrey});
    setWindowTitle(QStringLiteral("录入单"));
    build_layout();
    Form_Load();

    if (ResultsWindow* results = session_.results_window()) {
        // Over the results window, where the eye already is.
        move(results->geometry().center() - rect().center());
    }
    set_owner(this, owner);
    focus_watch_ = connect(qApp, &QApplication::focusChanged, this, &EntryForm::on_focus_changed);
}

EntryForm::~EntryForm() {
    // The focus moves while the boxes are destroyed; by then this is no
    // longer an EntryForm to call back.
    disconnect(focus_watch_);
    Form_Unload();
}

void EntryForm::build_layout() {
    build_labels(kLabels, this);
    sex_ = new Label({"Label3", 3480, 240, 240, 240, "女", visual::kKai12, visual::kBlue}, this);

    name_ = make_box(kNamePlace, kNameMaxLength, visual::kBlue, this);
    connect(name_, &QLineEdit::textEdited, this, &EntryForm::drop_control_characters_in_name);
    using Handler = void (EntryForm::*)();
    const struct {
        std::string_view box;
        Handler key_up;
        Handler lost_focus;
    } handlers[] = {
        {"Text2", &EntryForm::Text2_keyup, &EntryForm::Text2_LostFocus},
        {"Text3", &EntryForm::Text3_KeyUp, &EntryForm::Text3_LostFocus},
        {"Text4", &EntryForm::Text4_KeyUp, &EntryForm::Text4_LostFocus},
        {"Text5", &EntryForm::Text5_KeyUp, &EntryForm::Text5_LostFocus},
        {"Text6", &EntryForm::Text6_KeyUp, &EntryForm::Text6_LostFocus},
        {"Text7", &EntryForm::Text7_KeyUp, &EntryForm::Text7_LostFocus},
        {"Text8", &EntryForm::Text8_KeyUp, &EntryForm::Text8_LostFocus},
        {"Text9", &EntryForm::Text9_KeyUp, &EntryForm::Text9_LostFocus},
    };
    for (std::size_t i = 0; i < kEntryRules.size(); ++i) {
        boxes_[i].rule = &kEntryRules[i];
        for (const auto& h : handlers) {
            if (h.box != kEntryRules[i].box) continue;
            boxes_[i].key_up = h.key_up;
            boxes_[i].lost_focus = h.lost_focus;
        }
        boxes_[i].edit = make_box(kBoxPlaces[i], kEntryRules[i].max_length, visual::kMagenta, this);
        boxes_[i].edit->installEventFilter(this);
        QLineEdit* edit = boxes_[i].edit;
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { fold_full_width_in(edit); });
    }
    new Line("Line1", 360, 2760, 4920, 2760, visual::kPurple, 1, this);

    sex_button_ = make_button("Command1", "变", 3960, 165, 375, 375, this);
    ok_ = make_button("Command2", "确定", 1680, 3000, 1092, 372, this);
    cancel_ = make_button("Command3", "取消", 3240, 3000, 1212, 372, this);
    connect(sex_button_, &QPushButton::clicked, this, &EntryForm::Command1_Click);
    connect(ok_, &QPushButton::clicked, this, &EntryForm::Command2_Click);
    connect(cancel_, &QPushButton::clicked, this, &EntryForm::Command3_Click);

    // Tab order: Text1, Command1, Text2 .. Text9, Command2, Command3.
    QWidget* order[] = {name_,           sex_button_,     boxes_[0].edit, boxes_[1].edit, boxes_[2].edit,
                        boxes_[3].edit,  boxes_[4].edit,  boxes_[5].edit, boxes_[6].edit, boxes_[7].edit,
                        ok_,             cancel_};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
    name_->setFocus(Qt::OtherFocusReason);
}

void EntryForm::Form_Load() {
    if (ResultsWindow* results = session_.results_window()) results->setEnabled(false);
    // The boxes open empty with their maximum lengths (set as they are built),
    // the sex reads "女" and the toggle is 0.
    sex_toggle_ = 0;
}

void EntryForm::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    if (ResultsWindow* results = session_.results_window()) results->setEnabled(true);
}

void EntryForm::prefill(const ChildRecord& child) {
    name_->setText(QString::fromStdString(child.child_name));
    if ((child.child_sex == kBoy) != (sex_toggle_ == -1)) Command1_Click();
    const Single birth[] = {child.birth_year, child.birth_month, child.birth_day};
    for (std::size_t i = 0; i < 3; ++i) {
        QString typed = QString::fromStdString(number_text(birth[i])).trimmed();
        if (i > 0 && typed.size() == 1) typed.prepend(QLatin1Char('0'));  // as the patterns want it
        boxes_[i].edit->setText(typed);
    }
    boxes_[3].edit->setFocus(Qt::OtherFocusReason);  // the weight: the first thing to measure anew
}

void EntryForm::Command1_Click() {
    if (sex_toggle_ == -1) sex_->set_caption(QString::fromUtf8(kGirl));
    if (sex_toggle_ == 0) sex_->set_caption(QString::fromUtf8(kBoy));
    sex_toggle_ = static_cast<Integer>(~sex_toggle_);
}

void EntryForm::Command2_Click() {
    run_pending_checks();  // a focus loss warns before the click acts
    EntryTexts texts;
    texts.name = name_->text().toStdString();
    texts.sex = sex_->text().toStdString();
    for (std::size_t i = 0; i < boxes_.size(); ++i) texts.numbers[i] = boxes_[i].edit->text().toStdString();
    write_entry(session_.state().record, texts);

    close();  // Form_Unload enables the results window
    if (ResultsWindow* results = session_.results_window()) results->evaluate_run();
}

void EntryForm::Command3_Click() {
    run_pending_checks();
    close();
}

void EntryForm::closeEvent(QCloseEvent* event) {
    pending_checks_.clear();
    Form_Unload();
    event->accept();
}

namespace {

// A key that types into a box: not a navigation, editing or modifier key,
// nor a held key's repeat. Tab, Backspace, Ctrl+A and the like carry control
// characters or no text at all.
bool types_text(const QKeyEvent& key) {
    if (key.isAutoRepeat() || key.text().isEmpty()) return false;
    for (const QChar c : key.text())
        if (!c.isPrint()) return false;
    return !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

}  // namespace

bool EntryForm::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const bool typing = types_text(key);
        if (type == QEvent::KeyPress) {
            if (!key.isAutoRepeat()) typing_in_ = typing ? watched : nullptr;
        } else if (typing && watched == typing_in_) {
            // The release that ends typing in this box; only it may advance.
            typing_in_ = nullptr;
            for (const Box& box : boxes_)
                if (box.edit == watched) (this->*box.key_up)();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EntryForm::fold_full_width_in(QLineEdit* edit) {
    const QString folded = QString::fromStdString(fold_full_width(edit->text().toStdString()));
    if (folded == edit->text()) return;
    const int cursor = edit->cursorPosition();  // one character stays one character
    edit->setText(folded);
    edit->setCursorPosition(cursor);
}

void EntryForm::drop_control_characters_in_name() {
    // A name pasted from a spreadsheet or a message may bring a line break or
    // a tab along; no name holds one (the merge, a class list and the tool
    // refuse it), so the box keeps the rest, as it is shown.
    const std::string typed = name_->text().toStdString();
    if (!has_control_character(typed)) return;
    const QString before_cursor = name_->text().left(name_->cursorPosition());
    const auto cursor = QString::fromStdString(without_control_characters(before_cursor.toStdString())).size();
    name_->setText(QString::fromStdString(without_control_characters(typed)));
    name_->setCursorPosition(static_cast<int>(cursor));
}

const EntryForm::Box& EntryForm::box(std::string_view name) const {
    for (const Box& b : boxes_)
        if (b.rule->box == name) return b;
    return boxes_.front();  // every caller names one of the eight boxes
}

void EntryForm::advance_if_complete(const Box& box) {
    if (!completes_pattern(*box.rule, box.edit->text().toStdString())) return;
    if (auto* next = findChild<QWidget*>(QString::fromLatin1(box.rule->next.data(), box.rule->next.size())))
        next->setFocus(Qt::OtherFocusReason);
}

void EntryForm::on_focus_changed(QWidget* old, QWidget* now) {
    // A box loses the focus when the focus moves to another control of this
    // form (Tab, a click, auto-advance). The form merely losing activation,
    // to a message box or another program, is no focus loss.
    if (now == nullptr || now->window() != this || unloaded_) return;
    for (const Box& box : boxes_) {
        if (box.edit != old) continue;
        // Checked once the focus has settled, so the box never opens inside
        // the focus change itself.
        pending_checks_.push_back(&box);
        QTimer::singleShot(0, this, &EntryForm::run_pending_checks);
    }
}

void EntryForm::run_pending_checks() {
    if (checking_) return;
    checking_ = true;
    while (!pending_checks_.empty()) {
        const Box* box = pending_checks_.front();
        pending_checks_.pop_front();
        (this->*box->lost_focus)();
    }
    checking_ = false;
}

void EntryForm::warn_if_implausible(const Box& box) {
    const int year = session_.platform().clock.today().year;
    const auto warning = range_warning(*box.rule, box.edit->text().toStdString(), year);
    if (!warning) return;
    session_.platform().boxes.stop(this, kTitle, QString::fromUtf8(warning->data(), static_cast<int>(warning->size())));
    session_.platform().beeper.beep();
}

}  // namespace tovrenal::ui
