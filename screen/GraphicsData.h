// SPDX-License-Identifier: GPL-2.0-or-later
// KUVO.DAT: the palette and the 52 sprites.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "screen/VirtualScreen.h"

constexpr std::size_t PaletteSize = 768;
constexpr std::size_t TileSpriteCount = 16;
constexpr std::size_t CharacterSpriteCount = 36;
constexpr std::size_t TileRecordSize = 2704;
constexpr std::size_t CharacterRecordSize = 3784;
// The rightmost cell of the view starts at column 559, so no sprite may be wider than this.
constexpr unsigned MaxSpriteWidth = 81;
constexpr std::size_t GraphicsDataSize =
    PaletteSize + TileSpriteCount * TileRecordSize + CharacterSpriteCount * CharacterRecordSize;

extern std::array<std::uint8_t, PaletteSize> Palette;
extern std::array<std::uint8_t*, TileSpriteCount> TileSprites;
extern std::array<std::uint8_t*, CharacterSpriteCount> CharacterSprites;

Sprite TileSprite(std::size_t index);
Sprite CharacterSprite(std::size_t index);

void LoadGraphicsData();
void ProgramPalette();
