#pragma once
// A small read-only window that shows the help file, standing in for a
// help viewer on systems that have none.

#include <QWidget>

namespace tovrenal::ui {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(const QString& help_file);
};

}  // namespace tovrenal::ui
