#pragma once

#include <QIcon>
#include <QPixmap>

namespace tovrenal::ui {

// The program's icon, drawn for it: a child beside a growth bar in the
// grade colours. Painted at any size so every size is crisp.
QPixmap program_icon(int size_px);
// All the sizes a window manager may ask for.
QIcon program_window_icon();

}  // namespace tovrenal::ui
