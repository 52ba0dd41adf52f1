#pragma once

#include <optional>

namespace layout {

// The controls that follow the window's width, in the order in which their widths are set.
enum class Stretch { ListView1, RichTextBox1, Shape1, Lblanweisung, Shape2, Lblsuchtut, Count };

constexpr int StretchCount = int(Stretch::Count);

// What `control` keeps free of the window's outer width, in twips: its new width is the
// window's width less this. The left edges are fixed, so each control ends a fixed distance
// before the window's right edge.
float widthMargin(Stretch control);

// The new width in twips of `control` for a window `windowWidth` twips wide, frame
// included, computed in single precision; nothing when it would be negative, and the control
// then keeps the width it has.
std::optional<float> stretchedWidth(Stretch control, float windowWidth);

} // namespace layout
