#include "CachingScrollBar.h"

#include <tuple>

#include <QPainter>
#include <QStyleOptionSlider>

CachingScrollBar::CachingScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
}

bool CachingScrollBar::Shown::operator==(const Shown& other) const
{
    const auto fields = [](const Shown& s) {
        return std::tie(s.rect, s.state, s.direction, s.palette, s.style, s.pixelRatio, s.slider,
                        s.subLine, s.addLine, s.atMinimum, s.atMaximum);
    };
    return fields(*this) == fields(other);
}

CachingScrollBar::Shown CachingScrollBar::shown() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const auto place = [&](QStyle::SubControl part) {
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this);
    };
    return {option.rect,
            option.state,
            option.direction,
            palette().cacheKey(),
            style(),
            devicePixelRatio(),
            place(QStyle::SC_ScrollBarSlider),
            place(QStyle::SC_ScrollBarSubLine),
            place(QStyle::SC_ScrollBarAddLine),
            option.sliderPosition <= option.minimum,
            option.sliderPosition >= option.maximum};
}

void CachingScrollBar::drawPicture()
{
    // What the scroll bar draws with the pointer elsewhere: every part, none hovered or pressed.
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    const qreal ratio = devicePixelRatio();
    m_picture = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(Qt::transparent);
    QPainter painter(&m_picture);
    // Clipped to the whole picture, which changes no pixel: Qt's raster engine then sets the
    // pixels of a thin line directly, where without a clip it gathers them in batches that it
    // hands to worker threads, several times for each long line along the bar.
    painter.setClipRect(rect());
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
}

void CachingScrollBar::paintEvent(QPaintEvent* event)
{
    const bool animated = style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this);
    if (animated || underMouse() || isSliderDown()) {
        m_picture = QImage();
        m_pictured.reset();
        QScrollBar::paintEvent(event);
        return;
    }
    const Shown now = shown();
    if (!m_pictured || !(*m_pictured == now)) {
        drawPicture();
        m_pictured = now;
    }
    QPainter(this).drawImage(0, 0, m_picture);
}
