// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/fontgen/PngWriter.h"

#include <zlib.h>

#include <fstream>
#include <stdexcept>
#include <string_view>

namespace {

// PNG stores integers with the most significant byte first: 256 becomes 00 00 01 00.
void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the data alone, but the checksum covers the type as well. crcStart is
// therefore taken after the length and before the type; elsewhere, readers would reject the chunk.
void PutChunk(std::vector<std::uint8_t>& out, std::string_view type,
              const std::vector<std::uint8_t>& data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t crcStart = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const auto crc = crc32(0, out.data() + crcStart, static_cast<uInt>(out.size() - crcStart));
    PutBigEndian(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

// Builds the whole file in memory and opens the path last, so a failed compression leaves an
// existing file as it was. Each pixel must index an existing palette entry.
void WritePng(const std::string& path, const PaletteImage& image) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(image.width));
    PutBigEndian(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(),
                  {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no filter, no interlace
    PutChunk(png, "IHDR", header);

    std::vector<std::uint8_t> palette;
    for (const auto& entry : image.palette)
        palette.insert(palette.end(), entry.begin(), entry.end());
    PutChunk(png, "PLTE", palette);

    // Each row is preceded by its filter byte, so an image of 3 x 2 pixels takes 2 x (1 + 3) = 8
    // bytes.
    std::vector<std::uint8_t> raw;
    const auto width = static_cast<std::size_t>(image.width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) {
        raw.push_back(0);  // filter type none
        raw.insert(raw.end(), image.pixels.begin() + static_cast<std::ptrdiff_t>(y * width),
                   image.pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * width));
    }
    // The worst-case size goes in and compress2 sets it to the real one, to which the buffer must
    // be cut before it becomes a chunk.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) !=
        Z_OK) {
        throw std::runtime_error("cannot compress " + path);
    }
    packed.resize(packedSize);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});

    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // One test serves for both steps, because a stream that failed to open stays failed through
    // the write.
    if (!out) throw std::runtime_error("cannot write " + path);
}
