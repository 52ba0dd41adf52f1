#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>

// The small compiled-in pictures: the program's icon and the arrows of the picture buttons.
// They are XPM, which is C source: they are compiled into the program as arrays of strings,
// and Qt reads them straight from those, without its image reader (which lists every image
// plugin on the disk before it reads its first picture).
namespace pictures {

// The program's icon: black binoculars, 32 x 32 and 16 x 16 pixels, transparent around.
QIcon programIcon();

// The pictures of the jump buttons: a black triangle pointing up or down on a light grey
// square, 32 x 30 logical pixels. At a device pixel ratio above 1 the icons give the picture
// drawn for that ratio.
QIcon arrowUp();
QIcon arrowDown();

enum class Arrow { Up, Down };
inline constexpr QSize ArrowSize(32, 30);

// The arrow's picture at `ratio` device pixels to the logical pixel: the compiled-in one at 1,
// otherwise drawn at the ratio (ArrowSize times the ratio, rounded).
QImage arrowImage(Arrow arrow, qreal ratio);
// The arrow drawn at `ratio`, as tools/draw_assets draws the compiled-in pictures at 1.
QImage drawnArrow(Arrow arrow, qreal ratio);

} // namespace pictures
