#include "ui/look/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tovrenal::ui {

bool install_qt_translations(QObject* owner) {
    auto* translator = new QTranslator(owner);
    // qtbase alone: the program uses no other Qt module with texts of its
    // own, and the "qt" catalogue would load every module's at start-up.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace tovrenal::ui
