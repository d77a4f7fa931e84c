#pragma once

#include <QFont>
#include <QRect>

class QWidget;

// Places a top-level window so that its outer rectangle, frame and title bar
// included, is `outer`. The frame is known only once the window system has
// decorated the window, so the placement is made again then, unless the user
// has moved or resized the window meanwhile.
void placeWindowOuter(QWidget *window, const QRect &outer);

// The font of both windows: a small sans serif of 11 pixels.
QFont windowFont();
