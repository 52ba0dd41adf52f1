#pragma once

#include <QColor>
#include <QtGlobal>

class QPalette;

// Colour numbers as the schedule and the notes store them: 0x00BBGGRR, or a system colour
// with the high bit set (0x80000000 + the system colour's index).
namespace colornumber {

// The system's window-text colour.
constexpr qint32 WindowText = qint32(0x80000008u);

constexpr bool isSystemColor(qint32 number)
{
    return (quint32(number) & 0x80000000u) != 0;
}

// The colour an RGB number (not a system colour) stands for.
QColor fromRgbNumber(qint32 number);
// The colour a number stands for. System colours are taken from `palette`: window text is
// the palette's text colour, any other system colour the same (the only one we store).
QColor toQColor(qint32 number, const QPalette& palette);

// The contrast ratio of two colours by their relative luminance, from 1 (the same) to 21
// (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// The least contrast that text needs against its background to stay readable.
constexpr double ReadableContrast = 4.5;

// `wanted` where it is readable on `background`; otherwise `fallback` when that is, and
// otherwise black or white, whichever contrasts more.
QColor readableOn(const QColor& wanted, const QColor& background, const QColor& fallback);

} // namespace colornumber
