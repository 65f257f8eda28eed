// SPDX-License-Identifier: GPL-2.0-or-later
// KUVO.DAT: the palette, then the 16 tile records, then the 36 character records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "screen/GraphicsData.h"
#include "tools/kuvodat/Image.h"
#include "tools/kuvodat/Palette.h"

namespace kuvodat {

// The layout is the game's own.
constexpr std::size_t PaletteBytes = PaletteSize;
constexpr std::size_t TileRecordBytes = TileRecordSize;
constexpr std::size_t CharacterRecordBytes = CharacterRecordSize;
constexpr std::size_t TileRecordCount = TileSpriteCount;
constexpr std::size_t CharacterRecordCount = CharacterSpriteCount;
constexpr std::size_t GraphicsDataBytes = GraphicsDataSize;

struct Artwork {
    Palette palette{};
    std::vector<IndexedImage> tiles;
    std::vector<IndexedImage> characters;
};

Artwork PaintArtwork();

// The file's bytes. Throws std::invalid_argument rather than write a record that the game could
// not draw safely: a sprite that is empty, wider than 81 columns or too big for its record.
std::vector<std::uint8_t> EncodeGraphicsData(const Artwork& art);

}  // namespace kuvodat
