// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/kuvodat/DataFile.h"

#include <stdexcept>
#include <string>

#include "tools/kuvodat/CharacterArt.h"
#include "tools/kuvodat/TileArt.h"

namespace kuvodat {
namespace {

void AppendU16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void AppendRecord(std::vector<std::uint8_t>& out, const IndexedImage& sprite,
                  std::size_t recordBytes, const char* what) {
    const std::size_t pixels =
        static_cast<std::size_t>(sprite.width) * static_cast<std::size_t>(sprite.height);
    if (sprite.width < 1 || sprite.height < 1 || sprite.width > static_cast<int>(MaxSpriteWidth) ||
        4 + pixels > recordBytes || sprite.pixels.size() != pixels)
        throw std::invalid_argument(std::string(what) + " sprite of " +
                                    std::to_string(sprite.width) + " x " +
                                    std::to_string(sprite.height) + " does not fit its record");
    const std::size_t start = out.size();
    AppendU16(out, sprite.width);
    AppendU16(out, sprite.height);
    out.insert(out.end(), sprite.pixels.begin(), sprite.pixels.end());
    out.resize(start + recordBytes, 0);
}

}  // namespace

Artwork PaintArtwork() {
    Artwork art;
    art.palette = BuildPalette();
    for (int i = 0; i < TileCount; ++i) art.tiles.push_back(PaintTile(i));
    for (int i = 0; i < CharacterFrameCount; ++i) art.characters.push_back(PaintCharacter(i));
    return art;
}

std::vector<std::uint8_t> EncodeGraphicsData(const Artwork& art) {
    if (art.tiles.size() != TileRecordCount || art.characters.size() != CharacterRecordCount)
        throw std::invalid_argument("KUVO.DAT holds 16 tiles and 36 character frames");
    std::vector<std::uint8_t> out;
    out.reserve(GraphicsDataBytes);
    for (const Rgb6& c : art.palette) {
        if (c.r > 63 || c.g > 63 || c.b > 63)
            throw std::invalid_argument("palette values are 6-bit");
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
    }
    for (const IndexedImage& t : art.tiles) AppendRecord(out, t, TileRecordBytes, "tile");
    for (const IndexedImage& c : art.characters)
        AppendRecord(out, c, CharacterRecordBytes, "character");
    return out;
}

}  // namespace kuvodat
