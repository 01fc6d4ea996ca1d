#pragma once

#include <QString>

class QWidget;

namespace tovrenal::ui {

// Modal message boxes with a single OK button. Each call returns once the
// user has closed the box.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // With the stop (critical error) icon.
    virtual void stop(QWidget* parent, const QString& title, const QString& text) = 0;
    // Without an icon.
    virtual void plain(QWidget* parent, const QString& title, const QString& text) = 0;
};

}  // namespace tovrenal::ui
