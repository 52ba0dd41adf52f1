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
class QWidget;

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
// Decodes `area` of the picture (the part of it within the picture), on bulk storage or in an
// image of its own; `image` is null and `storage` empty where nothing could be decoded.
Decoded decodeArea(const QString& path, const QRect& area, bool onBulkStorage);

// Whether the rectangles [first, last) come in the order that packing the kept parts relies
// on, the order in which a QRegion lists its rectangles: in bands from the top down, each band
// a run of rectangles of equal top and bottom from left to right, without overlaps.
bool inBandOrder(const QRect* first, const QRect* last);

// What `window` paints of its own background: its area less that of the controls that paint
// all of theirs (or whose own controls do), worked out as Qt does for the window's paints.
QRegion uncoveredArea(const QWidget& window);

// The part of the picture that the window shows, decoded as the window needs it.
//
// Most of the window is covered by controls that paint themselves wholly (the table, the
// notes pane, the boxes and bars), and Qt never asks the window to paint beneath them. So as the
// window is shown (or else once it has been painted), only the parts of the picture that it
// shows are kept, packed into the front of the decoded pixels' storage, and the rest is given
// back: the window holds a fraction of its area in pixels, and its first frame does not hold the
// whole decoded area beside the window's own backing store. Should a later paint need more (the
// window changed its size, or a control moved), the area is decoded again and then kept whole.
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

    // Keeps only the parts of `shown` before the first paint, when nothing was kept yet; the
    // first paint then keeps nothing more. Waits for a decoding under way.
    void keepBeforeFirstPaint(const QRegion& shown);

    // How many pixels of the picture are held now, decoded or kept.
    qsizetype heldPixels() const;

private:
    void finish();
    void take(Decoded decoded);
    // Decodes at least the top-left area of `size` (bounded by the picture) at once.
    void decode(QSize size);
    // Keeps the pixels of `shown` only and lets the rest of the decoded area go.
    void keepOnly(const QRegion& shown);
    // Decodes what a paint needs beyond the decoded or kept pixels (`missing`, within `bounds`):
    // the pixels alone for the first paint after keepBeforeFirstPaint, else the whole window.
    void mend(const QRegion& missing, const QRect& bounds);

    QString m_path;
    QSize m_asked; // the largest client area asked for so far
    std::future<Decoded> m_pending;
    QSize m_pictureSize;
    QImage m_decoded;                        // the decoded top-left area, while it is held whole
    std::shared_ptr<PixelStorage> m_storage; // the pixels of m_decoded or of m_kept
    std::vector<std::pair<QRect, QImage>> m_kept; // else the parts kept of it
    QRegion m_keptRegion;
    bool m_partsChosen = false; // the shown parts were kept, before or at the first paint
    bool m_mendable = false;    // kept before the first paint, which has not yet come
};

} // namespace background
