#include "BackgroundPicture.h"

#include <algorithm>

#include <QImage>
#include <QImageReader>
#include <QRect>

namespace background {

namespace {

int roundedUp(int pixels, int step)
{
    return (pixels + step - 1) / step * step;
}

} // namespace

void cover(QPixmap& decoded, const QString& path, QSize shown)
{
    if (decoded.width() >= shown.width() && decoded.height() >= shown.height())
        return;
    QImageReader reader(path);
    const QSize picture = reader.size();
    if (!picture.isValid())
        return;
    const int step = decoded.isNull() ? 1 : GrowthStep;
    const QSize wanted(std::max(decoded.width(), roundedUp(shown.width(), step)),
                       std::max(decoded.height(), roundedUp(shown.height(), step)));
    const QSize area = wanted.boundedTo(picture);
    if (area == decoded.size() || area.isEmpty())
        return; // the window reaches past the picture, of which all is decoded
    reader.setClipRect(QRect(QPoint(0, 0), area));
    QImage image = reader.read();
    if (!image.isNull())
        decoded = QPixmap::fromImage(std::move(image));
}

} // namespace background
