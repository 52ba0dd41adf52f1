#include "BackgroundPicture.h"

#include <algorithm>
#include <new>
#include <utility>

#include <QImageReader>
#include <QPainter>
#include <QRect>
#include <QRegion>

#include "platform/BulkArray.h"

namespace background {

namespace {

int roundedUp(int pixels, int step)
{
    return (pixels + step - 1) / step * step;
}

// An image of `size` in the format the picture decodes to, on bulk storage (see
// platform/BulkArray.h): the first writes to a few megabytes of fresh small pages cost more
// than decoding into them. The block is cut to the image's size before it is written, so that
// it takes no more memory than an image of its own. A null image when there is no memory.
QImage bulkImage(QSize size)
{
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
    bulk::Block* block = nullptr;
    try {
        block = new bulk::Block(bulk::allocate(bytes));
    } catch (const std::bad_alloc&) {
        return QImage();
    }
    bulk::trim(*block, bytes);
    const auto release = [](void* info) {
        auto* owned = static_cast<bulk::Block*>(info);
        bulk::release(*owned);
        delete owned;
    };
    return QImage(static_cast<uchar*>(block->data), size.width(), size.height(), bytesPerLine,
                  QImage::Format_RGB32, release, block);
}

bool covers(QSize outer, QSize inner)
{
    return outer.width() >= inner.width() && outer.height() >= inner.height();
}

} // namespace

Decoded decodeTopLeft(const QString& path, QSize area)
{
    QImageReader reader(path);
    Decoded decoded;
    decoded.pictureSize = reader.size();
    const QSize clip = area.boundedTo(decoded.pictureSize);
    if (!decoded.pictureSize.isValid() || clip.isEmpty())
        return decoded;
    reader.setClipRect(QRect(QPoint(0, 0), clip));
    // The reader decodes into an image of the size and format it produces, else makes its own.
    QImage image = bulkImage(clip);
    if (reader.read(&image))
        decoded.image = std::move(image);
    return decoded;
}

Picture::Picture(QString path) : m_path(std::move(path)) {}

Picture::~Picture()
{
    finish();
}

void Picture::finish()
{
    if (m_pending.valid())
        m_decoded = m_pending.get();
}

void Picture::cover(QSize shown)
{
    if (shown.isEmpty() || covers(m_asked, shown))
        return;
    if (!m_asked.isValid()) {
        m_asked = shown;
        m_pending = std::async(std::launch::async, decodeTopLeft, m_path, shown);
        return;
    }
    m_asked = m_asked.expandedTo(shown);
    finish();
    const QSize have = m_decoded.image.size();
    const QSize wanted = have.expandedTo(
        QSize(roundedUp(shown.width(), GrowthStep), roundedUp(shown.height(), GrowthStep)));
    if (!m_decoded.pictureSize.isValid() || covers(have, wanted.boundedTo(m_decoded.pictureSize)))
        return; // unreadable, or the window reaches past the picture, all of which is decoded
    Decoded more = decodeTopLeft(m_path, wanted);
    if (!more.image.isNull())
        m_decoded = std::move(more);
}

const QImage& Picture::image()
{
    finish();
    return m_decoded.image;
}

void Picture::draw(QPainter& painter, const QRect& area, const QColor& ground)
{
    const QImage& picture = image();
    const QRect shown = area.intersected(picture.rect());
    if (!shown.isEmpty())
        painter.drawImage(shown.topLeft(), picture, shown);
    for (const QRect& rest : QRegion(area).subtracted(shown))
        painter.fillRect(rest, ground);
}

} // namespace background
