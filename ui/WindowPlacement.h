#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window of frameSize goes beside the window whose frame is `main`,
// on a screen whose free area is `available`: to its right, else its left,
// below, above, wherever it fits whole without covering it (level with its
// top or left edge, moved in as far as the screen asks); where no side has
// the room, the place on the screen where it covers the least of it. The
// top left corner of the frame is returned.
QPoint placeBeside(const QRect &available, const QRect &main, const QSize &frameSize);
