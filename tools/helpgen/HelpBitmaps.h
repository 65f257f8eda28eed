// SPDX-License-Identifier: GPL-2.0-or-later
// The help's texts as the game draws them: its ASCII glyphs, and each Korean gloss line
// composed by the game's own text subsystem from the built fonts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace helpgen {

// One line of text in 1-bit pixels: `width` pixels across (8 per byte of the text), 16 rows of
// width / 8 bytes each, bit 7 leftmost.
struct LineBitmap {
    std::string utf8;
    int width = 0;
    std::vector<std::uint8_t> rows;
};

struct HelpBitmaps {
    std::array<std::array<std::uint8_t, 16>, 95> ascii{};  // characters 32..126
    std::vector<LineBitmap> korean;                        // the gloss's lines, in order
};

// Reads Ascii.Fnt and GHan10.Fnt from `fontDir` through the game's own font reader. Throws
// with the game's message when they cannot be read.
HelpBitmaps DrawHelpTexts(const std::string& fontDir);

}  // namespace helpgen
