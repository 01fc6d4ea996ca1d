#pragma once
// Windows are built from tables of controls: one row per label with its
// design position in twips, caption, font and colour. This file turns such
// rows into widgets named after their control.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <optional>
#include <span>

#include "ui/look/visual_constants.h"

namespace tovrenal::ui {

struct LabelRow {
    const char* name;  // objectName, the control's name
    int left, top, width, height;  // twips, in the client area
    const char* caption;
    visual::FontChoice font;
    std::optional<QColor> colour;  // empty: the window's text colour
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool auto_size = true;  // the label grows or shrinks to its caption
    bool word_wrap = false;
};

// A label that keeps its design box or sizes itself to its caption.
class Label : public QLabel {
public:
    Label(const LabelRow& row, QWidget* parent);
    // Sets the caption and, for an auto-sized label, fits the label to it.
    void set_caption(const QString& caption);
    void set_colour(const QColor& colour);

    // The widest the label may grow, in pixels, so that it never reaches the
    // next control; a caption that does not fit is drawn elided ("…"), with
    // the whole caption as tooltip and accessible name. text() stays whole.
    void set_room(int width_px);
    // The caption as drawn: whole when it fits; else without its leading
    // blank (the sign position of a number, invisible anyway); else elided.
    [[nodiscard]] QString shown_text() const;
    // Whether the caption is drawn elided.
    [[nodiscard]] bool elided() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fit();
    bool auto_size_;
    int room_ = 0;  // 0: no limit
};

// Builds every label of `rows` as a child of `parent`.
void build_labels(std::span<const LabelRow> rows, QWidget* parent);

// A line drawn between two points given in twips.
class Line : public QWidget {
public:
    Line(const char* name, int x1, int y1, int x2, int y2, QColor colour, int width_px, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint from_, to_;
    QColor colour_;
    int width_px_;
};

// The make-up of a fixed-size window built from a layout: its control
// name, window kind, client size in twips and, when given, its background.
// It is deleted when it closes, so every opening starts afresh.
struct WindowFrame {
    const char* name;
    Qt::WindowFlags flags;
    int client_width, client_height;  // twips
    std::optional<QColor> background;
};
void set_up_window(QWidget* window, const WindowFrame& frame);

// Makes `owner` the transient parent of the top-level `window`: the window
// manager keeps the window above its owner, minimises and restores the two
// together and gives the window no taskbar entry of its own. Not a Qt
// parent: disabling the owner would disable the window with it.
void set_owner(QWidget* window, QWidget* owner);

// The fixed dialog border of a window without a title bar; call from its paintEvent.
void paint_dialog_border(QWidget* window);

// A picture control showing the program's icon at `size_twips` square.
QLabel* build_icon_picture(const char* name, int left, int top, int size_twips, QWidget* parent);

}  // namespace tovrenal::ui
