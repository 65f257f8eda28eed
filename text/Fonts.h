// SPDX-License-Identifier: GPL-2.0-or-later
// The two bitmap fonts, read once at start-up from Ascii.Fnt and GHan10.Fnt.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/HeapBudget.h"

// 16 rows of 8 pixels, top row first; bit 7 is the leftmost pixel, a set bit is ink.
struct AsciiGlyph : std::array<std::uint8_t, 16>, platform::OnProgramHeap {};
// 16 rows of 2 bytes (columns 0..7, then 8..15), top row first; bit 7 leftmost.
struct HangulGlyph : std::array<std::uint8_t, 32>, platform::OnProgramHeap {};
static_assert(sizeof(AsciiGlyph) == 16 && sizeof(HangulGlyph) == 32);

constexpr std::size_t AsciiGlyphSlots = 96;
constexpr std::size_t HangulGlyphSlots = 500;

// Each slot is empty or holds one glyph in an allocation of its own.
extern std::array<std::unique_ptr<AsciiGlyph>, AsciiGlyphSlots> AsciiGlyphs;
extern std::array<std::unique_ptr<HangulGlyph>, HangulGlyphSlots> HangulGlyphs;

constexpr const char* AsciiFontFile = "Ascii.Fnt";
constexpr const char* HangulFontFile = "GHan10.Fnt";

// Fills both tables from the current directory and sets TextStyle to 0. A missing file ends the
// program through FatalExit ("File not found : <name>"), a short record through the run-time
// error stop (100).
void LoadFonts();
