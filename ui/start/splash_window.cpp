#include "ui/start/splash_window.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "ui/look/control_layout.h"
#include "ui/look/visual_constants.h"
#include "ui/start/splash_host.h"

namespace tovrenal::ui {
namespace {

using visual::px;

constexpr int kClientWidth = 3900, kClientHeight = 1392;

// The grey title goes first so that it lies beneath the red one, 36 twips
// to the right and 12 down: a drop shadow.
inline const std::array kLabels = std::to_array<LabelRow>({
    {"Label1", 756, 240, 2688, 324, "Tovrenal", visual::kKai162, visual::kShadowGrey},
    {"Label4", 720, 228, 2688, 324, "Tovrenal", visual::kKai162, visual::kRed},
    {"Label2", 1440, 720, 720, 240, "家庭版", visual::kKai12, visual::kBlue},
});

}  // namespace

SplashWindow::SplashWindow(SplashHost& host) : host_(host) {
    // No title bar and no taskbar entry.
    set_up_window(this, {"start", Qt::SplashScreen | Qt::FramelessWindowHint, kClientWidth, kClientHeight,
                         visual::kWindowGrey});
    setWindowTitle(QStringLiteral("Tovrenal"));

    build_icon_picture("Image1", 120, 240, 384, this);
    build_labels(kLabels, this);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Children of the window, so they are found by their control names.
    timer2_.setParent(this);
    timer1_.setParent(this);
    timer2_.setObjectName(QStringLiteral("Timer2"));
    timer1_.setObjectName(QStringLiteral("Timer1"));
    // Coarse timers may fire up to 5 % early (7.6 s for the 8 s show).
    timer2_.setTimerType(Qt::PreciseTimer);
    timer1_.setTimerType(Qt::PreciseTimer);
    timer2_.setInterval(host_.timings().load_after);
    timer1_.setInterval(host_.timings().show_after);
    connect(&timer2_, &QTimer::timeout, this, &SplashWindow::Timer2_Timer);
    connect(&timer1_, &QTimer::timeout, this, &SplashWindow::Timer1_Timer);
    timer2_.start();
    timer1_.start();
}

void SplashWindow::Timer2_Timer() {
    host_.prepare_program();
    timer2_.stop();
}

void SplashWindow::Timer1_Timer() {
    timer1_.stop();
    timer2_.stop();
    host_.enter_program();
    close();
}

void SplashWindow::Form_Click() { Timer1_Timer(); }

void SplashWindow::mouseReleaseEvent(QMouseEvent* event) {
    // The labels and the picture keep their own clicks: only the surface counts.
    if (event->button() == Qt::LeftButton) Form_Click();
}

void SplashWindow::paintEvent(QPaintEvent*) { paint_dialog_border(this); }

}  // namespace tovrenal::ui
