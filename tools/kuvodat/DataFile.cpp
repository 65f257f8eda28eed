// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/kuvodat/DataFile.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "common/AtomicFile.h"
#include "tools/kuvodat/CharacterArt.h"
#include "tools/kuvodat/TileArt.h"

namespace kuvodat {
namespace {

// Low byte first, the order U16At reads back: 300 becomes 0x2C, 0x01. Bits above the sixteenth are
// dropped, so the caller checks the range beforehand.
void AppendU16(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// The span is indexed without a check, so the caller must make sure that at + 1 is still inside
// it.
int U16At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8);
}

// A record is a 4-byte header (width, height), the pixels row data and zero padding up to
// recordBytes. All checks come before the first append, so a sprite that is refused leaves `out`
// as it was.
void AppendRecord(std::vector<std::uint8_t>& out, const IndexedImage& sprite,
                  std::size_t recordBytes, const char* what) {
    // Clamped at 0 because a negative size would turn into a huge unsigned number; SpriteSizeFault
    // then refuses such a size.
    const std::size_t pixels = static_cast<std::size_t>(std::max(sprite.width, 0)) *
                               static_cast<std::size_t>(std::max(sprite.height, 0));
    std::string fault = SpriteSizeFault(sprite.width, sprite.height, recordBytes);
    // The header alone tells a reader how many pixels follow, so a buffer of another length would
    // decode as a different picture.
    if (fault.empty() && sprite.pixels.size() != pixels) fault = "its pixels do not match its size";
    if (!fault.empty())
        throw std::invalid_argument(
            std::string(what) + " sprite of " + std::to_string(sprite.width) + " x " +
            std::to_string(sprite.height) + " does not fit its record: " + fault);
    const std::size_t start = out.size();
    AppendU16(out, sprite.width);
    AppendU16(out, sprite.height);
    out.insert(out.end(), sprite.pixels.begin(), sprite.pixels.end());
    // Pads to the fixed record length, on which the position of each later record depends. It
    // cannot cut pixels off, since 4 + pixels was checked against recordBytes: a 61 x 61 sprite
    // takes 3725 bytes and the rest is zeros.
    out.resize(start + recordBytes, 0);
}

IndexedImage DecodeRecord(std::span<const std::uint8_t> record, const std::string& what) {
    const int width = U16At(record, 0);
    const int height = U16At(record, 2);
    // The size comes from the file, so it is checked before it decides how much is allocated and
    // copied; after this the copy below stays inside the record. Padding after the pixels is
    // ignored.
    if (const std::string fault = SpriteSizeFault(width, height, record.size()); !fault.empty())
        throw std::invalid_argument(what + ": " + fault);
    IndexedImage sprite(width, height);
    const auto first = record.begin() + 4;
    std::copy(first, first + static_cast<std::ptrdiff_t>(sprite.pixels.size()),
              sprite.pixels.begin());
    return sprite;
}

}  // namespace

// Encoding and decoding share this rule, so what one accepts the other does too. An empty result
// means that the sprite fits. Sizes below 1 are refused first, which keeps the casts to unsigned
// further down from wrapping. recordBytes must be at least 4, the length of the header.
std::string SpriteSizeFault(int width, int height, std::size_t recordBytes) {
    if (width < 1 || height < 1)
        return std::to_string(width) + " x " + std::to_string(height) +
               " pixels; a sprite needs a width and a height of at least 1";
    if (width > static_cast<int>(MaxSpriteWidth))
        return std::to_string(width) + " pixels wide; a sprite is at most " +
               std::to_string(MaxSpriteWidth) + " wide";
    const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (4 + pixels > recordBytes)
        return std::to_string(width) + " x " + std::to_string(height) + " = " +
               std::to_string(pixels) + " pixels; its record holds at most " +
               std::to_string(recordBytes - 4);
    return {};
}

// The order of the pushes is the order of the records in the file, so index i here is also record
// i there.
Artwork PaintArtwork() {
    Artwork art;
    art.palette = BuildPalette();
    for (int i = 0; i < TileCount; ++i) art.tiles.push_back(PaintTile(i));
    for (int i = 0; i < CharacterFrameCount; ++i) art.characters.push_back(PaintCharacter(i));
    return art;
}

std::vector<std::uint8_t> EncodeGraphicsData(const Artwork& art) {
    // The file stores no counts: a reader finds each record by its fixed position, so one sprite
    // too few or too many would shift or miss what follows.
    if (art.tiles.size() != TileRecordCount || art.characters.size() != CharacterRecordCount)
        throw std::invalid_argument("KUVO.DAT holds 16 tiles and 36 character frames");
    std::vector<std::uint8_t> out;
    out.reserve(GraphicsDataBytes);
    for (const Rgb6& c : art.palette) {
        // The VGA DAC takes 6 bits a channel, and DecodeGraphicsData refuses larger values, so
        // they are stopped here before they reach a file.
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

std::string WriteDataFile(const std::filesystem::path& dataFile,
                          const std::vector<std::uint8_t>& bytes) {
    return files::WriteWholeFile(dataFile.string(), bytes);
}

Artwork DecodeGraphicsData(std::span<const std::uint8_t> bytes) {
    // This one check keeps every subspan below in range. Longer input is accepted and its extra
    // bytes are ignored.
    if (bytes.size() < GraphicsDataBytes)
        throw std::invalid_argument(std::to_string(bytes.size()) + " bytes; KUVO.DAT holds " +
                                    std::to_string(GraphicsDataBytes));
    Artwork art;
    for (std::size_t i = 0; i < art.palette.size(); ++i) {
        const auto entry = bytes.subspan(i * 3, 3);
        if (entry[0] > 63 || entry[1] > 63 || entry[2] > 63)
            throw std::invalid_argument("palette entry " + std::to_string(i) +
                                        ": a value above 63; palette values are 6-bit");
        art.palette[i] = {entry[0], entry[1], entry[2]};
    }
    // Runs on through both loops: tile i starts at PaletteBytes + i * TileRecordBytes, and the
    // first character record starts where the last tile record ends.
    std::size_t at = PaletteBytes;
    for (std::size_t i = 0; i < TileRecordCount; ++i, at += TileRecordBytes)
        art.tiles.push_back(
            DecodeRecord(bytes.subspan(at, TileRecordBytes), "tile " + std::to_string(i)));
    for (std::size_t i = 0; i < CharacterRecordCount; ++i, at += CharacterRecordBytes)
        art.characters.push_back(DecodeRecord(bytes.subspan(at, CharacterRecordBytes),
                                              "character " + std::to_string(i)));
    return art;
}

}  // namespace kuvodat
