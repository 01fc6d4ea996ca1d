#include "ui/history/details_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "core/entry_rules.h"
#include "records/details_rules.h"
#include "ui/look/control_layout.h"
#include "ui/history/history_window.h"
#include "ui/shared/window_host.h"
#include "ui/look/visual_constants.h"

namespace tovrenal::ui {
namespace {

QString folded(const QString& typed) {
    return QString::fromStdString(fold_full_width(typed.toStdString())).trimmed();
}

// A whole number typed in a box; -1 when it is none (refused as out of range).
int whole(const QString& typed) {
    bool ok = false;
    const int n = folded(typed).toInt(&ok);
    return ok ? n : -1;
}

// A height typed in a box; not a number when it is none (refused as out of range).
std::optional<double> height(const QString& typed) {
    const QString s = folded(typed);
    if (s.isEmpty()) return std::nullopt;
    bool ok = false;
    const double cm = s.toDouble(&ok);
    return ok ? cm : std::numeric_limits<double>::quiet_NaN();
}

QString number(double v) { return QString::number(v, 'g', 7); }

}  // namespace

DetailsFromTexts details_from_texts(const QString& weeks, const QString& days, const QString& father,
                                    const QString& mother) {
    DetailsFromTexts out;
    const bool has_weeks = !folded(weeks).isEmpty();
    const bool has_days = !folded(days).isEmpty();
    if (has_days && !has_weeks) {
        out.refused = QStringLiteral("请填写出生孕周的周数，或把天数也空着。");
        return out;
    }
    if (has_weeks) out.details.gestation = Gestation{whole(weeks), has_days ? whole(days) : 0};
    out.details.father_cm = height(father);
    out.details.mother_cm = height(mother);
    if (const auto why = records::details_refused(out.details)) out.refused = QString::fromStdString(*why);
    return out;
}

DetailsForm::DetailsForm(WindowHost& session, QWidget* owner, const records::ChildKey& child, std::int64_t child_id,
                         const ChildDetails& details)
    : session_(session), child_id_(child_id) {
    setObjectName(QStringLiteral("details_form"));
    setWindowTitle(QStringLiteral("儿童资料"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(visual::font(visual::kDialog));
    set_owner(this, owner);

    const auto box = [this](const char* name, int width) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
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
    auto* hint = new QLabel(QStringLiteral("不知道的可以空着；孕周空着表示足月出生。"), this);
    hint->setWordWrap(true);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    QPalette p = message_->palette();
    p.setColor(QPalette::WindowText, visual::legible(visual::kChartAdvice, visual::kWindowGrey));
    message_->setPalette(p);

    auto* save = new QPushButton(QStringLiteral("保存(&S)"), this);
    save->setObjectName(QStringLiteral("save"));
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
    emit saved();
    close();
    return true;
}

}  // namespace tovrenal::ui
