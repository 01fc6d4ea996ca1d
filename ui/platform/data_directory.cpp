/*
 * Tests the executable's directory, then ../share/tovrenal beside it, for the help file
 * tovrenal.hlp.
 */
#include "ui/platform/data_directory.h"

#include <QDir>
#include <QFileInfo>

namespace tovrenal::ui {

QString find_data_directory(const QString& executable_directory) {
    const QDir bin(executable_directory);
    for (const QString& candidate : {bin.absolutePath(), bin.absoluteFilePath(QStringLiteral("../share/tovrenal"))}) {
        if (QFileInfo(QDir(candidate).filePath(QStringLiteral("tovrenal.hlp"))).isFile())
            return QDir::cleanPath(candidate);
    }
    // Neither holds the file: the executable's directory, uncleaned.
    return bin.absolutePath();
}

}  // namespace tovrenal::ui
