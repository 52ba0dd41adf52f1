#include "FocusFrame.h"

#include <QPainter>

void drawFocusFrame(QPainter& painter, const QRect& rect, const QColor& color)
{
    constexpr int width = FocusFrameWidth;
    const QRect& r = rect;
    painter.fillRect(QRect(r.left(), r.top(), r.width(), width), color);
    painter.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), color);
    painter.fillRect(QRect(r.left(), r.top(), width, r.height()), color);
    painter.fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()), color);
}
