// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/fontgen/JohabText.h"

#include <stdexcept>

#include "text/JohabComposition.h"

namespace {

// The Johab field value of 1-based jamo number, found by inverting the decoding table, so both
// directions rest on the one table.
std::uint8_t FieldOf(JamoPosition position, int number) {
    for (std::uint8_t field = 0; field < JamoFieldValues; ++field) {
        if (JamoNumber(position, field) == number) return field;
    }
    return 1;  // the fill code
}

// Decodes the sequence at position at and moves at past it. On entry at must be less than
// text.size(); a stray continuation byte or a sequence cut short throws.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || at + static_cast<std::size_t>(extra) > text.size()) {
        throw std::invalid_argument("bad UTF-8");
    }
    // Keeps the lead byte's payload: 5 bits with one byte to follow, 4 with two, 3 with three. EA
    // B0 80 gives 0xA, then 0x2B0, then 0xAC00.
    char32_t value = lead & (0x3F >> extra);
    while (extra-- > 0) value = (value << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    return value;
}

}  // namespace

std::string Utf8ToJohab(std::string_view utf8) {
    std::string johab;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const char32_t c = NextCodePoint(utf8, at);
        if (c < 0x80) {
            johab.push_back(static_cast<char>(c));
            continue;
        }
        if (c < 0xAC00 || c > 0xD7A3) throw std::invalid_argument("not a Hangul syllable");
        const int index = static_cast<int>(c - 0xAC00);
        // Unicode numbers syllables by initial, then medial, then final, with final 0 for none.
        // U+D55C is index 10588: t = 4, v = 0, l = 18.
        const int t = index % (FinalJamoCount + 1);
        const int v = (index / (FinalJamoCount + 1)) % MedialJamoCount;
        const int l = index / ((FinalJamoCount + 1) * MedialJamoCount);
        const unsigned initial = FieldOf(JamoPosition::Initial, l + 1);
        const unsigned medial = FieldOf(JamoPosition::Medial, v + 1);
        const unsigned final = t == 0 ? 1u : FieldOf(JamoPosition::Final, t);
        // Three 5-bit fields under a set top bit, so the first byte is at least 0x80 and cannot be
        // mistaken for ASCII. Fields 2, 3 and 1 give 0x8861.
        const unsigned code = 0x8000u | (initial << 10) | (medial << 5) | final;
        johab.push_back(static_cast<char>(code >> 8));
        johab.push_back(static_cast<char>(code & 0xFF));
    }
    return johab;
}
