// KUVO.DAT: the palette, then the 16 tile records, then the 36 character records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/kuvodat/Image.h"
#include "tools/kuvodat/Palette.h"

namespace kuvodat {

constexpr std::size_t PaletteBytes = 768;
constexpr std::size_t TileRecordBytes = 2704;
constexpr std::size_t CharacterRecordBytes = 3784;
constexpr std::size_t TileRecordCount = 16;
constexpr std::size_t CharacterRecordCount = 36;
constexpr std::size_t GraphicsDataBytes =
    PaletteBytes + TileRecordCount * TileRecordBytes + CharacterRecordCount * CharacterRecordBytes;
// The game draws sprites 81 columns wide at most, so that the rightmost cell stays on screen.
constexpr int MaxSpriteWidth = 81;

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
