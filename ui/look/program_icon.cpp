#include "ui/look/program_icon.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/look/visual_constants.h"

namespace tovrenal::ui {

QImage program_icon_image(int size_px) {
    QImage image(size_px, size_px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size_px / 32.0, size_px / 32.0);  // drawn on a 32 x 32 grid

    // Rounded tile in warm paper, so the icon reads on dark and light panels.
    p.setPen(QPen(QColor(120, 90, 40), 1.0));
    p.setBrush(QColor(255, 244, 214));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);

    // Growth bar: the grade colours from below to above the band.
    const QColor steps[] = {visual::kRed, visual::kLightRed, visual::kBlue, visual::kGreen};
    for (int i = 0; i < 4; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(steps[i]);
        const double height = 6.0 + 5.0 * i;
        p.drawRoundedRect(QRectF(17.5 + 3.2 * i, 28 - height, 2.6, height), 1, 1);
    }

    // The child: head and body.
    p.setBrush(QColor(230, 120, 60));
    p.drawEllipse(QPointF(9.5, 9.5), 4.0, 4.0);
    QPainterPath body;
    body.moveTo(4.5, 28);
    body.lineTo(5.5, 17);
    body.quadTo(9.5, 14, 13.5, 17);
    body.lineTo(14.5, 28);
    body.closeSubpath();
    p.setBrush(QColor(60, 110, 200));
    p.drawPath(body);
    p.end();
    return image;
}

QPixmap program_icon(int size_px) { return QPixmap::fromImage(program_icon_image(size_px)); }

QIcon program_window_icon() {
    // The sizes a window manager shows in title bars and task switchers;
    // larger ones come from the installed icon theme, so start-up does not
    // spend its first milliseconds painting them.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) icon.addPixmap(program_icon(size));
    return icon;
}

}  // namespace tovrenal::ui
