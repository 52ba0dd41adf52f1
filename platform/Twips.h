#pragma once

#include <cmath>

// Positions, sizes and column widths are kept in twips: 1440 to the inch, 15 to the
// device-independent pixel. Qt's high-DPI scaling maps those pixels to the screen.
namespace twips {

constexpr int PerPixel = 15;

inline int toPixels(double twips)
{
    return static_cast<int>(std::lround(twips / PerPixel));
}

constexpr double fromPixels(int pixels)
{
    return double(pixels) * PerPixel;
}

} // namespace twips
