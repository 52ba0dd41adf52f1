#pragma once

#include <future>

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

class QPainter;
class QRect;

// The window's background picture is drawn at its own size from the top-left corner, so a
// window shows only its top-left part: only that part is decoded, and more of it when the
// window grows. (The whole picture, 1920 x 1920, would be 14.7 MB of pixels at every start.)
namespace background {

// The picture, compiled in.
inline const QString PicturePath = QStringLiteral(":/assets/earth.jpg");

// How much further than the window a growing window decodes, rounded up to this many pixels,
// so that dragging the window's edge does not decode the picture anew at every step.
constexpr int GrowthStep = 128;

// The top-left part of the picture at `path`, from its first row and column on.
struct Decoded {
    QImage image;      // null when nothing is decoded (or the picture cannot be read)
    QSize pictureSize; // the whole picture's size; invalid when it cannot be read
};

// Decodes the top-left `area` of the picture at `path`, at most the whole picture.
Decoded decodeTopLeft(const QString& path, QSize area);

// The part of the picture that the window shows, decoded as the window needs it.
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
    // shrinks and never exceeds the picture.
    void cover(QSize shown);

    // Draws the picture at its own size from the top-left corner over `area`, on `ground`
    // where it ends (or everywhere when it cannot be read). Waits for a decoding under way.
    void draw(QPainter& painter, const QRect& area, const QColor& ground);

    // What is decoded so far (waits for a decoding under way).
    const QImage& image();

private:
    void finish();

    QString m_path;
    QSize m_asked; // the largest client area asked for so far
    std::future<Decoded> m_pending;
    Decoded m_decoded;
};

} // namespace background
