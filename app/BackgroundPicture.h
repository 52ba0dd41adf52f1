#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// The window's background picture is drawn at its own size from the top-left corner, so a
// window shows only its top-left part: only that part is decoded, and more of it when the
// window grows. (The whole picture, 1920 x 1920, would be 14.7 MB of pixels at every start.)
namespace background {

// The picture, compiled in.
inline const QString PicturePath = QStringLiteral(":/assets/earth.jpg");

// How much further than the window a growing window decodes, rounded up to this many pixels,
// so that dragging the window's edge does not decode the picture anew at every step.
constexpr int GrowthStep = 128;

// Makes `decoded`, the top-left part of the picture at `path` decoded so far (null: nothing
// yet), cover what a client area of `shown` shows of the picture. Nothing is decoded while it
// does. The first decoding takes exactly the area shown; a later one rounds the area up to
// GrowthStep. The area never shrinks and never exceeds the picture. A picture that cannot be
// read leaves `decoded` as it is.
void cover(QPixmap& decoded, const QString& path, QSize shown);

} // namespace background
