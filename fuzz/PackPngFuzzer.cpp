// SPDX-License-Identifier: GPL-2.0-or-later
// pack's importer as outside input: a sprite's PNG, or the palette file, made from the input
// and read the way `kuvodat pack` reads a folder. Every PNG is refused with a message naming
// it, or gives a sprite that fits its record in the palette's colours; the palette file is
// refused with a message or gives 256 six-bit colours.
//
// Input: a first byte that picks the file (bit 7: palette.gpl; else the sprite, by its number
// among the 52), then the file. The CRCs of a PNG's chunks are set right before it is written,
// so that the fuzzer's changes reach the decoder instead of stopping at the checksum.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "tools/kuvodat/DataFile.h"
#include "tools/kuvodat/GimpPalette.h"
#include "tools/kuvodat/Pack.h"
#include "tools/kuvodat/SpriteFiles.h"

namespace {

using fuzzsupport::Require;

void SetChunkCrcs(std::vector<std::uint8_t>& png) {
    auto be32 = [&png](std::size_t at) {
        return static_cast<std::uint32_t>(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 |
               png[at + 3];
    };
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = be32(at);
        if (length > png.size() - at - 12) break;
        const uLong crc = crc32(0, png.data() + at + 4, static_cast<uInt>(length + 4));
        for (int i = 0; i < 4; ++i)
            png[at + 8 + length + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnterWorkFolder();
    fuzzsupport::InputReader input({data, size});
    const std::uint8_t pick = input.Byte();
    const auto rest = input.Rest();
    static const kuvodat::Palette palette = kuvodat::BuildPalette();
    static const kuvodat::SpriteReader reader(palette);

    if ((pick & 0x80) != 0) {
        fuzzsupport::WriteFile(kuvodat::PaletteFileName, rest);
        kuvodat::Palette read{};
        const std::string fault = kuvodat::ReadGimpPalette(kuvodat::PaletteFileName, read);
        if (fault.empty()) {
            for (const kuvodat::Rgb6& c : read) Require(c.r <= 63 && c.g <= 63 && c.b <= 63);
        } else {
            Require(fault.rfind(kuvodat::PaletteFileName, 0) == 0);
        }
        return 0;
    }

    const std::size_t sprite = pick % (kuvodat::TileRecordCount + kuvodat::CharacterRecordCount);
    const bool tile = sprite < kuvodat::TileRecordCount;
    const std::string name = tile ? kuvodat::TileFileName(sprite)
                                  : kuvodat::CharacterFileName(sprite - kuvodat::TileRecordCount);
    const std::size_t recordBytes = tile ? kuvodat::TileRecordBytes : kuvodat::CharacterRecordBytes;
    std::vector<std::uint8_t> png(rest.begin(), rest.end());
    SetChunkCrcs(png);
    fuzzsupport::WriteFile(name, png);

    kuvodat::IndexedImage image(1, 1);
    const std::string fault = reader.Read(name, recordBytes, image);
    if (fault.empty()) {
        Require(kuvodat::SpriteSizeFault(image.width, image.height, recordBytes).empty());
        Require(image.pixels.size() == static_cast<std::size_t>(image.width * image.height));
    } else {
        Require(fault.rfind(name, 0) == 0);
    }
    return 0;
}
