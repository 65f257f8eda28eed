// SPDX-License-Identifier: GPL-2.0-or-later
#include "fuzz/LoaderInputs.h"

#include <cstdio>

#include "screen/GraphicsData.h"
#include "text/Fonts.h"

namespace fuzzsupport {

namespace {

// Turns a few input bytes into whole data files, so a short input can describe a long one. Font
// contents come from a generator that depends only on length and seed, which makes a run
// repeatable; its top byte is used because the low bits of such a generator repeat soon.
// PlaceFontFiles writes its results to disk, while GraphicsDataFile only returns a buffer that its
// caller writes.
std::vector<std::uint8_t> FontBytes(std::size_t length, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(length);
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

std::optional<std::vector<std::uint8_t>> PlaceFont(const char* name, bool present,
                                                   std::size_t length, std::uint8_t seed) {
    // The folder outlives a single input, so a font left by an earlier one would otherwise still
    // be found when this one is to be absent.
    std::remove(name);
    if (!present) return std::nullopt;
    auto bytes = FontBytes(length, seed);
    WriteFile(name, bytes);
    return bytes;
}

}  // namespace

const std::vector<std::uint8_t>& GraphicsDataFile(InputReader& in) {
    static const std::vector<std::uint8_t> made = ReadDataFile("KUVO.DAT");
    // One buffer for every input: a fresh 180 KB block each time (mapped and unmapped again
    // under AddressSanitizer) cost more than the load.
    static std::vector<std::uint8_t> file;
    if ((in.Byte() & 1) != 0) {
        const auto rest = in.Rest();
        file.assign(rest.begin(), rest.end());
        return file;
    }
    file.assign(made.begin(), made.end());
    // Edits apply in order, each to the result of those before; a tail under five bytes is
    // ignored.
    while (in.Left() >= 5) {
        const unsigned record = in.Byte() % 54u;
        const std::uint16_t first = in.Word();
        const std::uint16_t second = in.Word();
        if (record < TileSpriteCount + CharacterSpriteCount) {
            const std::size_t at = record < TileSpriteCount
                                       ? PaletteSize + record * TileRecordSize
                                       : PaletteSize + TileSpriteCount * TileRecordSize +
                                             (record - TileSpriteCount) * CharacterRecordSize;
            // An earlier cut may have removed this record's header.
            if (at + 4 > file.size()) continue;
            file[at] = static_cast<std::uint8_t>(first);
            file[at + 1] = static_cast<std::uint8_t>(first >> 8);
            file[at + 2] = static_cast<std::uint8_t>(second);
            file[at + 3] = static_cast<std::uint8_t>(second >> 8);
        } else if (record == 52) {
            const std::uint32_t length = first | std::uint32_t{second} << 16;
            // The remainder can only shorten the file or keep its size: with 10 bytes, a value of
            // 25 leaves 25 % 11 = 3.
            file.resize(length % (file.size() + 1));
        } else {
            file.insert(file.end(), first, static_cast<std::uint8_t>(second));
        }
    }
    return file;
}

FontFiles PlaceFontFiles(InputReader& in) {
    const std::uint8_t flags = in.Byte();
    const std::uint16_t asciiLength = in.Word();
    const std::uint16_t hangulLength = in.Word();
    FontFiles files;
    // The seed byte is consumed even when the font is left out, so the flags never shift the later
    // fields.
    files.ascii = PlaceFont(AsciiFontFile, (flags & 1) == 0, asciiLength, in.Byte());
    files.hangul = PlaceFont(HangulFontFile, (flags & 2) == 0, hangulLength, in.Byte());
    return files;
}

}  // namespace fuzzsupport
