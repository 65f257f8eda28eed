// SPDX-License-Identifier: GPL-2.0-or-later
#include "text/TextDrawing.h"

#include <algorithm>

#include "screen/VirtualScreen.h"
#include "text/Fonts.h"
#include "text/JohabComposition.h"

std::uint8_t TextStyle = SolidStyle;
std::array<std::uint8_t, GlyphBufferSize> GlyphBuffer{};

namespace {

constexpr std::size_t CellBytes = 32;  // rows 0..15

// An empty slot (a short font file) contributes nothing, so the character draws blank.
const HangulGlyph* HangulGlyphAt(int number) {
    if (number == NoGlyph) return nullptr;
    return HangulGlyphs[static_cast<std::size_t>(number)].get();
}

void OrIntoBuffer(const HangulGlyph* glyph) {
    if (glyph == nullptr) return;
    for (std::size_t k = 0; k < CellBytes; ++k) GlyphBuffer[k] |= (*glyph)[k];
}

}  // namespace

void SetTextStyle(std::uint8_t style) {
    TextStyle = style;
}

void ComposeHangul(std::uint8_t firstByte, std::uint8_t secondByte) {
    // A code whose initial or medial field names no jamo (a lone jamo, a fill code, an unused
    // value) draws the components it does name and leaves the missing one out; GlyphsOfSyllable
    // gives the others the sets a plain vertical vowel or an ordinary consonant would.
    const SyllableGlyphs glyphs = GlyphsOfSyllable(firstByte, secondByte);
    std::fill(GlyphBuffer.begin(), GlyphBuffer.end(), std::uint8_t{0});
    OrIntoBuffer(HangulGlyphAt(glyphs.initial));
    OrIntoBuffer(HangulGlyphAt(glyphs.medial));
    OrIntoBuffer(HangulGlyphAt(glyphs.final));
}

void PlaceSingleByte(std::uint8_t byte) {
    std::fill_n(GlyphBuffer.begin(), CellBytes, std::uint8_t{0});
    const AsciiGlyph* glyph = AsciiGlyphs[AsciiGlyphNumber(byte)].get();
    if (glyph == nullptr) return;
    for (std::size_t r = 0; r < glyph->size(); ++r) GlyphBuffer[2 * r] = (*glyph)[r];
}

void OutlineGlyph(std::uint16_t x, std::uint16_t y) {
    const auto saved = GlyphBuffer;
    auto& b = GlyphBuffer;
    for (std::size_t k = 0; k < CellBytes; ++k) b[k] |= b[k + 2];       // up, row 15 from row 16
    for (std::size_t k = CellBytes - 1; k >= 2; --k) b[k] |= b[k - 2];  // down
    // Left and right act on each byte alone, so the spread stops at the middle of the cell.
    for (std::size_t k = 0; k < CellBytes; ++k)
        b[k] = static_cast<std::uint8_t>(b[k] | (b[k] >> 1));
    for (std::size_t k = 0; k < CellBytes; ++k)
        b[k] = static_cast<std::uint8_t>(b[k] | (b[k] << 1));
    DrawGlyphBuffer(x, y, 0);
    GlyphBuffer = saved;
}

void DrawGlyphBuffer(std::uint16_t x, std::uint16_t y, std::uint8_t colour) {
    if (TextStyle != SolidStyle && TextStyle != GradientStyle) return;
    for (unsigned n = 0; n < 256; ++n) {
        if ((GlyphBuffer[n / 8] & (0x80u >> (n % 8))) == 0) continue;
        const unsigned r = n / 16;
        const unsigned c = n % 16;
        // The gradient wraps at 256: a base colour near the top of the palette runs into 0.
        const auto shade =
            static_cast<std::uint8_t>(TextStyle == GradientStyle ? colour + r / 2 : colour);
        PutPixel(static_cast<std::uint16_t>(x + c), static_cast<std::uint16_t>(y + r), shade);
    }
}

void DrawText(std::uint16_t x, std::uint16_t y, const ShortString<>& text, std::uint8_t colour,
              bool outline) {
    ForEachCharacter(text.View(),
                     [&](std::size_t p, std::uint8_t first, std::uint8_t second, bool twoByte) {
                         const auto cx = static_cast<std::uint16_t>(x + 8 * (p - 1));
                         if (twoByte) {
                             ComposeHangul(first, second);
                         } else {
                             PlaceSingleByte(first);
                         }
                         if (outline) OutlineGlyph(cx, y);
                         DrawGlyphBuffer(cx, y, colour);
                     });
}

void DrawCellText(std::uint16_t column, std::uint16_t row, const ShortString<>& text,
                  std::uint8_t textColour, std::uint8_t barColour) {
    const auto px = static_cast<std::uint16_t>(column * 8);
    const auto py = static_cast<std::uint16_t>(row * 16);
    if (text.Empty()) return;
    FillRect(px, py, static_cast<std::uint16_t>(8 * text.Length() - 1), 15, barColour);
    DrawText(px, py, text, textColour, false);
}
