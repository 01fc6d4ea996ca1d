/*
 * A dialog that adds one past measurement of a child already in the records, or mends one saved
 * visit, and stores it graded. The constructor builds a date box and five measure boxes, fills
 * them from the visit when mending, and wires Enter to step through them. Leaving a box runs
 * show_problems, which only reports the entry check. save() runs the same check, asks about
 * warnings, grades on the form's own ProgramState, then writes through the session's records
 * store. The edited_ flag, set by typing and cleared by a save, decides whether show_problems may
 * overwrite the message line.
 */
#include "ui/history/visit_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "assessment/program_state.h"
#include "core/entry_rules.h"
#include "core/iso_date.h"
#include "records/visit_entry.h"
#include "records/visit_questions.h"
#include "ui/history/history_window.h"
#include "ui/look/control_layout.h"
#include "ui/look/visual_constants.h"
#include "ui/platform/clock.h"
#include "ui/platform/message_boxes.h"
#include "ui/shared/window_host.h"

namespace tovrenal::ui {
namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }
// A string_view need not end in a terminator, so its length is passed explicitly.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The five measure boxes: caption, object name, and the entry form's rule
// (Text5 .. Text9) for their length and range.
struct MeasureBox {
    const char* caption;
    const char* name;
};
// Index i here is index i of measures_ and of VisitEntryTexts::measures, so this order must match
// the entry form's order.
constexpr std::array<MeasureBox, 5> kMeasureBoxes{{
    {"体重（kg）", "weight"},
    {"身高（cm）", "height"},
    {"坐高（cm）", "sitting_height"},
    {"头围（cm）", "head"},
    {"胸围（cm）", "chest"},
}};

}  // namespace

VisitForm::VisitForm(WindowHost& session, QWidget* owner, const records::ChildKey& child,
                     std::optional<records::Visit> mending)
    : session_(session), child_(child), mending_(std::move(mending)), state_(std::make_unique<ProgramState>()) {
    // The form grades on a fresh state of its own, with every table filled, so nothing here
    // touches the results window's run.
    fill_all_tables(state_->tables);
    setObjectName(QStringLiteral("visit_form"));
    setWindowTitle(mending_ ? QStringLiteral("修改此次记录") : QStringLiteral("补录以前的测量"));
    // Closing deletes the form, which turns the history window's QPointer to it null.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(visual::font(visual::kDialog));
    set_owner(this, owner);

    auto* who = new QLabel(child_label(child_), this);
    who->setObjectName(QStringLiteral("child"));
    auto* form = new QFormLayout;
    date_ = new QLineEdit(this);
    date_->setObjectName(QStringLiteral("date"));
    date_->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    // Ten characters is exactly YYYY-MM-DD.
    date_->setMaxLength(10);
    form->addRow(QStringLiteral("测量日期"), date_);
    for (std::size_t i = 0; i < measures_.size(); ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QLatin1String(kMeasureBoxes[i].name));
        // Measure i takes entry rule 3 + i, so weight uses kEntryRules[3] and chest
        // kEntryRules[7].
        box->setMaxLength(kEntryRules[3 + i].max_length + 1);  // room for one more digit than the form
        measures_[i] = box;
        form->addRow(QString::fromUtf8(kMeasureBoxes[i].caption), box);
    }
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    message_->setMinimumWidth(300);

    save_ = new QPushButton(QStringLiteral("保存(&S)"), this);
    save_->setObjectName(QStringLiteral("save"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(who);
    layout->addLayout(form);
    layout->addWidget(message_);
    layout->addLayout(buttons);

    // Enter walks down the boxes and saves from the last one; no button is a
    // default button, so Enter never saves from the middle of the form.
    std::array<QLineEdit*, 6> boxes{date_, measures_[0], measures_[1], measures_[2], measures_[3], measures_[4]};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        QLineEdit* box = boxes[i];
        // textEdited comes only from typing, never from setText, so the prefill below and the fold
        // here leave edited_ alone and cause no loop.
        connect(box, &QLineEdit::textEdited, this, [this, box] {
            edited_ = true;
            const QString folded = QString::fromStdString(fold_full_width(box->text().toStdString()));
            if (folded != box->text()) {
                const int at = box->cursorPosition();
                box->setText(folded);
                box->setCursorPosition(at);
            }
        });
        // Runs on Enter and on losing focus, so moving between boxes refreshes the message.
        connect(box, &QLineEdit::editingFinished, this, &VisitForm::show_problems);
        if (i + 1 < boxes.size()) {
            QLineEdit* next = boxes[i + 1];
            connect(box, &QLineEdit::returnPressed, next, [next] { next->setFocus(Qt::TabFocusReason); });
        } else {
            connect(box, &QLineEdit::returnPressed, this, &VisitForm::save);
        }
    }
    // With no auto-default button, Enter in a box reaches returnPressed rather than a button.
    save_->setAutoDefault(false);
    close->setAutoDefault(false);
    connect(save_, &QPushButton::clicked, this, &VisitForm::save);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    // Setting the text does not count as editing, so a mended form shows no problems until the
    // user types.
    if (mending_) {
        const records::VisitEntryTexts texts = records::entry_texts_of(*mending_);
        date_->setText(text(texts.date));
        for (std::size_t i = 0; i < measures_.size(); ++i) measures_[i]->setText(text(texts.measures[i]));
    }
    date_->setFocus();
}

