#pragma once

#include <future>
#include <memory>
#include <utility>
#include <vector>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

#include "platform/BulkStorage.h"

class QPainter;

// The window's background picture is drawn at its own size from the top-left corner, so a
// window shows only its top-left part: only that part is decoded, and more of it when the
// window grows. (The whole picture, 1920 x 1920, would be 14.7 MB of pixels at every start.)
namespace background {

// The picture, compiled in.
inline const QString PicturePath = QStringLiteral(":/assets/earth.jpg");

// How much further than the window a growing window decodes, rounded up to this many pixels,
// so that dragging the window's edge does not decode the picture anew at every step.
constexpr int GrowthStep = 128;

// Pixels on bulk storage (see platform/BulkStorage.h): the first writes to a few megabytes of
// fresh small pages cost more than decoding into them. Images over it do not own it.
struct PixelStorage {
    bulk::Block block;
    PixelStorage() = default;
    PixelStorage(const PixelStorage&) = delete;
    PixelStorage& operator=(const PixelStorage&) = delete;
    ~PixelStorage() { bulk::release(block); }
};

// The top-left part of the picture at `path`, from its first row and column on.
struct Decoded {
    QImage image;      // null when nothing is decoded (or the picture cannot be read)
    QSize pictureSize; // the whole picture's size; invalid when it cannot be read
    // Where the image's pixels lie, one row after the other; null when the image owns them.
    std::shared_ptr<PixelStorage> storage;
};

// Decodes the top-left `area` of the picture at `path`, at most the whole picture.
Decoded decodeTopLeft(const QString& path, QSize area);

// Whether the rectangles [first, last) come in the order that packing the kept parts relies
// on, the order in which a QRegion lists its rectangles: in bands from the top down, each band
// a run of rectangles of equal top and bottom from left to right, without overlaps.
bool inBandOrder(const QRect* first, const QRect* last);

// The part of the picture that the window shows, decoded as the window needs it.
//
// Most of the window is covered by controls that paint themselves wholly (the table, the
// notes pane, the boxes and bars), and Qt never asks the window to paint beneath them. So once
// the window has been painted, only the parts of the picture that this first paint showed are
// kept, packed into the front of the decoded pixels' storage, and the rest is given back: the
// window holds a fraction of its area in pixels. Should a later paint need more (the window
// changed its size, or a control moved), the area is decoded again and then kept whole.
class Picture {
public:
    explicit Picture(QString path);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Makes what a client area of `shown` shows of the picture decoded. The first call starts
    // decoding exactly that area in a worker thread and returns at once, so that the decoding
    // runs while the window builds its controls; a later call that needs more waits for it and
    // decodes the larger area (rounded up to GrowthStep) at once. The decoded area never
    // exceeds the picture.
    void cover(QSize shown);

    // Draws the picture at its own size from the top-left corner over `region`, on `ground`
    // where it ends (or everywhere when it cannot be read). Waits for a decoding under way, and
    // decodes what `region` needs when that is neither decoded nor kept.
    void draw(QPainter& painter, const QRegion& region, const QColor& ground);

private:
    void finish();
    void take(Decoded decoded);
    // Decodes at least the top-left area of `size` (bounded by the picture) at once.
    void decode(QSize size);
    // Keeps the pixels of `shown` only and lets the rest of the decoded area go.
    void keepOnly(const QRegion& shown);

    QString m_path;
    QSize m_asked; // the largest client area asked for so far
    std::future<Decoded> m_pending;
    QSize m_pictureSize;
    QImage m_decoded;                        // the decoded top-left area, while it is held whole
    std::shared_ptr<PixelStorage> m_storage; // the pixels of m_decoded or of m_kept
    std::vector<std::pair<QRect, QImage>> m_kept; // else the parts kept of it
    QRegion m_keptRegion;
    bool m_painted = false;
};

} // namespace background
