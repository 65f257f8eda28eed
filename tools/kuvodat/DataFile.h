// SPDX-License-Identifier: GPL-2.0-or-later
// KUVO.DAT: the palette, then the 16 tile records, then the 36 character records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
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

// Writes `bytes` to `dataFile` through files::AtomicFile, so that a failed write leaves an
// existing file as it was. An empty string on success, else the fault, naming the file.
std::string WriteDataFile(const std::filesystem::path& dataFile,
                          const std::vector<std::uint8_t>& bytes);

// Why a sprite of w x h cannot go into a record of `recordBytes`, or an empty string when it
// fits: the game refuses one that is empty, wider than 81 columns or too big for its record.
std::string SpriteSizeFault(int width, int height, std::size_t recordBytes);

// The palette and sprites of a file's bytes. Throws std::invalid_argument, naming the record,
// for bytes the game would not load: too few, a palette value above 63, a sprite whose size
// does not fit its record. What the game never reads (a record's bytes past its sprite, bytes
// past the last record) is not kept.
Artwork DecodeGraphicsData(std::span<const std::uint8_t> bytes);

}  // namespace kuvodat
