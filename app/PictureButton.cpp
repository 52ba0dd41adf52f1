#include "PictureButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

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

void PictureButton::paintEvent(QPaintEvent*)
{
    // The face as the style draws it, without the picture.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    // The picture, as the style places it (in the middle of the contents, shifted when the
    // button is down), but on whole device pixels: at a fractional device pixel ratio the
    // style would stretch a picture drawn for that ratio by a fraction of a pixel.
    const qreal ratio = devicePixelRatioF();
    QImage picture = icon().pixmap(iconSize(), ratio).toImage();
    picture.setDevicePixelRatio(1); // drawn in device pixels below
    QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (option.state & (QStyle::State_On | QStyle::State_Sunken))
        contents.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                           style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    const QPoint centre(contents.x() + contents.width() / 2, contents.y() + contents.height() / 2);
    const QPoint at(qRound(centre.x() * ratio) - picture.width() / 2,
                    qRound(centre.y() * ratio) - picture.height() / 2);
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter.drawImage(at, picture);
    painter.restore();

    if (hasFocus()) {
        // A frame along the button's edge, over the face and the picture's border.
        drawFocusFrame(painter, rect(), focusFrameColor());
    }
}
