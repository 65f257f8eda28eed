// SPDX-License-Identifier: GPL-2.0-or-later
// The quarter view: the 9 x 11 cells around the view character, stacked tiles and the
// characters on them, drawn back to front, then the overlay texts, then shown.
#pragma once

#include <cstdint>

constexpr std::int16_t ViewHalfWidth = 4;  // cells along x each side of the view character
constexpr std::int16_t ViewHalfDepth = 5;  // cells along y each side
constexpr std::int16_t LevelRise = 13;     // rows one level of height raises a sprite
constexpr std::int16_t OccupantRise = 45;  // rows a character stands above its cell's top

struct CellPosition {
    std::int16_t x = 0;        // left column of every sprite of the cell
    std::int16_t groundY = 0;  // top row of the ground tile
};
// Where the cell with offsets (n, i) from the view character lands on the screen.
constexpr CellPosition ProjectCell(std::int16_t n, std::int16_t i) {
    return {static_cast<std::int16_t>(29 * i + 31 * n + 290),
            static_cast<std::int16_t>(13 * i - 14 * n + 184)};
}

void RenderView();
