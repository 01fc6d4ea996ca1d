#pragma once
// Qt's own texts (the standard buttons of message boxes, the line edits'
// context menu) in Chinese, to match the program's: Qt's translations as the
// distribution ships them, whatever the desktop's own language.

class QObject;

namespace tovrenal::ui {

// Loads and installs Qt's zh_CN translations; `owner` keeps the translator
// alive. False (and nothing installed) when they are not on this system: Qt
// then falls back to its English texts.
bool install_qt_translations(QObject* owner);

}  // namespace tovrenal::ui
