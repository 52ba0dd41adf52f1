/*
 * Paints a widget as a rectangle filled with its colour with a black outline drawn inside its
 * edges, covering every pixel it owns.
 */
#include "Shape.h"

#include <QPainter>

Shape::Shape(const QColor& fill, QWidget* parent) : QWidget(parent), m_fill(fill)
{
    setFocusPolicy(Qt::NoFocus);
    // paintEvent fills the whole rectangle, so Qt can skip erasing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    QPen pen(Qt::black, OutlineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The outline lies inside the rectangle.
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}