VisitForm::~VisitForm() = default;

void VisitForm::say(const QString& words, bool problem) {
    QPalette p = message_->palette();
    p.setColor(QPalette::WindowText, problem ? visual::legible(visual::kChartAdvice, visual::kWindowGrey) : visual::kChartInk);
    message_->setPalette(p);
    message_->setText(words);
}

void VisitForm::show_problems() {
    // Leaving a box after a save, with nothing typed since, keeps the word
    // that it was saved.
    if (!edited_) return;
    records::VisitEntryTexts texts;
    texts.date = date_->text().toStdString();
    for (std::size_t i = 0; i < measures_.size(); ++i) texts.measures[i] = measures_[i]->text().toStdString();
    const records::VisitEntryCheck check = records::check_visit_entry(child_, texts, session_.platform().clock.today());
    QStringList problems;
    // The date only once something was typed in it.
    if (!check.usable() && !date_->text().trimmed().isEmpty()) problems << text(check.date_problem);
    for (const std::string_view w : check.warnings) problems << text(w);
    // Any problem or warning colours the line as a problem; none clears it.
    say(problems.join(QLatin1Char(' ')), !problems.isEmpty());
}

bool VisitForm::save() {
    MessageBoxes& boxes = session_.platform().boxes;
    const QString title = windowTitle();
    records::VisitEntryTexts texts;
    texts.date = date_->text().toStdString();
    for (std::size_t i = 0; i < measures_.size(); ++i) texts.measures[i] = measures_[i]->text().toStdString();
    const records::VisitEntryCheck check = records::check_visit_entry(child_, texts, session_.platform().clock.today());
    // An unusable entry is reported by its date problem, and the date is selected for retyping.
    if (!check.usable()) {
        say(text(check.date_problem), true);
        boxes.stop(this, title, text(check.date_problem));
        date_->setFocus();
        date_->selectAll();
        return false;
    }
    if (!check.warnings.empty()) {
        QStringList words;
        for (const std::string_view w : check.warnings) words << text(w);
        // Warnings never block on their own: the user may save anyway, and refusing keeps the
        // boxes as they are.
        if (!boxes.ask(this, title, words.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + text(records::kSaveAnywayQuestion),
                       text(records::kSaveAnywayAnswer)))
            return false;
    }
    // The visit is graded as a run on the checked date; check.date is set once usable() holds.
    const auto [visit, outcome] = records::graded_visit(*state_, child_, texts, *check.date);
    if (outcome != RunOutcome::graded) {
        const QString why = text(records::ungraded_refusal(outcome));
        say(why, true);
        boxes.stop(this, title, why);
        return false;
    }
    records::Status status;
    records::RecordsStore* store = session_.records_for_saving(status);
    // A null store means the records cannot be written now; status carries the reason.
    if (store == nullptr) {
        say(QStringLiteral("未保存：") + text(status.message), true);
        boxes.stop(this, title, text(status.message));
        return false;
    }
    records::SaveResult result = records::SaveResult::failed;
    if (mending_) {
        // Mending keeps the visit's id; a date moved onto another saved visit's day is refused,
        // never merged.
        result = store->replace_visit(mending_->id, visit, status);
        if (result == records::SaveResult::same_day_exists) {
            const QString why = text(records::same_day_refusal(child_, visit.date));
            say(why, true);
            boxes.stop(this, title, why);
            return false;
        }
    } else {
        // Adding first tries without replacing; only after the user agrees is the same-day visit
        // overwritten.
        result = store->save(child_, visit, false, status);
        if (result == records::SaveResult::same_day_exists) {
            const QString question = text(records::same_day_question(child_, visit.date));
            if (!boxes.ask(this, title, question, text(records::kReplaceAnswer))) {
                // Declining is not an error, so the message is drawn in the normal colour.
                say(text(records::same_day_kept(visit.date)), false);
                return false;
            }
            result = store->save(child_, visit, true, status);
        }
    }
    // Covers a failed save and a failed replace_visit alike.
    if (result != records::SaveResult::saved) {
        say(QStringLiteral("未保存：") + text(status.message), true);
        boxes.stop(this, title, text(status.message));
        return false;
    }
    // Cleared before focus moves, so the editingFinished that clearing and refocusing can cause
    // leaves the saved message alone.
    edited_ = false;
    // A non-empty string reports a backup problem; it is appended to the saved message and colours
    // it as a problem.
    const QString backup_problem = session_.records_saved();
    // Sent before the form closes, so listeners hear of a mended visit as well as an added one.
    emit saved();
    if (mending_) {
        close();
        return true;
    }
    // Ready for the next line of the booklet.
    say(text(records::past_visit_saved(visit.date)) + backup_problem, !backup_problem.isEmpty());
    date_->clear();
    for (QLineEdit* box : measures_) box->clear();
    date_->setFocus();
    return true;
}

}  // namespace tovrenal::ui
