#include "ui/about/about_box.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include "ui/look/control_layout.h"
#include "ui/look/visual_constants.h"
#include "ui/platform/message_boxes.h"
#include "ui/platform/program_launcher.h"
#include "ui/platform/registry.h"
#include "ui/platform/shell.h"
#include "ui/platform/system_information.h"
#include "ui/shared/window_host.h"

namespace tovrenal::ui {
namespace {

using visual::px;

constexpr int kClientWidth = 3840, kClientHeight = 2856;

inline const std::array kLabels = std::to_array<LabelRow>({
    {"lblTitle", 1080, 240, 1920, 240, "Tovrenal", visual::kSong12, visual::kBlack},
    {"lblVersion", 1440, 600, 1020, 180, "家庭版 v1.0", visual::kDialog, {}},
    {"Label1", 1680, 960, 456, 180, kAuthorName, visual::kDialog, {}},
    {"Label2", 240, 1680, 1560, 636, "   本软件为自由软件，任何人均可随意复制、传播。", visual::kDialog, {},
     Qt::AlignLeft | Qt::AlignTop, false, true},
});

}  // namespace

AboutBox::AboutBox(WindowHost& session) : session_(session) {
    // No title bar, no taskbar entry; the border is painted. The system's dialog colour.
    set_up_window(this, {"frmAbout", Qt::Tool | Qt::FramelessWindowHint, kClientWidth, kClientHeight, {}});
    setWindowTitle(QStringLiteral("Tovrenal"));
    setMouseTracking(true);

    build_icon_picture("Image1", 240, 240, 384, this);
    build_labels(kLabels, this);
    new Line("Line1", 240, 1440, 3492, 1440, visual::kWhite, 2, this);
    // Aligned with the notice above it (240 rather than 360 twips in), so a
    // full address keeps clear of the system-information button.
    address_ = new Label({"Label3", 240, 2400, 1440, 180, kAuthorAddress, visual::kDialog, visual::kBlack}, this);
    address_->setMouseTracking(true);
    address_->setCursor(Qt::PointingHandCursor);
    address_->installEventFilter(this);

    ok_ = new QPushButton(QStringLiteral("确  定"), this);
    ok_->setObjectName(QStringLiteral("cmdOK"));
    ok_->setGeometry(px(2160), px(1680), px(1500), px(345));
    ok_->setDefault(true);
    sys_info_ = new QPushButton(QStringLiteral("系统信息(&S)..."), this);
    sys_info_->setObjectName(QStringLiteral("cmdSysInfo"));
    sys_info_->setGeometry(px(2160), px(2160), px(1485), px(345));
    connect(ok_, &QPushButton::clicked, this, &AboutBox::cmdOK_Click);
    connect(sys_info_, &QPushButton::clicked, this, &AboutBox::cmdSysInfo_Click);
    // Esc closes the box through QDialog's own cancel handling.
    setTabOrder(ok_, sys_info_);
    ok_->setFocus(Qt::OtherFocusReason);

    Form_Load();
}

QPoint AboutBox::position_on(const QSize& screen, const QSize& window) {
    // Centred across, a little above the middle; computed as Singles.
    const float left = static_cast<float>(screen.width() - window.width()) / 2.0F;
    const float top = static_cast<float>(screen.height() - window.height()) / 2.0F * 0.9F;
    return {static_cast<int>(left), static_cast<int>(top)};
}

void AboutBox::Form_Load() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().topLeft() + position_on(screen->geometry().size(), frameGeometry().size()));
}

void AboutBox::showEvent(QShowEvent* event) {
    address_->set_colour(visual::kBlack);  // black whenever the box is shown
    QDialog::showEvent(event);
}

void AboutBox::cmdOK_Click() { close(); }

void AboutBox::cmdSysInfo_Click() {
    Platform& platform = session_.platform();
    if (StartSysInfo(platform.registry, platform.launcher, platform.boxes, this)) return;  // the tool has the focus
    // A box without a title bar is not handed the focus back when a message
    // over it closes; take it back, so Esc and Enter work again.
    activateWindow();
    if (focusWidget() == nullptr) sys_info_->setFocus(Qt::OtherFocusReason);
}

void AboutBox::Label3_Click() {
    // The result is not examined: with no mail program, nothing happens.
    session_.platform().shell.open_url(QStringLiteral("mailto:") + QString::fromUtf8(kAuthorAddress));
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == address_) {
        if (event->type() == QEvent::MouseMove) address_->set_colour(visual::kBlue);
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Label3_Click();
    }
    return QDialog::eventFilter(watched, event);
}

void AboutBox::mouseMoveEvent(QMouseEvent* event) {
    address_->set_colour(visual::kBlack);
    QDialog::mouseMoveEvent(event);
}

void AboutBox::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    paint_dialog_border(this);
}

}  // namespace tovrenal::ui
