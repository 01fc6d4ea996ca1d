/*
 * Turns rows of control data into Qt widgets placed by twips converted with px: labels that fit or
 * elide their captions, lines, window frames and the icon picture. Label keeps its full caption in
 * text() and works out what to draw in shown_text, which fit and paintEvent both use.
 */
#include "ui/look/control_layout.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QWindow>
#include <algorithm>

#include "ui/look/program_icon.h"
#include "ui/look/visual_constants.h"
#include "ui/picture_pixels.h"

namespace tovrenal::ui {

using visual::px;

Label::Label(const LabelRow& row, QWidget* parent) : QLabel(parent), auto_size_(row.auto_size) {
    setObjectName(QString::fromLatin1(row.name));
    setFont(visual::font(row.font));
    setAlignment(row.alignment);
    setWordWrap(row.word_wrap);
    // Captions are shown literally, never as rich text.
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    // Clicks on a label belong to the label, not to the surface beneath.
    setAttribute(Qt::WA_NoMousePropagation);
    if (row.colour) set_colour(*row.colour);
    setGeometry(px(row.left), px(row.top), px(row.width), px(row.height));
    // Set last, because fit needs the font, the geometry and the wrap setting already in place.
    set_caption(QString::fromUtf8(row.caption));
}

void Label::set_caption(const QString& caption) {
    setText(caption);
    fit();
}

void Label::set_room(int width_px) {
    room_ = width_px;
    fit();
}

void Label::fit() {
    if (auto_size_) {
        // An auto-sized label keeps its top-left corner and fits its text,
        // down to nothing for an empty caption, but never past its room.
        QSize fitted = text().isEmpty() ? QSize(0, px(240)) : sizeHint();
        if (room_ > 0) fitted.setWidth(std::min(fitted.width(), room_));
        resize(fitted);
    } else if (room_ > 0 && width() > room_) {
        resize(room_, height());
    }
    const bool shortened = elided();
    // The tooltip carries the whole caption only when something is cut; the accessible name always
    // has it.
    setToolTip(shortened ? text() : QString());
    setAccessibleName(text());
}

QString Label::shown_text() const {
    if (wordWrap()) return text();  // wraps within its box instead
    const int room = contentsRect().width();
    const QFontMetrics metrics = fontMetrics();
    if (metrics.horizontalAdvance(text()) <= room) return text();
    QString trimmed = text();
    while (trimmed.startsWith(QLatin1Char(' '))) trimmed.remove(0, 1);
    if (metrics.horizontalAdvance(trimmed) <= room) return trimmed;
    return metrics.elidedText(trimmed, Qt::ElideRight, room);
}

bool Label::elided() const {
    const QString shown = shown_text();
    // Dropping the leading blank alone does not count as eliding.
    return shown != text() && shown != text().trimmed();
}

void Label::paintEvent(QPaintEvent* event) {
    const QString shown = shown_text();
    // A whole caption uses QLabel's own painting.
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // Horizontal centring and right alignment are masked out, so a shortened caption is drawn from
    // the left; vertical alignment is kept.
    painter.drawText(contentsRect(), int(alignment()) & ~int(Qt::AlignHCenter | Qt::AlignRight), shown);
}

void Label::set_colour(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void build_labels(std::span<const LabelRow> rows, QWidget* parent) {
    for (const LabelRow& row : rows) new Label(row, parent);
}

Line::Line(const char* name, int x1, int y1, int x2, int y2, QColor colour, int width_px, QWidget* parent)
    : QWidget(parent), colour_(colour), width_px_(width_px) {
    setObjectName(QString::fromLatin1(name));
    // Clicks go to whatever lies beneath the line.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Padded by the pen width on every side so a thick line is not clipped. For pixel points (0,0)
    // and (100,0), width 2, the box spans -2..102 by -2..2 and from_ becomes (2,2).
    const QRect box = QRect(QPoint(px(x1), px(y1)), QPoint(px(x2), px(y2))).normalized()
                          .adjusted(-width_px, -width_px, width_px, width_px);
    setGeometry(box);
    from_ = QPoint(px(x1), px(y1)) - box.topLeft();
    to_ = QPoint(px(x2), px(y2)) - box.topLeft();
}

void Line::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(colour_, width_px_));
    painter.drawLine(from_, to_);
}

void set_up_window(QWidget* window, const WindowFrame& frame) {
    window->setObjectName(QString::fromLatin1(frame.name));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlags(frame.flags);
    window->setFixedSize(px(frame.client_width), px(frame.client_height));
    if (frame.background) {
        QPalette p = window->palette();
        p.setColor(QPalette::Window, *frame.background);
        window->setPalette(p);
        // Without auto-fill the palette's Window colour would not be painted.
        window->setAutoFillBackground(true);
    }
}

void set_owner(QWidget* window, QWidget* owner) {
    if (owner == nullptr) return;
    // winId creates the native windows, so windowHandle() is non-null for both.
    window->winId();  // both need their platform windows now
    owner->winId();
    window->windowHandle()->setTransientParent(owner->windowHandle());
}

void paint_dialog_border(QWidget* window) {
    QPainter painter(window);
    painter.setPen(QColor(96, 96, 96));
    // Shrunk by one pixel so the right and bottom edges fall inside the widget.
    painter.drawRect(window->rect().adjusted(0, 0, -1, -1));
}

QLabel* build_icon_picture(const char* name, int left, int top, int size_twips, QWidget* parent) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setGeometry(px(left), px(top), px(size_twips), px(size_twips));
    // The built pixel table is used only when the shown width equals its size; any other size is
    // painted from the program icon.
    if (picture->width() == generated::kPictureSize) {
        // Drawn by the build (see tools/picture_pixels.cpp); the image only
        // points at the table, and the pixmap copies it.
        const QImage table(reinterpret_cast<const uchar*>(generated::kPicturePixels.data()), generated::kPictureSize,
                           generated::kPictureSize, QImage::Format_ARGB32_Premultiplied);
        picture->setPixmap(QPixmap::fromImage(table));
    } else {
        picture->setPixmap(program_icon(picture->width()));
    }
    picture->setAttribute(Qt::WA_NoMousePropagation);  // a click on the picture is not on the surface
    return picture;
}

}  // namespace tovrenal::ui
