#include "Pictures.h"

#include <QImageReader>
#include <QPixmap>

namespace pictures {

namespace {

QIcon iconOf(const QList<QImage>& images)
{
    QIcon icon;
    for (const QImage& image : images)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

} // namespace

QList<QImage> read(const QString& path, const char* format)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    QList<QImage> images;
    const int count = std::max(reader.imageCount(), 1);
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToNextImage())
            break;
        QImage image = reader.read();
        if (image.isNull())
            break;
        images.append(std::move(image));
    }
    return images;
}

QIcon programIcon()
{
    return iconOf(read(QStringLiteral(":/assets/binoculars.ico"), "ico"));
}

QIcon pngIcon(const QString& path)
{
    return iconOf(read(path, "png"));
}

} // namespace pictures
