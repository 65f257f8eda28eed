// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/kuvodat/Unpack.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "common/InputFile.h"
#include "common/Png.h"
#include "tools/kuvodat/DataFile.h"
#include "tools/kuvodat/GimpPalette.h"
#include "tools/kuvodat/SpriteFiles.h"

namespace kuvodat {
namespace {

// Decodes a graphics file into palette and sprites, either just into memory (LoadArtwork) or on to
// picture files in a folder (Unpack). Both read the bytes first and turn a std::invalid_argument
// from the decoder into a fault string led by the file's path. Unpack touches the folder only once
// decoding has succeeded, and one shared fault string, empty while all is well, decides whether
// each further picture is written.
std::string ReadHead(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
    return files::ReadInputFile(path.string(), files::MaxDataFileBytes, bytes);
}

// Keeps the palette's order, so a sprite's pixel values remain valid indices into the widened
// colours.
std::vector<png::Rgb> Expanded(const Palette& palette) {
    std::vector<png::Rgb> out;
    for (const Rgb6& c : palette)
        out.push_back({png::Expand6To8(c.r), png::Expand6To8(c.g), png::Expand6To8(c.b)});
    return out;
}

// 16 x 16 swatches in index order, left to right and top down, with a line of colour 0 between.
png::IndexedPicture SwatchSheet(const std::vector<png::Rgb>& palette) {
    constexpr int Cell = 16;
    png::IndexedPicture sheet{16 * Cell, 16 * Cell, {}, palette, std::nullopt};
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width * sheet.height), 0);
    // The last column and row of a cell keep the 0 assigned above, which forms the lines. Pixel
    // (35, 18) lies in column 2, row 1 and gets 1 * 16 + 2 = 18.
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
            if (x % Cell != Cell - 1 && y % Cell != Cell - 1)
                sheet.pixels[static_cast<std::size_t>(y * sheet.width + x)] =
                    static_cast<std::uint8_t>(y / Cell * 16 + x / Cell);
    return sheet;
}

std::string WriteSprite(const std::filesystem::path& path, const IndexedImage& sprite,
                        const std::vector<png::Rgb>& palette) {
    const png::IndexedPicture picture{sprite.width, sprite.height, sprite.pixels, palette,
                                      Transparent};
    return png::Write(path.string(), picture);
}

}  // namespace

std::string LoadArtwork(const std::filesystem::path& dataFile, Artwork& art) {
    std::vector<std::uint8_t> bytes;
    if (std::string fault = ReadHead(dataFile, bytes); !fault.empty()) return fault;
    try {
        // When decoding throws, this assignment never happens and the caller's artwork keeps its
        // former content.
        art = DecodeGraphicsData(bytes);
    } catch (const std::invalid_argument& e) {
        return dataFile.string() + ": " + e.what();
    }
    return {};
}

UnpackResult Unpack(const std::filesystem::path& dataFile, const std::filesystem::path& dir) {
    UnpackResult result;
    std::vector<std::uint8_t> bytes;
    if (result.fault = ReadHead(dataFile, bytes); !result.fault.empty()) return result;
    Artwork art;
    try {
        art = DecodeGraphicsData(bytes);
    } catch (const std::invalid_argument& e) {
        result.fault = dataFile.string() + ": " + e.what();
        return result;
    }
    // Encoding the decoded art again yields just the bytes that survive a round trip, so a longer
    // file or a differing byte means something is dropped. That sets a note, not a fault, and
    // unpacking goes on.
    const std::vector<std::uint8_t> kept = EncodeGraphicsData(art);
    if (bytes.size() > kept.size() || !std::equal(kept.begin(), kept.end(), bytes.begin()))
        result.note = dataFile.string() +
                      ": bytes that the game never reads (past a sprite in its record, or past "
                      "the last record) are not kept";

    std::error_code code;
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is no error.
    std::filesystem::create_directories(dir, code);
    if (code) {
        result.fault = dir.string() + ": " + code.message();
        return result;
    }
    const std::vector<png::Rgb> palette = Expanded(art.palette);
    result.fault = WriteGimpPalette((dir / PaletteFileName).string(), art.palette);
    if (result.fault.empty())
        result.fault = png::Write((dir / SwatchFileName).string(), SwatchSheet(palette));
    // A fault ends this loop and keeps the next from starting; pictures written before it stay in
    // the folder.
    for (std::size_t i = 0; i < art.tiles.size() && result.fault.empty(); ++i)
        result.fault = WriteSprite(dir / TileFileName(i), art.tiles[i], palette);
    for (std::size_t i = 0; i < art.characters.size() && result.fault.empty(); ++i)
        result.fault = WriteSprite(dir / CharacterFileName(i), art.characters[i], palette);
    return result;
}

}  // namespace kuvodat
