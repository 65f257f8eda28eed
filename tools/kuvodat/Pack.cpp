// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/kuvodat/Pack.h"

#include <algorithm>
#include <cstdio>

#include "common/AtomicFile.h"
#include "common/Png.h"
#include "tools/kuvodat/GimpPalette.h"
#include "tools/kuvodat/SpriteFiles.h"

namespace kuvodat {
namespace {

constexpr std::size_t NotInPalette = 256;

// A colour as the DAC holds it, 6 bits a component, as one number.
std::size_t Key(std::uint8_t r6, std::uint8_t g6, std::uint8_t b6) {
    return static_cast<std::size_t>(r6) << 12 | static_cast<std::size_t>(g6) << 6 | b6;
}

// For every 6-bit colour the lowest opaque index that has it. Index 255 is left out: a sprite
// pixel of that index is transparent, whatever its palette colour.
std::vector<std::uint16_t> LowestIndexOfColour(const Palette& palette) {
    std::vector<std::uint16_t> index(1u << 18, NotInPalette);
    for (std::size_t i = Transparent; i-- > 0;)
        index[Key(palette[i].r, palette[i].g, palette[i].b)] = static_cast<std::uint16_t>(i);
    return index;
}

std::string Hex(const std::uint8_t* rgb) {
    char text[8] = {};
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return text;
}

// The sprite in `picture` as palette indices, or the fault.
std::string SpriteFromPicture(const std::string& path, const png::ReadPicture& picture,
                              const Palette& palette, const std::vector<std::uint16_t>& lowest,
                              std::size_t recordBytes, IndexedImage& sprite) {
    if (std::string fault = SpriteSizeFault(picture.width, picture.height, recordBytes);
        !fault.empty())
        return path + ": " + fault;
    // A picture that cannot say transparent (an RGB file, or an indexed one without tRNS) and
    // has no transparent pixel lost its alpha on the way: the colour of entry 255 then marks
    // what stays transparent. An indexed picture with tRNS, as unpack writes, says what it means.
    const bool hasTransparency =
        std::any_of(picture.paletteAlpha.begin(), picture.paletteAlpha.end(),
                    [](std::uint8_t alpha) { return alpha != 255; });
    const std::size_t pixelCount = static_cast<std::size_t>(picture.width * picture.height);
    bool keyed = !hasTransparency;
    for (std::size_t at = 0; at < pixelCount && keyed; ++at)
        keyed = picture.rgba[at * 4 + 3] == 255;
    const Rgb6 key = palette[Transparent];
    IndexedImage result(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * picture.width + x);
            const std::uint8_t* rgba = &picture.rgba[at * 4];
            if (rgba[3] == 0) continue;  // stays transparent
            const auto where = [&] {
                return path + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            };
            if (rgba[3] != 255)
                return where() + " is partly transparent (alpha " + std::to_string(rgba[3]) +
                       "); a pixel is either opaque or fully transparent";
            const Rgb6 colour{To6Bit(rgba[0]), To6Bit(rgba[1]), To6Bit(rgba[2])};
            if (keyed && colour.r == key.r && colour.g == key.g && colour.b == key.b) continue;
            std::size_t index = lowest[Key(colour.r, colour.g, colour.b)];
            if (picture.indexed) {
                const std::size_t own = picture.indices[at];
                if (own < Transparent && palette[own].r == colour.r && palette[own].g == colour.g &&
                    palette[own].b == colour.b)
                    index = own;
            }
            if (index == NotInPalette)
                return where() + " has the colour " + Hex(rgba) + ", which is not in the palette";
            result.pixels[at] = static_cast<std::uint8_t>(index);
        }
    sprite = std::move(result);
    return {};
}

// Every file pack reads.
std::vector<std::string> InputNames(const std::filesystem::path& dir) {
    std::vector<std::string> names{(dir / PaletteFileName).string()};
    for (std::size_t i = 0; i < TileRecordCount; ++i)
        names.push_back((dir / TileFileName(i)).string());
    for (std::size_t i = 0; i < CharacterRecordCount; ++i)
        names.push_back((dir / CharacterFileName(i)).string());
    return names;
}

}  // namespace

SpriteReader::SpriteReader(const Palette& palette)
    : palette_(palette), lowest_(LowestIndexOfColour(palette)) {}

std::string SpriteReader::Read(const std::string& path, std::size_t recordBytes,
                               IndexedImage& sprite) const {
    png::ReadPicture picture;
    // The header's size is checked before a pixel is decoded: a picture far too big for its
    // record costs nothing to refuse.
    std::string fault = png::Read(
        path, picture, [recordBytes](int w, int h) { return SpriteSizeFault(w, h, recordBytes); });
    if (!fault.empty()) return fault;
    return SpriteFromPicture(path, picture, palette_, lowest_, recordBytes, sprite);
}

std::vector<std::string> ReadArtwork(const std::filesystem::path& dir, Artwork& art) {
    std::vector<std::string> faults;
    Artwork result;
    if (std::string fault = ReadGimpPalette((dir / PaletteFileName).string(), result.palette);
        !fault.empty()) {
        // Without the palette no colour can be checked.
        faults.push_back(fault);
        return faults;
    }
    const SpriteReader reader(result.palette);
    const auto readAll = [&](std::size_t count, std::string (*name)(std::size_t),
                             std::size_t recordBytes, std::vector<IndexedImage>& into) {
        into.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            std::string fault = reader.Read((dir / name(i)).string(), recordBytes, into[i]);
            if (!fault.empty()) faults.push_back(fault);
        }
    };
    readAll(TileRecordCount, TileFileName, TileRecordBytes, result.tiles);
    readAll(CharacterRecordCount, CharacterFileName, CharacterRecordBytes, result.characters);
    if (faults.empty()) art = std::move(result);
    return faults;
}

std::vector<std::string> Pack(const std::filesystem::path& dir,
                              const std::filesystem::path& dataFile) {
    std::vector<std::string> faults;
    if (std::string fault = files::OutputIsAnInput(dataFile.string(), InputNames(dir));
        !fault.empty()) {
        faults.push_back(fault);
        return faults;
    }
    Artwork art;
    faults = ReadArtwork(dir, art);
    if (!faults.empty()) return faults;
    if (std::string fault = WriteDataFile(dataFile, EncodeGraphicsData(art)); !fault.empty())
        faults.push_back(fault);
    return faults;
}

}  // namespace kuvodat
