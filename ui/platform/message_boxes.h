#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tovrenal::ui {

// Modal message boxes. Each call returns once the user has closed the box.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // With the stop (critical error) icon and an OK button.
    virtual void stop(QWidget* parent, const QString& title, const QString& text) = 0;
    // Without an icon, with an OK button.
    virtual void plain(QWidget* parent, const QString& title, const QString& text) = 0;
    // A question with the button `act` (say what it does) and 取消; true when
    // `act` was chosen. 取消 is the default, so Enter never deletes.
    virtual bool ask(QWidget* parent, const QString& title, const QString& text, const QString& act) = 0;
    // Where to write a file: the chosen path, or empty when cancelled.
    virtual QString save_path(QWidget* parent, const QString& title, const QString& suggested,
                              const QString& filter) = 0;
    // Which file to read: the chosen path, or empty when cancelled.
    virtual QString open_path(QWidget* parent, const QString& title, const QString& folder, const QString& filter) = 0;
    // A question with several answers, each a button saying what it does;
    // the index of the one chosen, or -1 when the box was closed.
    virtual int choose(QWidget* parent, const QString& title, const QString& text, const QStringList& answers) = 0;
};

}  // namespace tovrenal::ui
