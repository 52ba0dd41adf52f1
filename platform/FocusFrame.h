#pragma once

#include <QColor>
#include <QRect>

class QPainter;

// How wide the focus mark of our own controls is, in logical pixels.
constexpr int FocusFrameWidth = 2;

// How many device pixels wide the focus mark is drawn at a device pixel ratio: the logical
// width at that ratio, rounded, the same on every edge.
int focusFrameDeviceWidth(qreal devicePixelRatio);

// Draws the focus mark that our own controls share: a frame along the inside of `rect`, in
// `color`, focusFrameDeviceWidth() device pixels wide on every edge.
void drawFocusFrame(QPainter& painter, const QRect& rect, const QColor& color);
