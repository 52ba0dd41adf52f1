#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// The compiled-in pictures: the program's icon and the arrows of the picture buttons.
namespace pictures {

// Reads a picture whose format is known (`format` as Qt names it: "png", "ico"). The format
// is not guessed, so Qt loads no image plugin other than the one for that format (none for
// PNG); guessing loads every plugin to ask it. All pictures of the file are read.
QList<QImage> read(const QString& path, const char* format);

// The program's icon, in every size that binoculars.ico holds.
QIcon programIcon();

// A one-picture icon of a PNG file.
QIcon pngIcon(const QString& path);

} // namespace pictures
