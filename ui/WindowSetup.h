#pragma once

#include "ui/ControlTable.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <span>

class QWidget;

// What both windows are made of: a name, a caption, an outer rectangle on the
// screen and a table of controls, all in design pixels (see LayoutScale).
struct WindowSpec
{
    const char *name;
    const char *caption;
    QRect outer;
    std::span<const ControlSpec> controls;
};

// Names, captions, fonts and places the window, fills it with its controls on
// a scrolling surface, and returns the controls.
ControlSet setUpWindow(QWidget *window, const WindowSpec &design);

// Places a top-level window so that its outer rectangle, frame and title bar
// included, is `outer`. The frame is known only once the window system has
// decorated the window, so the placement is made again then, unless the user
// has moved or resized the window meanwhile.
void placeWindowOuter(QWidget *window, const QRect &outer);

// The font of both windows: a small sans serif of 11 pixels.
QFont windowFont();
