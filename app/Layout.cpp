/*
 * Gives each stretching control its width: the window's outer width less a fixed margin in twips.
 */
#include "Layout.h"

namespace layout {

float widthMargin(Stretch control)
{
    switch (control) {
    case Stretch::ListView1:
    case Stretch::RichTextBox1:
    case Stretch::Shape1:
        return 1500.0f;
    case Stretch::Lblanweisung:
        return 1750.0f;
    case Stretch::Shape2:
        return 5460.0f;
    case Stretch::Lblsuchtut:
        return 5700.0f;
    case Stretch::Count:
        break;
    }
    return 0.0f;
}

std::optional<float> stretchedWidth(Stretch control, float windowWidth)
{
    const float width = windowWidth - widthMargin(control);
    // Written negated so that a NaN width, like a negative one, gives nothing.
    if (!(width >= 0.0f))
        return std::nullopt;
    return width;
}

} // namespace layout
