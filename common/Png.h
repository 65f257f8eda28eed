// SPDX-License-Identifier: GPL-2.0-or-later
// PNG files through libpng: the one picture reader and writer of the program and its tools.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace png {

using Rgb = std::array<std::uint8_t, 3>;

// A picture of palette indices with its palette (up to 256 entries, 8 bits a component).
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height indices, row by row
    std::vector<Rgb> palette;
    // When set, this index is written as fully transparent (a tRNS chunk).
    std::optional<std::uint8_t> transparentIndex;
};

// A true-colour picture, 3 bytes a pixel.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// A picture as read: always 8-bit RGBA; for a palette file the indices and palette as well.
struct ReadPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4
    bool indexed = false;            // the file was colour type 3 at 8 bits or fewer
    std::vector<std::uint8_t> indices;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> paletteAlpha;  // one alpha per palette entry (255 where not given)
};

// Why a picture of width x height is refused, or an empty string: asked with the header's
// size before any pixel is decoded.
using SizeCheck = std::function<std::string(int width, int height)>;

// Each returns an empty string on success, else a message that names the file and the fault.
// Writing goes through files::AtomicFile: when it fails the old file at `path` stays as it was.
// Reading takes a regular file of at most files::MaxPictureBytes, and refuses a header whose
// size `checkSize` refuses (or, without it, one of more than 16,384 pixels a side).
std::string Write(const std::string& path, const IndexedPicture& picture);
std::string Write(const std::string& path, const RgbPicture& picture);
std::string Read(const std::string& path, ReadPicture& picture, const SizeCheck& checkSize = {});

// Expands a 6-bit DAC component (0..63) to 8 bits the way VGA capture tools do: v << 2 | v >> 4.
constexpr std::uint8_t Expand6To8(std::uint8_t v) {
    return static_cast<std::uint8_t>(((v & 63) << 2) | ((v & 63) >> 4));
}

}  // namespace png
