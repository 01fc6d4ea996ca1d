#pragma once

#include <QString>

namespace tovrenal::ui {

// The directory that holds the program's data (its help file): the
// executable's own directory in a build tree, share/tovrenal beside bin/
// once installed. Falls back to the executable's directory.
QString find_data_directory(const QString& executable_directory);

}  // namespace tovrenal::ui
