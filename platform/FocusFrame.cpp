#include "FocusFrame.h"

#include <cmath>

#include <QPaintDevice>
#include <QPainter>

int focusFrameDeviceWidth(qreal devicePixelRatio)
{
    return std::max(1, int(std::lround(FocusFrameWidth * devicePixelRatio)));
}

void drawFocusFrame(QPainter& painter, const QRect& rect, const QColor& color)
{
    // Drawn in device pixels: at a fractional scale factor a frame of whole logical pixels
    // would be one device pixel wider on some edges than on others.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const int width = focusFrameDeviceWidth(ratio);
    const QRectF outer = painter.worldTransform().mapRect(QRectF(rect));
    const auto device = [ratio](qreal logical) { return int(std::lround(logical * ratio)); };
    const QRect r(QPoint(device(outer.left()), device(outer.top())),
                  QPoint(device(outer.right()) - 1, device(outer.bottom()) - 1));
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter.fillRect(QRect(r.left(), r.top(), r.width(), width), color);
    painter.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), color);
    painter.fillRect(QRect(r.left(), r.top(), width, r.height()), color);
    painter.fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()), color);
    painter.restore();
}
