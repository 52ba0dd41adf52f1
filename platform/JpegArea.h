#pragma once

#include <QRect>
#include <QSize>
#include <QtGlobal>

// A rectangle of a JPEG picture held in memory, decoded with libjpeg-turbo into 32-bit pixels
// laid out as QImage::Format_RGB32. The pixels are those Qt's own JPEG reader gives: the same
// library with the same settings (accurate transform, smooth chroma). Qt's reader goes through
// its image plugins, which must not be loaded before the application object exists; this needs
// no Qt at all, so a picture can be decoding while the application is being made.
namespace jpeg {

// The picture's size; invalid where `data` is not a JPEG this library can read.
QSize pictureSize(const uchar* data, qsizetype size);

// Decodes `area`, which must lie within the picture, into `pixels`: rows `bytesPerLine` apart,
// each of at least area.width() * 4 bytes. False where the data cannot be decoded, and then
// nothing is promised of the pixels.
bool decodeArea(const uchar* data, qsizetype size, const QRect& area, uchar* pixels,
                qsizetype bytesPerLine);

} // namespace jpeg
