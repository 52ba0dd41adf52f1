#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// How wide the focus mark of our own controls is, in pixels.
constexpr int FocusFrameWidth = 2;

// Draws the focus mark that our own controls share: a frame FocusFrameWidth pixels wide along
// the inside of `rect`, in `color`.
void drawFocusFrame(QPainter& painter, const QRect& rect, const QColor& color);
