// SPDX-License-Identifier: GPL-2.0-or-later
// Which component glyphs make up a Johab-coded Hangul syllable, and how a text splits into
// characters. Pure logic with no state: the text drawing and the font generator both build on it,
// so the fonts are fitted to exactly the composition the game draws with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Jamo counts per component, in the standard Johab jamo order.
constexpr int InitialJamoCount = 19;
constexpr int MedialJamoCount = 21;
constexpr int FinalJamoCount = 27;

// The shape sets of the component glyphs in HangulGlyphs.
constexpr int InitialSetCount = 8;
constexpr int MedialSetCount = 4;
constexpr int FinalSetCount = 4;
constexpr int FirstMedialGlyph = InitialSetCount * InitialJamoCount;                    // 152
constexpr int FirstFinalGlyph = FirstMedialGlyph + MedialSetCount * MedialJamoCount;    // 236
constexpr int HangulComponentCount = FirstFinalGlyph + FinalSetCount * FinalJamoCount;  // 344

enum class JamoPosition : std::uint8_t { Initial = 0, Medial = 1, Final = 2 };

// 5-bit Johab field value (0..30) -> 1-based jamo number, 0 for fill and unused codes.
// Field value 31 lies outside and also means "none" (see JamoNumber).
constexpr std::size_t JamoFieldValues = 31;
using JamoIndexRow = std::array<std::uint8_t, JamoFieldValues>;
extern const std::array<JamoIndexRow, 3> JamoIndexTable;

std::uint8_t JamoNumber(JamoPosition position, std::uint8_t fieldValue);

// Set bases, indexed by the jamo number that picks the set. Slot 0 serves codes where that
// jamo is missing (see the definitions).
struct SetBases {
    std::uint8_t noFinal = 0;
    std::uint8_t withFinal = 0;
};
extern const std::array<SetBases, MedialJamoCount + 1> InitialSetBase;  // by medial number
extern const std::array<SetBases, InitialJamoCount + 1> MedialSetBase;  // by initial number

extern const std::array<std::uint16_t, MedialJamoCount + 1> FinalSetBase;  // by medial number

// The three 5-bit fields of a two-byte code; bit 7 of the first byte is the Johab marker.
struct JohabFields {
    std::uint8_t initial = 0;
    std::uint8_t medial = 0;
    std::uint8_t final = 0;
};
JohabFields SplitJohab(std::uint8_t firstByte, std::uint8_t secondByte);

// Glyph numbers (indices of HangulGlyphs) of one syllable; NoGlyph where a component is absent.
constexpr int NoGlyph = -1;
struct SyllableGlyphs {
    int initial = NoGlyph;
    int medial = NoGlyph;
    int final = NoGlyph;
};

// From 1-based jamo numbers (0 = absent). initialNumber 1..19, medialNumber 1..21, finalNumber
// 1..27 always give glyphs within 0..343.
SyllableGlyphs GlyphsOfJamo(int initialNumber, int medialNumber, int finalNumber);
SyllableGlyphs GlyphsOfSyllable(std::uint8_t firstByte, std::uint8_t secondByte);

// AsciiGlyphs slot for a byte drawn on its own: control bytes share slot 0, 127 and up (and a
// lone Johab lead byte) fall back to the space.
std::uint8_t AsciiGlyphNumber(std::uint8_t byte);

// Walks a text as the drawing lays it out. Calls visit(position, firstByte, secondByte, twoByte)
// for each character, with position 1-based: a byte with bit 7 set that is not the last one
// starts a two-byte syllable whatever the next byte is; every byte takes 8 pixels across.
template <typename Visit>
void ForEachCharacter(std::string_view text, Visit&& visit) {
    const std::size_t length = text.size();
    std::size_t p = 1;
    while (p <= length) {
        const auto first = static_cast<std::uint8_t>(text[p - 1]);
        if ((first & 0x80) != 0 && p < length) {
            visit(p, first, static_cast<std::uint8_t>(text[p]), true);
            p += 2;
        } else {
            visit(p, first, std::uint8_t{0}, false);
            p += 1;
        }
    }
}
