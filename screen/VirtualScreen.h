// SPDX-License-Identifier: GPL-2.0-or-later
// The off-screen picture: 640 x 384 palette indices in six bands of 64 rows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 384;
constexpr int BandRows = 64;
constexpr int BandCount = 6;
constexpr std::size_t BandSize = static_cast<std::size_t>(BandRows) * ScreenWidth;  // 40960

using Band = std::uint8_t*;
// The six bands, band 0 first; null until allocated at start-up.
extern std::array<Band, BandCount> VirtualScreen;

// Allocates the six bands, band 0 first; false when an allocation fails (the bands that were
// allocated stay allocated and are released by FreeVirtualScreen).
bool AllocateVirtualScreen();
void FreeVirtualScreen();

// A sprite record as it is kept in memory: width and height (16-bit little-endian), then
// width x height pixel bytes, 255 transparent. The span covers the whole record block, so the
// blit can keep inside it whatever the width and height say.
using Sprite = std::span<const std::uint8_t>;
constexpr std::uint8_t TransparentColour = 255;
std::uint16_t SpriteWidth(Sprite sprite);
std::uint16_t SpriteHeight(Sprite sprite);

// Coordinates and counts are 16-bit; every row test compares unsigned, so a negative row reads
// as 384 or more and draws nothing. Columns outside 0..639 are clipped: nothing is ever written
// outside the bands.
void ClearScreen(std::uint8_t colour);
void PutPixel(std::uint16_t x, std::uint16_t y, std::uint8_t colour);
void DrawHorizontalSpan(std::uint16_t x1, std::uint16_t x2, std::uint16_t y, std::uint8_t colour);
void DrawVerticalSpan(std::uint16_t x, std::uint16_t y1, std::uint16_t y2, std::uint8_t colour);
void FillRect(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height,
              std::uint8_t colour);
void DrawSprite(std::uint16_t x, std::uint16_t y, Sprite sprite);

// Pixel (x, y) of the picture, for tests and tools; 0 outside.
std::uint8_t ScreenPixel(int x, int y);
