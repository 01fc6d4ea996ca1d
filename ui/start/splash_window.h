#pragma once
// start, the splash: the first window of every run. After one second it
// loads the results window (which fills the tables) without showing it;
// after eight seconds, or at once on a click on its surface, it shows the
// results window and closes.

#include <QTimer>
#include <QWidget>

namespace tovrenal::ui {

class SplashHost;

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(SplashHost& host);

    void Timer2_Timer();
    void Timer1_Timer();
    void Form_Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SplashHost& host_;
    QTimer timer1_;  // Timer1: show the results window
    QTimer timer2_;  // Timer2: load it
};

}  // namespace tovrenal::ui
