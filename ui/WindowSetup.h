#pragma once

#include "ui/ControlLayout.h"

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
// a scrolling surface, and returns the controls. The outer rectangle counts
// the frame and title bar, as the window system reports them.
ControlSet setUpWindow(QWidget *window, const WindowSpec &design);
