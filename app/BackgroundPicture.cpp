#include "BackgroundPicture.h"

#include <cstring>
#include <new>

#include <QImageReader>
#include <QPainter>
#include <QWidget>

namespace background {

namespace {

int roundedUp(int pixels, int step)
{
    return (pixels + step - 1) / step * step;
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

// Whether Qt leaves the area of `widget` out of its parent's paints: it paints all of it.
bool paintsWholly(const QWidget& widget)
{
    if (widget.graphicsEffect())
        return false;
    if (widget.testAttribute(Qt::WA_OpaquePaintEvent) || widget.testAttribute(Qt::WA_PaintOnScreen))
        return true;
    if (!widget.autoFillBackground())
        return false;
    const QBrush& fill = widget.palette().brush(widget.backgroundRole());
    return fill.style() != Qt::NoBrush && fill.isOpaque();
}

// The part of `widget` that its visible controls paint wholly, in its own coordinates.
QRegion coveredByControls(const QWidget& widget)
{
    QRegion covered;
    for (QObject* object : widget.children()) {
        const auto* control = qobject_cast<const QWidget*>(object);
        if (!control || !control->isVisibleTo(&widget) || control->isWindow())
            continue;
        QRegion part =
            paintsWholly(*control) ? QRegion(control->rect()) : coveredByControls(*control);
        if (!control->mask().isEmpty())
            part &= control->mask();
        covered += part.translated(control->pos());
    }
    return covered & widget.rect();
}

QImage imageOver(void* pixels, int width, int height, qsizetype bytesPerLine)
{
    return QImage(static_cast<uchar*>(pixels), width, height, bytesPerLine, QImage::Format_RGB32);
}

// Draws `image`, whose top-left corner stands at `origin`, within `region` only: a rectangle
// at a time, each as the painter's clip. Qt copies an image's pixels straight within a
// rectangular clip, while within any other it draws them as a pattern line by line and hands
// tall areas to worker threads in pieces, which costs more than the copy.
void drawInRectangles(QPainter& painter, const QImage& image, QPoint origin, const QRegion& region)
{
    painter.save();
    for (const QRect& area : region) {
        painter.setClipRect(area);
        painter.drawImage(area.topLeft(), image, area.translated(-origin));
    }
    painter.restore();
}

} // namespace

Decoded decodeTopLeft(const QString& path, QSize area)
{
    return decodeArea(path, QRect(QPoint(0, 0), area), true);
}

Decoded decodeArea(const QString& path, const QRect& area, bool onBulkStorage)
{
    QImageReader reader(path);
    Decoded decoded;
    decoded.pictureSize = reader.size();
    const QRect clip = area.intersected(QRect(QPoint(0, 0), decoded.pictureSize));
    if (!decoded.pictureSize.isValid() || clip.isEmpty())
        return decoded;
    reader.setClipRect(clip);
    // The reader decodes into an image of the size and format it produces, else makes its own.
    const qsizetype bytesPerLine = qsizetype(clip.width()) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(clip.height());
    auto storage = onBulkStorage ? std::make_shared<PixelStorage>() : nullptr;
    QImage image;
    try {
        if (storage) {
            storage->block = bulk::allocate(bytes);
            bulk::trim(storage->block, bytes);
            image = imageOver(storage->block.data, clip.width(), clip.height(), bytesPerLine);
        }
    } catch (const std::bad_alloc&) {
        storage.reset();
    }
    if (!reader.read(&image))
        return decoded;
    if (storage && image.constBits() == storage->block.data)
        decoded.storage = std::move(storage);
    decoded.image = std::move(image);
    return decoded;
}

bool inBandOrder(const QRect* first, const QRect* last)
{
    for (const QRect* rect = first; rect != last; ++rect) {
        if (rect->isEmpty())
            return false;
        if (rect == first)
            continue;
        const QRect& before = rect[-1];
        const bool sameBand = rect->top() == before.top();
        if (sameBand ? rect->bottom() != before.bottom() || rect->left() <= before.right()
                     : rect->top() <= before.bottom())
            return false;
    }
    return true;
}

QRegion uncoveredArea(const QWidget& window)
{
    return QRegion(window.rect()) - coveredByControls(window);
}

Picture::Picture(QString path) : m_path(std::move(path)) {}

Picture::~Picture()
{
    finish();
}

void Picture::take(Decoded decoded)
{
    m_pictureSize = decoded.pictureSize;
    if (decoded.image.isNull())
        return;
    m_kept.clear();
    m_keptRegion = QRegion();
    m_decoded = std::move(decoded.image);
    m_storage = std::move(decoded.storage);
    // The window grew between being shown and its first paint: that paint chooses the parts.
    if (m_mendable) {
        m_mendable = false;
        m_partsChosen = false;
    }
}

void Picture::finish()
{
    if (m_pending.valid())
        take(m_pending.get());
}

void Picture::decode(QSize size)
{
    finish();
    const QSize wanted = m_decoded.size().expandedTo(size);
    if (m_pictureSize.isValid() && covers(m_decoded.size(), wanted.boundedTo(m_pictureSize)))
        return; // the window reaches past the picture, all of which is decoded
    take(decodeTopLeft(m_path, wanted));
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
    m_keptRegion = shown;
    m_kept.clear();
    if (!m_storage) {
        for (const QRect& part : shown)
            m_kept.emplace_back(part, m_decoded.copy(part));
        m_decoded = QImage();
        return;
    }
    // The parts are packed into the front of the storage, band by band from the top (a
    // region's rectangles come in bands of equal top and bottom, left to right), each band row
    // by row with the parts of the row side by side. What is written never passes what is
    // still to be read: up to any row, the parts hold at most as many pixels as the rows above.
    // Qt keeps that order but does not document it, so debug builds check it.
    Q_ASSERT_X(inBandOrder(shown.cbegin(), shown.cend()), "background::Picture::keepOnly",
               "the region's rectangles are not in bands");
    auto* const pixels = static_cast<QRgb*>(m_storage->block.data);
    const std::size_t width = std::size_t(m_decoded.width());
    std::size_t packed = 0;
    struct Place {
        QRect part;
        std::size_t offset; // in pixels
        std::size_t stride; // pixels per row
    };
    std::vector<Place> places;
    for (auto band = shown.cbegin(); band != shown.cend();) {
        auto bandEnd = band;
        std::size_t bandWidth = 0;
        while (bandEnd != shown.cend() && bandEnd->top() == band->top())
            bandWidth += std::size_t((bandEnd++)->width());
        std::size_t at = packed;
        for (int y = band->top(); y <= band->bottom(); ++y) {
            for (auto part = band; part != bandEnd; ++part) {
                std::memmove(pixels + at,
                             pixels + std::size_t(y) * width + std::size_t(part->left()),
                             std::size_t(part->width()) * sizeof(QRgb));
                at += std::size_t(part->width());
            }
        }
        std::size_t offset = packed;
        for (auto part = band; part != bandEnd; ++part) {
            places.push_back({*part, offset, bandWidth});
            offset += std::size_t(part->width());
        }
        packed = at;
        band = bandEnd;
    }
    m_decoded = QImage();
    bulk::trim(m_storage->block, packed * sizeof(QRgb));
    auto* const base = static_cast<QRgb*>(m_storage->block.data); // (moved, when reallocated)
    for (const Place& place : places)
        m_kept.emplace_back(place.part,
                            imageOver(base + place.offset, place.part.width(), place.part.height(),
                                      qsizetype(place.stride * sizeof(QRgb))));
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
            mend(needed.subtracted(m_keptRegion), bounds);
        if (covers(m_decoded.size(), reach(bounds))) {
            drawInRectangles(painter, m_decoded, QPoint(0, 0), needed);
        } else {
            for (const auto& [part, kept] : m_kept)
                drawInRectangles(painter, kept, part.topLeft(), needed.intersected(part));
            // Pixels that could not be decoded show the ground, as beyond the picture.
            for (const QRect& missing : needed.subtracted(m_keptRegion))
                painter.fillRect(missing, ground);
        }
    }
    for (const QRect& rest : region.subtracted(needed))
        painter.fillRect(rest, ground);
    m_mendable = false;
    // The first paint shows what the window will show until its layout changes.
    if (!m_partsChosen) {
        m_partsChosen = true;
        if (!m_decoded.isNull() && !needed.isEmpty())
            keepOnly(needed.intersected(m_decoded.rect()));
    }
}

void Picture::keepBeforeFirstPaint(const QRegion& shown)
{
    finish();
    if (m_partsChosen || m_decoded.isNull())
        return;
    m_partsChosen = true;
    m_mendable = true;
    keepOnly(shown.intersected(m_decoded.rect()));
}

void Picture::mend(const QRegion& missing, const QRect& bounds)
{
    if (!m_mendable) {
        decode(m_asked.expandedTo(reach(bounds))); // the whole window, kept whole from now on
        return;
    }
    // A control moved a little after the window was shown (a scroll bar appeared, say): the
    // first paint needs a few more pixels, decoded alone.
    Decoded part = decodeArea(m_path, missing.boundingRect(), false);
    if (part.image.isNull())
        return;
    const QRect area = missing.boundingRect().intersected(QRect(QPoint(0, 0), m_pictureSize));
    m_kept.emplace_back(area, std::move(part.image));
    m_keptRegion += area;
}

qsizetype Picture::heldPixels() const
{
    if (!m_decoded.isNull())
        return qsizetype(m_decoded.width()) * m_decoded.height();
    qsizetype pixels = 0;
    for (const auto& [part, kept] : m_kept)
        pixels += qsizetype(part.width()) * part.height();
    return pixels;
}

} // namespace background
