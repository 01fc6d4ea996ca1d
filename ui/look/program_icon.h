#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace tovrenal::ui {

// The program's icon, drawn for it: a child beside a growth bar in the
// grade colours. Painted at any size so every size is crisp.
QPixmap program_icon(int size_px);
// The same drawing as premultiplied ARGB pixels; needs no application
// object, so the build can draw it too.
QImage program_icon_image(int size_px);
// The program-wide window icon, set once on the application.
QIcon program_window_icon();

}  // namespace tovrenal::ui
