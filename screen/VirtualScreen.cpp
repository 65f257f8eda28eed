// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/VirtualScreen.h"

#include <algorithm>
#include <cstring>

#include "platform/HeapBudget.h"

#include "screen/Blit.h"

std::array<Band, BandCount> VirtualScreen{};

namespace {
constexpr std::uint16_t Width = ScreenWidth;
constexpr std::uint16_t Height = ScreenHeight;

std::uint8_t* RowStart(unsigned band, unsigned row) {
    return VirtualScreen[band] + static_cast<std::size_t>(row) * Width;
}

// The columns x1..x2 of a row that lie on the screen, or false when none do. Columns are not a
// caller's promise here: a column past 639 would otherwise spill into the next row or band.
bool ClipColumns(unsigned& x1, unsigned& x2) {
    if (x1 > x2 || x1 >= Width) return false;
    x2 = std::min(x2, static_cast<unsigned>(Width - 1));
    return true;
}
}  // namespace

bool AllocateVirtualScreen() {
    for (Band& band : VirtualScreen) {
        band = static_cast<std::uint8_t*>(platform::TryTakeHeap(BandSize));
        if (band == nullptr) return false;
    }
    return true;
}

void FreeVirtualScreen() {
    for (Band& band : VirtualScreen) {
        platform::GiveHeap(band, BandSize);
        band = nullptr;
    }
}

std::uint16_t SpriteWidth(Sprite sprite) {
    return sprite.size() < 4 ? 0 : static_cast<std::uint16_t>(sprite[0] | (sprite[1] << 8));
}

std::uint16_t SpriteHeight(Sprite sprite) {
    return sprite.size() < 4 ? 0 : static_cast<std::uint16_t>(sprite[2] | (sprite[3] << 8));
}

void ClearScreen(std::uint8_t colour) {
    for (Band band : VirtualScreen) std::memset(band, colour, BandSize);
}

void PutPixel(std::uint16_t x, std::uint16_t y, std::uint8_t colour) {
    if (y >= Height || x >= Width) return;
    RowStart(y / BandRows, y % BandRows)[x] = colour;
}

void DrawHorizontalSpan(std::uint16_t x1, std::uint16_t x2, std::uint16_t y, std::uint8_t colour) {
    if (x1 > x2 || y >= Height) return;
    unsigned left = x1, right = x2;
    if (!ClipColumns(left, right)) return;
    std::memset(RowStart(y / BandRows, y % BandRows) + left, colour, right - left + 1);
}

void DrawVerticalSpan(std::uint16_t x, std::uint16_t y1, std::uint16_t y2, std::uint8_t colour) {
    if (y1 > y2 || y1 >= Height || x >= Width) return;
    // Rows past the bottom are cut; the count is never more than the rows left on the screen.
    const unsigned last = std::min<unsigned>(y2, Height - 1);
    for (unsigned y = y1; y <= last; ++y) RowStart(y / BandRows, y % BandRows)[x] = colour;
}

void FillRect(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height,
              std::uint8_t colour) {
    if (y >= Height || width == 0 || height == 0) return;
    unsigned left = x, right = static_cast<unsigned>(x) + width - 1;
    if (!ClipColumns(left, right)) return;
    const unsigned last = std::min<unsigned>(static_cast<unsigned>(y) + height - 1, Height - 1);
    for (unsigned row = y; row <= last; ++row) {
        std::memset(RowStart(row / BandRows, row % BandRows) + left, colour, right - left + 1);
    }
}

void DrawSprite(std::uint16_t x, std::uint16_t y, Sprite sprite) {
    if (y >= Height) return;  // a sprite above the top is skipped whole, not cut
    const unsigned w = SpriteWidth(sprite);
    unsigned h = SpriteHeight(sprite);
    if (w == 0 || h == 0) return;
    // Never read past the record, whatever its width and height claim.
    h = std::min<unsigned>(h, static_cast<unsigned>((sprite.size() - 4) / w));
    h = std::min<unsigned>(h, Height - y);
    // The visible columns of every row, found once: x may lie right of the screen or wrap
    // around as a negative 16-bit value.
    unsigned first = 0, count = w;
    if (x >= Width) {
        const unsigned skip = 65536u - x;  // columns left of the screen, if x was negative
        if (skip >= w || x < 32768u) return;
        first = skip;
        count = w - skip;
    }
    const unsigned left = (x >= Width) ? 0u : x;
    count = std::min(count, Width - left);

    BlitSprite({.source = sprite.data() + 4 + first,
                .stride = w,
                .count = count,
                .rows = h,
                .band = static_cast<unsigned>(y) / BandRows,
                .row = static_cast<unsigned>(y) % BandRows,
                .left = left});
}

std::uint8_t ScreenPixel(int x, int y) {
    if (x < 0 || x >= Width || y < 0 || y >= Height) return 0;
    return RowStart(static_cast<unsigned>(y) / BandRows, static_cast<unsigned>(y) % BandRows)[x];
}
