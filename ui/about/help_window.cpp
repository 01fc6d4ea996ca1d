/*
 * Shows a help file as HTML in a window that deletes itself when closed; if the file cannot be
 * opened, the window shows the path it looked for as plain text instead.
 */
#include "ui/about/help_window.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>


namespace tovrenal::ui {

HelpWindow::HelpWindow(const QString& help_file) {
    setObjectName(QStringLiteral("helpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tovrenal 帮助"));
    resize(560, 520);

    auto* text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("helpText"));
    // Clicked links are not followed, so the page stays where it is.
    text->setOpenLinks(false);
    QFile file(help_file);
    if (file.open(QIODevice::ReadOnly)) {
        text->setHtml(QString::fromUtf8(file.readAll()));
    } else {
        text->setPlainText(QStringLiteral("找不到帮助文件：%1").arg(help_file));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
}

}  // namespace tovrenal::ui
