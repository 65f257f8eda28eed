// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/icon/IconArt.h"

#include <algorithm>

#include "common/Png.h"

namespace icon {

// Picks the part of a sprite that an icon can show and enlarges it by pixel repetition. PaintIcon
// takes its layout from LayoutFor, which measures the figure with OpaqueBounds and, when the
// figure is too big, measures its top rows again to find the head. Images stay palette indices
// until ToRgba looks up the colours.
Box OpaqueBounds(const kuvodat::IndexedImage& sprite) {
    // The bounds start inside out, so the first opaque pixel sets all four; `right` still at -1
    // means there was none.
    int left = sprite.width, top = sprite.height, right = -1, bottom = -1;
    for (int y = 0; y < sprite.height; ++y)
        for (int x = 0; x < sprite.width; ++x)
            if (sprite.At(x, y) != kuvodat::Transparent) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

IconLayout LayoutFor(const kuvodat::IndexedImage& sprite, int size) {
    const Box figure = OpaqueBounds(sprite);
    const int side = std::max(figure.width, figure.height);
    // Integer division rounds the factor down: a figure 40 pixels high in a 128-pixel icon gets 3
    // and fills 120. The test for side > 0 keeps a blank sprite from dividing by zero.
    if (side > 0 && side <= size) return {figure, size / side};
    // A square of the figure's top rows, centred on what those rows hold: the head.
    const int portrait = std::min(PortraitRows, size);
    // Only the rows are shifted in this copy, so head.left is still a column of the sprite.
    kuvodat::IndexedImage top(sprite.width, portrait);
    for (int y = 0; y < portrait; ++y)
        for (int x = 0; x < sprite.width; ++x) top.Set(x, y, sprite.At(x, figure.top + y));
    const Box head = OpaqueBounds(top);
    // `left` can fall below 0: a head 10 wide at column 2 gives 2 + (10 - 16) / 2 = -1.
    return {{head.left + (head.width - portrait) / 2, figure.top, portrait, portrait},
            size / portrait};
}

kuvodat::IndexedImage PaintIcon(const kuvodat::IndexedImage& sprite, int size) {
    const IconLayout layout = LayoutFor(sprite, size);
    const int k = layout.factor;
    // An odd pixel left over goes to the right and bottom edges.
    const int offsetX = (size - layout.source.width * k) / 2;
    const int offsetY = (size - layout.source.height * k) / 2;
    kuvodat::IndexedImage out(size, size);
    // Dividing by k maps each run of k icon pixels back to one sprite pixel.
    for (int y = 0; y < layout.source.height * k; ++y)
        for (int x = 0; x < layout.source.width * k; ++x)
            out.Set(offsetX + x, offsetY + y,
                    sprite.At(layout.source.left + x / k, layout.source.top + y / k));
    return out;
}

std::vector<std::uint8_t> ToRgba(const kuvodat::IndexedImage& image,
                                 const kuvodat::Palette& palette) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(image.pixels.size() * 4);
    for (const std::uint8_t index : image.pixels) {
        const kuvodat::Rgb6& c = palette[index];
        // A clear pixel gets 0 in all four channels, whatever colour the palette holds at that
        // index.
        const bool clear = index == kuvodat::Transparent;
        rgba.push_back(clear ? 0 : png::Expand6To8(c.r));
        rgba.push_back(clear ? 0 : png::Expand6To8(c.g));
        rgba.push_back(clear ? 0 : png::Expand6To8(c.b));
        rgba.push_back(clear ? 0 : 255);
    }
    return rgba;
}

}  // namespace icon
