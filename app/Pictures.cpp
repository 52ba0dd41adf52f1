#include "Pictures.h"

#include <cmath>

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

// Written by tools/draw_assets.
#include "arrow_down.xpm"
#include "arrow_up.xpm"
#include "binoculars_16.xpm"
#include "binoculars_32.xpm"

namespace pictures {

namespace {

QIcon iconOf(std::initializer_list<const char* const*> xpms)
{
    QIcon icon;
    for (const char* const* xpm : xpms)
        icon.addPixmap(QPixmap::fromImage(QImage(xpm)));
    return icon;
}

// The arrows for any device pixel ratio: at 1 the compiled-in pictures, at any other ratio
// the same triangle drawn anew at that many device pixels, so that the buttons' pictures stay
// sharp at every scale factor instead of being scaled up from 32 x 30 pixels.
class ArrowIconEngine : public QIconEngine {
public:
    explicit ArrowIconEngine(Arrow arrow) : m_arrow(arrow) {}

    QIconEngine* clone() const override { return new ArrowIconEngine(m_arrow); }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return ArrowSize.scaled(size.boundedTo(ArrowSize), Qt::KeepAspectRatio);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {ArrowSize}; }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is in device pixels: the logical size times the ratio.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal) override
    {
        const qreal ratio = std::min(qreal(size.width()) / ArrowSize.width(),
                                     qreal(size.height()) / ArrowSize.height());
        return QPixmap::fromImage(arrowImage(m_arrow, ratio));
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap pixmap = scaledPixmap(rect.size() * ratio, mode, state, ratio);
        pixmap.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), pixmap);
    }

private:
    Arrow m_arrow;
};

} // namespace

QIcon programIcon()
{
    return iconOf({binoculars_32, binoculars_16});
}

QImage arrowImage(Arrow arrow, qreal ratio)
{
    if (std::abs(ratio - 1.0) < 1e-9)
        return QImage(arrow == Arrow::Up ? arrow_up : arrow_down);
    return drawnArrow(arrow, ratio);
}

QImage drawnArrow(Arrow arrow, qreal ratio)
{
    // As tools/draw_assets draws the compiled-in pictures: an isosceles triangle, 20 wide and
    // 14 high, centred on a light grey ground, antialiased.
    const int width = std::max(1, int(std::lround(ArrowSize.width() * ratio)));
    const int height = std::max(1, int(std::lround(ArrowSize.height() * ratio)));
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.scale(ratio, ratio);
    const double cx = ArrowSize.width() / 2.0, cy = ArrowSize.height() / 2.0;
    const double halfW = 10.0, halfH = 7.0;
    QPainterPath triangle;
    if (arrow == Arrow::Up) {
        triangle.moveTo(cx, cy - halfH);
        triangle.lineTo(cx + halfW, cy + halfH);
        triangle.lineTo(cx - halfW, cy + halfH);
    } else {
        triangle.moveTo(cx - halfW, cy - halfH);
        triangle.lineTo(cx + halfW, cy - halfH);
        triangle.lineTo(cx, cy + halfH);
    }
    triangle.closeSubpath();
    painter.drawPath(triangle);
    return image;
}

QIcon arrowUp()
{
    return QIcon(new ArrowIconEngine(Arrow::Up));
}

QIcon arrowDown()
{
    return QIcon(new ArrowIconEngine(Arrow::Down));
}

} // namespace pictures
