// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/fontgen/ComponentFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Loads the leading glyphs of a font file into 16 rows of 16 bits each. The size is checked before
// the file is opened: 344 glyphs need 11,008 bytes, and 500 slots allow 16,000. `components` is
// filled only after the whole read has succeeded, so a refused file leaves it as it was.
constexpr std::uintmax_t GlyphBytes = 32;
constexpr std::uintmax_t SlotCount = 500;

}  // namespace

std::string ReadComponentFile(const std::string& path, ComponentGlyphs& components) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return path + ": " + error.message();
    if (size < HangulComponentCount * GlyphBytes || size > SlotCount * GlyphBytes) {
        return path + ": " + std::to_string(size) + " bytes, not " +
               std::to_string(HangulComponentCount) + " to " + std::to_string(SlotCount) +
               " glyphs of 32";
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes(HangulComponentCount * GlyphBytes);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) return path + ": cannot be read";
    for (std::size_t g = 0; g < components.size(); ++g) {
        for (std::size_t r = 0; r < 16; ++r) {
            // Each row is two bytes, high byte first: row 3 of glyph 2 starts at 2 * 32 + 6 = 70,
            // and bytes 12 34 there give 0x1234.
            const std::size_t at = g * GlyphBytes + 2 * r;
            components[g][r] = static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
        }
    }
    return {};
}
