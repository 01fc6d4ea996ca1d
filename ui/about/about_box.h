#pragma once
// frmAbout: title, edition, author, the free-distribution notice, the
// author's address as a mail link, and the system-information button.
// It leaves the results window enabled.

#include <QDialog>

class QLabel;
class QPushButton;

namespace tovrenal::ui {

class Label;
class WindowHost;

// Who wrote the program and where to reach them.
inline constexpr const char* kAuthorName = "Tovrenal 开发组";
inline constexpr const char* kAuthorAddress = "tovrenal@example.org";

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(WindowHost& session);

    void cmdOK_Click();
    void cmdSysInfo_Click();
    void Label3_Click();

    // Where Form_Load puts a box of `window` outer size on `screen`, in pixels.
    static QPoint position_on(const QSize& screen, const QSize& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Form_Load();

    WindowHost& session_;
    Label* address_ = nullptr;  // Label3
    QPushButton* ok_ = nullptr;
    QPushButton* sys_info_ = nullptr;
};

}  // namespace tovrenal::ui
