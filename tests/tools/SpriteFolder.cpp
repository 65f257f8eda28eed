// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/tools/SpriteFolder.h"

#include <zlib.h>

namespace spritefolder {
namespace {

// Builds an RGBA PNG in memory, for tests that need such a picture without an image library.
// RgbaPng puts a filter byte before each row, compresses the rows with zlib and wraps them in
// chunks. Everything is appended to one vector, so the order of the calls is the order in the
// file.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& data) {
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    // Marks the start of the checksummed part: type and data, without the length just written.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutU32(out, static_cast<std::uint32_t>(
                    crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt))));
}

}  // namespace

// rgba must hold width * height * 4 bytes, rows from the top without padding; the size is not
// checked.
std::vector<std::uint8_t> RgbaPng(std::uint32_t width, std::uint32_t height,
                                  const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutU32(header, width);
    PutU32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    PutChunk(out, "IHDR", header);
    std::vector<std::uint8_t> rows;
    for (std::uint32_t y = 0; y < height; ++y) {
        rows.push_back(0);  // filter type none
        const auto first = rgba.begin() + static_cast<std::ptrdiff_t>(y * width * 4);
        rows.insert(rows.end(), first, first + static_cast<std::ptrdiff_t>(width * 4));
    }
    // Goes in as the buffer's capacity and comes back as the compressed length.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()));
    packed.resize(packedSize);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

}  // namespace spritefolder
