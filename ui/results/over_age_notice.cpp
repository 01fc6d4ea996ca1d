#include "ui/results/over_age_notice.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPushButton>

#include "ui/look/control_layout.h"
#include "ui/look/visual_constants.h"
#include "ui/results/results_window.h"
#include "ui/shared/window_host.h"

namespace tovrenal::ui {
namespace {

using visual::px;

constexpr int kClientWidth = 6468, kClientHeight = 1992;

inline const std::array kLabels = std::to_array<LabelRow>({
    {"Label1", 2160, 240, 1680, 324, "提      示", visual::kKai162, visual::kRed},
    {"Label2", 1080, 1080, 4032, 276, "本软件只适用于七岁以下儿童。", visual::kKai138, visual::kRed},
});

}  // namespace

OverAgeNotice::OverAgeNotice(WindowHost& session, QWidget* owner) : session_(session) {
    // No title bar; the thin frame is painted by the notice itself.
    set_up_window(this, {"overdate", Qt::Dialog | Qt::FramelessWindowHint, kClientWidth, kClientHeight,
                         visual::kWhite});

    build_icon_picture("Image1", 1200, 240, 384, this);
    build_labels(kLabels, this);
    // Below the client area: never seen, never clicked, but it holds the
    // focus so that Enter or Space closes the notice.
    command1_ = new QPushButton(QStringLiteral("Command1"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(px(600), px(2520), px(615), px(195));
    command1_->setAutoDefault(true);
    connect(command1_, &QPushButton::clicked, this, &OverAgeNotice::Command1_Click);
    command1_->setFocus(Qt::OtherFocusReason);

    if (ResultsWindow* results = session_.results_window())
        move(results->geometry().center() - rect().center());
    set_owner(this, owner);
    Form_Load();
}

OverAgeNotice::~OverAgeNotice() { Form_Unload(); }

void OverAgeNotice::Form_Load() {
    if (ResultsWindow* results = session_.results_window()) results->setEnabled(false);
}

void OverAgeNotice::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    if (ResultsWindow* results = session_.results_window()) results->setEnabled(true);
}

void OverAgeNotice::Form_Click() { close(); }

void OverAgeNotice::Command1_Click() { close(); }

void OverAgeNotice::mouseReleaseEvent(QMouseEvent* event) {
    // Labels and the picture keep their clicks; what arrives here is the surface.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Form_Click();
}

void OverAgeNotice::paintEvent(QPaintEvent*) { paint_dialog_border(this); }

void OverAgeNotice::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

}  // namespace tovrenal::ui
