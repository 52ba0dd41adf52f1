#include "BackgroundPicture.h"

#include <algorithm>
#include <iterator>
#include <new>

#include <QImageReader>
#include <QPainter>

#include "platform/BulkArray.h"

// Pages of a mapped block are given back as soon as they are done with (see keepOnly).
#if defined(__linux__) && !defined(TOLVAR_SANITIZE)
#define TOLVAR_RELEASE_PAGES 1
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace background {

namespace {

int roundedUp(int pixels, int step)
{
    return (pixels + step - 1) / step * step;
}

// An image of `size` in the format the picture decodes to, on bulk storage (see
// platform/BulkArray.h): the first writes to a few megabytes of fresh small pages cost more
// than decoding into them. The block is cut to the image's size before it is written, so that
// it takes no more memory than an image of its own. A null image when there is no memory;
// `ownPages` tells whether the image lies on a mapping of its own.
QImage bulkImage(QSize size, bool* ownPages)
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
    *ownPages = block->mapped;
    const auto release = [](void* info) {
        auto* owned = static_cast<bulk::Block*>(info);
        bulk::release(*owned);
        delete owned;
    };
    return QImage(static_cast<uchar*>(block->data), size.width(), size.height(), bytesPerLine,
                  QImage::Format_RGB32, release, block);
}

// Gives the whole pages among rows [from, to) of `image`, which lies on pages of its own, back
// to the system. Their pixels must not be read again.
void releaseRows(const QImage& image, int from, int to)
{
#if TOLVAR_RELEASE_PAGES
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto address = [&](int row) {
        return reinterpret_cast<std::uintptr_t>(image.constBits()) +
               std::uintptr_t(row) * std::uintptr_t(image.bytesPerLine());
    };
    const std::uintptr_t begin = (address(from) + page - 1) / page * page;
    const std::uintptr_t end = address(to) / page * page;
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
#else
    Q_UNUSED(image);
    Q_UNUSED(from);
    Q_UNUSED(to);
#endif
}

bool covers(QSize outer, QSize inner)
{
    return outer.width() >= inner.width() && outer.height() >= inner.height();
}

// The size of the top-left area that reaches to the bottom-right corner of `rect`.
QSize reach(const QRect& rect)
{
    return QSize(rect.right() + 1, rect.bottom() + 1);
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
    bool ownPages = false;
    QImage image = bulkImage(clip, &ownPages);
    if (reader.read(&image)) {
        // (Unless the reader made an image of its own, of another size or format.)
        decoded.ownPages =
            ownPages && image.size() == clip && image.format() == QImage::Format_RGB32;
        decoded.image = std::move(image);
    }
    return decoded;
}

Picture::Picture(QString path) : m_path(std::move(path)) {}

Picture::~Picture()
{
    finish();
}

void Picture::finish()
{
    if (!m_pending.valid())
        return;
    Decoded decoded = m_pending.get();
    m_pictureSize = decoded.pictureSize;
    m_decoded = std::move(decoded.image);
    m_decodedOwnPages = decoded.ownPages;
}

void Picture::decode(QSize size)
{
    finish();
    const QSize wanted = m_decoded.size().expandedTo(size);
    if (m_pictureSize.isValid() && covers(m_decoded.size(), wanted.boundedTo(m_pictureSize)))
        return; // the window reaches past the picture, all of which is decoded
    Decoded more = decodeTopLeft(m_path, wanted);
    m_pictureSize = more.pictureSize;
    if (more.image.isNull())
        return;
    m_decoded = std::move(more.image);
    m_decodedOwnPages = more.ownPages;
    m_kept.clear();
    m_keptRegion = QRegion();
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
    decode(QSize(roundedUp(shown.width(), GrowthStep), roundedUp(shown.height(), GrowthStep)));
}

void Picture::keepOnly(const QRegion& shown)
{
    // The parts come in bands from the top: the rows above the next part are done with, and
    // their pages go back at once, so that the parts and the whole area are not held together.
    m_keptRegion = shown;
    m_kept.clear();
    int released = 0;
    const auto end = shown.cend();
    for (auto part = shown.cbegin(); part != end; ++part) {
        m_kept.emplace_back(*part, m_decoded.copy(*part));
        const int nextTop = std::next(part) == end ? m_decoded.height() : std::next(part)->top();
        if (m_decodedOwnPages && nextTop > released) {
            releaseRows(m_decoded, released, nextTop);
            released = nextTop;
        }
    }
    m_decoded = QImage();
    m_decodedOwnPages = false;
}

void Picture::draw(QPainter& painter, const QRegion& region, const QColor& ground)
{
    finish();
    if (!m_pictureSize.isValid() && m_decoded.isNull())
        decode(reach(region.boundingRect())); // learns the picture's size, if it can be read
    const QRegion needed = region.intersected(QRect(QPoint(0, 0), m_pictureSize));
    if (!needed.isEmpty()) {
        const QRect bounds = needed.boundingRect();
        if (!covers(m_decoded.size(), reach(bounds)) && !needed.subtracted(m_keptRegion).isEmpty())
            decode(m_asked.expandedTo(reach(bounds))); // the whole window, kept whole from now on
        if (covers(m_decoded.size(), reach(bounds))) {
            painter.drawImage(bounds.topLeft(), m_decoded, bounds);
        } else {
            for (const auto& [part, pixels] : m_kept) {
                if (part.intersects(bounds))
                    painter.drawImage(part.topLeft(), pixels);
            }
        }
    }
    for (const QRect& rest : region.subtracted(needed))
        painter.fillRect(rest, ground);
    // The first paint shows what the window will show until its layout changes.
    if (!m_painted) {
        m_painted = true;
        if (!m_decoded.isNull() && !needed.isEmpty())
            keepOnly(needed.intersected(m_decoded.rect()));
    }
}

} // namespace background
