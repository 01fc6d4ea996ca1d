// Writes the program's icon as PNG files at the sizes the icon theme gets:
//   export_icon <directory> <size>...   ->  <directory>/<size>x<size>/apps/tovrenal.png
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

#include "ui/look/program_icon.h"

int main(int argc, char* argv[]) {
    // Forces the offscreen platform, so the tool runs without a display; it has to be set before
    // QGuiApplication is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: export_icon <directory> <size>...\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        // A size that is not a whole number parses as 0, which the check below rejects, as it does
        // any negative size.
        const int size = QString::fromLatin1(argv[i]).toInt();
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        // The first size that fails ends the run with status 1; folders and files already written
        // for earlier sizes stay.
        if (size <= 0 || !root.mkpath(folder) ||
            !tovrenal::ui::program_icon(size).save(root.filePath(folder + QStringLiteral("/tovrenal.png")), "PNG")) {
            std::fprintf(stderr, "export_icon: cannot write the %s icon\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
