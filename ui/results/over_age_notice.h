#pragma once
// overdate, the over-age notice: the program serves children under seven.
// It holds the results window disabled until a click on its surface, or
// Enter or Space, closes it.

#include <QWidget>

class QPushButton;

namespace tovrenal::ui {

class WindowHost;

class OverAgeNotice : public QWidget {
    Q_OBJECT
public:
    // `owner`, the results window, keeps the notice above it.
    OverAgeNotice(WindowHost& session, QWidget* owner);
    ~OverAgeNotice() override;

    void Form_Click();
    void Command1_Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();

    WindowHost& session_;
    QPushButton* command1_ = nullptr;
    bool unloaded_ = false;
};

}  // namespace tovrenal::ui
