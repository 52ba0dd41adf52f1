#pragma once

#include <QColor>
#include <QWidget>

// A filled rectangle with an outline, drawn over the window's background.
class Shape : public QWidget {
    Q_OBJECT
public:
    explicit Shape(const QColor& fill, QWidget* parent = nullptr);

    QColor fillColor() const { return m_fill; }
    // The outline is two pixels wide, in the default outline colour (black).
    static constexpr int OutlineWidth = 2;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
};
