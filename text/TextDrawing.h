// SPDX-License-Identifier: GPL-2.0-or-later
// Draws lines of ASCII and Johab Hangul into the VirtualScreen, composing each syllable from
// component glyphs as it goes, in a solid colour or a vertical gradient, optionally outlined.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/ShortString.h"

constexpr std::uint8_t SolidStyle = 0;
constexpr std::uint8_t GradientStyle = 1;  // row r of a cell in colour + r / 2
// Any other value plots nothing.
extern std::uint8_t TextStyle;

// One character cell of 16 x 16 pixels in the HangulGlyph layout, plus row 16 (bytes 32, 33),
// which stays zero: it is the empty row below the glyph that the outline spreads up from.
constexpr std::size_t GlyphBufferSize = 34;
extern std::array<std::uint8_t, GlyphBufferSize> GlyphBuffer;

void SetTextStyle(std::uint8_t style);

// The top-left corner of the first cell at pixel (x, y); every byte takes 8 pixels across. Only
// ink is plotted. The caller keeps x + 8 * length within 640; rows from 384 on are dropped.
void DrawText(std::uint16_t x, std::uint16_t y, const ShortString<>& text, std::uint8_t colour,
              bool outline);
// Text cell (column, row) is pixel (column * 8, row * 16). A bar of 8 * length - 1 by 15 pixels
// in barColour goes behind the text; an empty text draws nothing at all.
void DrawCellText(std::uint16_t column, std::uint16_t row, const ShortString<>& text,
                  std::uint8_t textColour, std::uint8_t barColour);

// The steps of DrawText, each working on GlyphBuffer.
void ComposeHangul(std::uint8_t firstByte, std::uint8_t secondByte);
void PlaceSingleByte(std::uint8_t byte);
void OutlineGlyph(std::uint16_t x, std::uint16_t y);
void DrawGlyphBuffer(std::uint16_t x, std::uint16_t y, std::uint8_t colour);
