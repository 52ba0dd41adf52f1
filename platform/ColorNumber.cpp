/*
 * Turns stored colour numbers into QColors and picks a text colour readable on a background,
 * comparing colours by their sRGB relative luminance.
 */
#include "ColorNumber.h"

#include <algorithm>
#include <cmath>

#include <QPalette>

namespace colornumber {

QColor fromRgbNumber(qint32 number)
{
    const quint32 v = quint32(number);
    // Red sits in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

QColor toQColor(qint32 number, const QPalette& palette)
{
    return isSystemColor(number) ? palette.color(QPalette::Text) : fromRgbNumber(number);
}

namespace {

double linear(int channel)
{
    const double c = channel / 255.0;
    // Undoes the sRGB gamma for one 0–255 channel: 0 gives 0.0 and 255 gives 1.0.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 keeps black from dividing by zero: black on white gives (1 + 0.05) / (0 + 0.05) =
    // 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& wanted, const QColor& background, const QColor& fallback)
{
    if (contrastRatio(wanted, background) >= ReadableContrast)
        return wanted;
    if (contrastRatio(fallback, background) >= ReadableContrast)
        return fallback;
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    // On a tie, black wins.
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

} // namespace colornumber
