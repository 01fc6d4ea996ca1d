#pragma once

#include <QString>
#include <QStringList>

namespace tovrenal::ui {

// Starts another program without waiting for it. The program and its
// arguments stay separate all the way down: no shell ever parses them, so
// a path with blanks or shell characters is passed on as it is.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // False when the program could not be started (not found, not runnable).
    virtual bool start(const QString& program, const QStringList& arguments) = 0;
    // Whether a file exists at `path`.
    [[nodiscard]] virtual bool file_exists(const QString& path) const = 0;
};

}  // namespace tovrenal::ui
