// SPDX-License-Identifier: GPL-2.0-or-later
// Glyph tables made up for tests, so that what lands on the screen tells which glyph it was.
#pragma once

#include <cstdint>
#include <memory>

#include "text/Fonts.h"

namespace testfonts {

inline void ClearTables() {
    for (auto& slot : AsciiGlyphs) slot.reset();
    for (auto& slot : HangulGlyphs) slot.reset();
}

// ASCII slot k has ink across row 15 and the number k in row 0 (bit 7 leftmost).
inline void InstallNumberedAscii() {
    for (std::size_t k = 0; k < AsciiGlyphSlots; ++k) {
        AsciiGlyphs[k] = std::make_unique<AsciiGlyph>();
        (*AsciiGlyphs[k])[0] = static_cast<std::uint8_t>(k);
        (*AsciiGlyphs[k])[15] = 0xFF;
    }
}

// Every ASCII slot the same glyph.
inline void InstallUniformAscii(const AsciiGlyph& glyph) {
    for (auto& slot : AsciiGlyphs) slot = std::make_unique<AsciiGlyph>(glyph);
}

// Hangul glyph g carries g + 1 as a 16-bit number in one pair of rows chosen by its component:
// initials in row 0, medials in row 2, finals in row 4, so a composed syllable shows all three.
inline void InstallNumberedHangul() {
    for (std::size_t g = 0; g < 344; ++g) {
        HangulGlyphs[g] = std::make_unique<HangulGlyph>();
        const std::size_t row = g < 152 ? 0 : g < 236 ? 2 : 4;
        (*HangulGlyphs[g])[2 * row] = static_cast<std::uint8_t>((g + 1) >> 8);
        (*HangulGlyphs[g])[2 * row + 1] = static_cast<std::uint8_t>((g + 1) & 0xFF);
    }
}

}  // namespace testfonts
