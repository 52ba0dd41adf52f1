#include "PictureButton.h"

#include <QPainter>

#include "app/Pictures.h"
#include "platform/ColorNumber.h"
#include "platform/FocusFrame.h"

PictureButton::PictureButton(const QIcon& picture, QWidget* parent) : QPushButton(parent)
{
    setIcon(picture);
    setIconSize(pictures::ArrowSize);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Button, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
}

QColor PictureButton::focusFrameColor() const
{
    return colornumber::readableOn(palette().color(QPalette::Highlight), Qt::black, Qt::white);
}

void PictureButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    // A frame along the button's edge, over the face and the picture's border.
    QPainter painter(this);
    drawFocusFrame(painter, rect(), focusFrameColor());
}
