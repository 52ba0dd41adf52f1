#pragma once

#include <QPushButton>

// A push button with a black face that shows a picture and no caption. Its focus mark is a
// frame drawn in a colour that stands out on the black face.
class PictureButton : public QPushButton {
    Q_OBJECT
public:
    explicit PictureButton(const QIcon& picture, QWidget* parent = nullptr);

    // The focus frame's colour: the palette's highlight where it is readable on black, else
    // white.
    QColor focusFrameColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
