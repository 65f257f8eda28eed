// SPDX-License-Identifier: GPL-2.0-or-later
// The party's walking frames: three characters, three steps, four facings.
#pragma once

#include "tools/kuvodat/Image.h"

namespace kuvodat {

constexpr int CharacterWidth = 61;
constexpr int CharacterHeight = 61;
constexpr int CharacterFrameCount = 36;
// Where the feet meet the ground, relative to the sprite's top-left pixel: the middle of the top
// face of the cell below, which the game draws 45 rows under the sprite's top row.
constexpr int FootColumn = 30;
constexpr int FootRow = 57;

// Frame index = 12 * (id - 1) + 4 * step + facing; facing 0 down-left, 1 down-right, 2 up-left,
// 3 up-right.
IndexedImage PaintCharacter(int frameIndex);

}  // namespace kuvodat
