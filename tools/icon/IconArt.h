// SPDX-License-Identifier: GPL-2.0-or-later
// The application icons: one of the party's walking frames, enlarged by whole factors only, so
// every icon pixel is a pixel of the game's own sprite.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/kuvodat/Image.h"
#include "tools/kuvodat/Palette.h"

namespace icon {

// The party leader, first step, facing the viewer (down-left).
inline constexpr int IconFrame = 0;

// Below this size the whole figure would need a fraction of a pixel, so the icon shows the head
// alone: the top PortraitRows rows of the figure, as a square centred on the head.
inline constexpr int PortraitRows = 16;

struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The smallest box that holds every pixel that is not transparent; empty for a blank sprite.
Box OpaqueBounds(const kuvodat::IndexedImage& sprite);

// How an icon of `size` pixels is made: the part of the sprite it shows and the factor by which
// each of its pixels is repeated in both directions. The part, so enlarged, fits the icon.
struct IconLayout {
    Box source;
    int factor = 1;
};
IconLayout LayoutFor(const kuvodat::IndexedImage& sprite, int size);

// The icon as palette indices: the enlarged part centred on a transparent square. Parts of the
// source box outside the sprite read as transparent.
kuvodat::IndexedImage PaintIcon(const kuvodat::IndexedImage& sprite, int size);

// 8-bit RGBA of an indexed picture, fully transparent where the index is transparent.
std::vector<std::uint8_t> ToRgba(const kuvodat::IndexedImage& image,
                                 const kuvodat::Palette& palette);

}  // namespace icon
