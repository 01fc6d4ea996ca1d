/*
 * Lays out a form of four short boxes for gestation weeks and days and the two parents' heights,
 * filled from the details passed in. On save, the boxes' texts go through the records layer's
 * parser. A refusal is shown in the message label and nothing is written. Otherwise the session's
 * store for saving keeps the details under child_id_, saved() is emitted and the form closes,
 * deleting itself.
 */
#include "ui/history/details_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "records/details_entry.h"
#include "ui/look/control_layout.h"
#include "ui/history/history_window.h"
#include "ui/shared/window_host.h"
#include "ui/look/visual_constants.h"

namespace tovrenal::ui {
namespace {

// Seven significant digits with no trailing zeros, so a kept 172.5 shows as "172.5" and 170.0 as
// "170".
QString number(double v) { return QString::number(v, 'g', 7); }

}  // namespace

// Passes the four texts to the records parser as std::string and brings its refusal back as a
// QString; an empty refusal means the details may be kept.
DetailsFromTexts details_from_texts(const QString& weeks, const QString& days, const QString& father,
                                    const QString& mother) {
    const records::DetailsFromTexts read = records::details_from_texts(
        weeks.toStdString(), days.toStdString(), father.toStdString(), mother.toStdString());
    return {read.details, QString::fromStdString(read.refused)};
}

DetailsForm::DetailsForm(WindowHost& session, QWidget* owner, const records::ChildKey& child, std::int64_t child_id,
                         const ChildDetails& details)
    : session_(session), child_id_(child_id) {
    setObjectName(QStringLiteral("details_form"));
    setWindowTitle(QStringLiteral("儿童资料"));
    // The form frees itself once closed, so a holder must not use a plain pointer to it after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(visual::font(visual::kDialog));
    set_owner(this, owner);

    const auto box = [this](const char* name, int width) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
        // Six characters per box, enough for a height such as "172.5".
        b->setMaxLength(6);
        b->setFixedWidth(width);
        return b;
    };
    weeks_ = box("weeks", 48);
    days_ = box("days", 36);
    father_ = box("father", 64);
    mother_ = box("mother", 64);
    auto* gestation = new QHBoxLayout;
    gestation->addWidget(weeks_);
    gestation->addWidget(new QLabel(QStringLiteral("周 +"), this));
    gestation->addWidget(days_);
    gestation->addWidget(new QLabel(QStringLiteral("天"), this));
    gestation->addStretch();
    const auto with_unit = [this](QLineEdit* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(b);
        row->addWidget(new QLabel(QStringLiteral("cm"), this));
        row->addStretch();
        return row;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("出生孕周"), gestation);
    form->addRow(QStringLiteral("父亲身高"), with_unit(father_));
    form->addRow(QStringLiteral("母亲身高"), with_unit(mother_));
    // The hint's UTF-8 bytes are converted with their explicit length rather than by looking for a
    // terminator.
    auto* hint = new QLabel(QString::fromUtf8(records::kDetailsHint.data(), static_cast<qsizetype>(records::kDetailsHint.size())), this);
    hint->setWordWrap(true);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    QPalette p = message_->palette();
    // The advice colour, made dark enough to read against the window's grey.
    p.setColor(QPalette::WindowText, visual::legible(visual::kChartAdvice, visual::kWindowGrey));
    message_->setPalette(p);

    auto* save = new QPushButton(QStringLiteral("保存(&S)"), this);
    save->setObjectName(QStringLiteral("save"));
    // Enter saves from any box; the cancel button is kept from becoming the default when it takes
    // focus.
    save->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("取消"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    auto* who = new QLabel(child_label(child), this);
    who->setObjectName(QStringLiteral("child"));
    layout->addWidget(who);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(message_);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    // Both gestation boxes stay empty when none is kept, which reads as born at term.
    if (details.gestation) {
        weeks_->setText(QString::number(details.gestation->weeks));
        days_->setText(QString::number(details.gestation->days));
    }
    if (details.father_cm) father_->setText(number(*details.father_cm));
    if (details.mother_cm) mother_->setText(number(*details.mother_cm));
    connect(save, &QPushButton::clicked, this, &DetailsForm::save);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    weeks_->setFocus();
}

void DetailsForm::say(const QString& text) { message_->setText(text); }

// Parsing comes first, so a refused text never reaches the store. A null store and a failed save
// both show the status message filled by the session or the store.
bool DetailsForm::save() {
    const DetailsFromTexts typed = details_from_texts(weeks_->text(), days_->text(), father_->text(), mother_->text());
    if (!typed.refused.isEmpty()) {
        say(typed.refused);
        return false;
    }
    records::Status status;
    records::RecordsStore* store = session_.records_for_saving(status);
    if (store == nullptr || !store->save_details(child_id_, typed.details, status)) {
        say(QStringLiteral("没有保存：") + QString::fromStdString(status.message));
        return false;
    }
    // saved() is emitted before close() so the history reloads while the form is still showing.
    emit saved();
    close();
    return true;
}

}  // namespace tovrenal::ui
