#pragma once

#include <QString>

namespace tovrenal::ui {

// The desktop's handler for URLs, such as a "mailto:" link. Opening never
// runs a command line; the desktop picks the program.
class Shell {
public:
    virtual ~Shell() = default;
    // False when no handler answered; callers may ignore it.
    virtual bool open_url(const QString& url) = 0;
};

}  // namespace tovrenal::ui
