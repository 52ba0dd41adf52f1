#pragma once

#include <optional>

#include <QImage>
#include <QRect>
#include <QScrollBar>
#include <QStyle>

// A scroll bar that keeps a picture of what it last drew, and draws that picture again while
// nothing it shows has changed.
//
// A scroll area repaints both of its scroll bars whenever it lays out its children, which every
// change of a range makes it do. The table's rows are hidden and shown in thousands while the
// sliders keep their places to the pixel (a filter switched, a minute of the on-air marking),
// and the style's tall and long strokes then cost more than the table's own change.
//
// The picture is kept with what it shows: the bar's size, state, palette, style and pixel
// ratio, the slider's and the buttons' places, and whether the slider stood at either end. A
// paint that finds any of that changed draws through the style again. So does every paint
// under the pointer (hover and presses are known to the scroll bar alone) and every paint with
// a style that animates its scroll bars.
class CachingScrollBar : public QScrollBar {
public:
    explicit CachingScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Shown {
        QRect rect;
        QStyle::State state;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        qreal pixelRatio = 1;
        QRect slider;
        QRect subLine;
        QRect addLine;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Shown& other) const;
    };
    Shown shown() const;
    void drawPicture();

    std::optional<Shown> m_pictured;
    QImage m_picture;
};
