// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/fontgen/UnifontHex.h"

#include <fstream>
#include <stdexcept>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<UnifontGlyph> ParseBits(const std::string& digits) {
    UnifontGlyph glyph;
    const std::size_t perRow = digits.size() / 16;  // 2 digits for 8 pixels, 4 for 16
    if (digits.size() != 32 && digits.size() != 64) return std::nullopt;
    glyph.width = perRow == 2 ? 8 : 16;
    for (std::size_t row = 0; row < 16; ++row) {
        unsigned value = 0;
        for (std::size_t d = 0; d < perRow; ++d) {
            const int digit = HexDigit(digits[row * perRow + d]);
            if (digit < 0) return std::nullopt;
            value = (value << 4) | static_cast<unsigned>(digit);
        }
        if (perRow == 2) value <<= 8;
        glyph.rows[row] = static_cast<std::uint16_t>(value);
    }
    return glyph;
}

}  // namespace

UnifontHex::UnifontHex(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;  // comments, in hand-written files
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0 || colon > 6) {
            throw std::runtime_error(path + ":" + std::to_string(lineNumber) + ": no code point");
        }
        const std::uint32_t codePoint =
            static_cast<std::uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
        if (codePoint >= glyphs.size()) continue;
        auto glyph = ParseBits(line.substr(colon + 1));
        if (!glyph) {
            throw std::runtime_error(path + ":" + std::to_string(lineNumber) + ": bad bitmap");
        }
        glyphs[codePoint] = *glyph;
    }
}

const std::optional<UnifontGlyph>& UnifontHex::Glyph(std::uint32_t codePoint) const {
    static const std::optional<UnifontGlyph> none;
    return codePoint < glyphs.size() ? glyphs[codePoint] : none;
}
