// SPDX-License-Identifier: GPL-2.0-or-later
#include "text/JohabComposition.h"

namespace {

constexpr JamoIndexRow MakeRow(std::initializer_list<std::pair<int, int>> runs) {
    // Each run is (first field value, last field value); jamo numbers count on across runs.
    JamoIndexRow row{};
    std::uint8_t number = 1;
    for (const auto& [first, last] : runs) {
        for (int field = first; field <= last; ++field) {
            row[static_cast<std::size_t>(field)] = number++;
        }
    }
    return row;
}

}  // namespace

const std::array<JamoIndexRow, 3> JamoIndexTable = {
    MakeRow({{2, 20}}),
    MakeRow({{3, 7}, {10, 15}, {18, 23}, {26, 29}}),
    MakeRow({{2, 17}, {19, 29}}),
};

std::uint8_t JamoNumber(JamoPosition position, std::uint8_t fieldValue) {
    if (fieldValue >= JamoFieldValues) return 0;
    return JamoIndexTable[static_cast<std::size_t>(position)][fieldValue];
}

// A code whose medial is missing has no vowel to pick the initial's or the final's set by; it
// takes the sets of the plain vertical vowel (the ones ㅣ uses), which leave the most room for
// the consonants. A code whose initial is missing takes the vowel set of the ordinary consonants.
// Slot 0 of each table holds that choice; the missing component itself is simply not drawn.
const std::array<SetBases, MedialJamoCount + 1> InitialSetBase = {{
    {0, 95},                                   // missing: as ㅣ
    {0, 95},   {0, 95},   {0, 95},   {0, 95},  // ㅏ ㅐ ㅑ ㅒ
    {0, 95},   {0, 95},   {0, 95},   {0, 95},  // ㅓ ㅔ ㅕ ㅖ
    {19, 114},                                 // ㅗ
    {57, 133}, {57, 133}, {57, 133},           // ㅘ ㅙ ㅚ
    {19, 114},                                 // ㅛ
    {38, 114},                                 // ㅜ
    {76, 133}, {76, 133}, {76, 133},           // ㅝ ㅞ ㅟ
    {38, 114},                                 // ㅠ
    {19, 114},                                 // ㅡ
    {57, 133},                                 // ㅢ
    {0, 95},                                   // ㅣ
}};

const std::array<SetBases, InitialJamoCount + 1> MedialSetBase = [] {
    std::array<SetBases, InitialJamoCount + 1> bases{};
    bases.fill({173, 215});  // missing initial included
    bases[1] = {152, 194};   // ㄱ
    bases[16] = {152, 194};  // ㅋ
    return bases;
}();

const std::array<std::uint16_t, MedialJamoCount + 1> FinalSetBase = {
    263,                 // missing: as ㅣ
    236, 290, 236, 290,  // ㅏ ㅐ ㅑ ㅒ
    263, 290, 263, 290,  // ㅓ ㅔ ㅕ ㅖ
    317,                 // ㅗ
    236, 290, 263,       // ㅘ ㅙ ㅚ
    317, 317,            // ㅛ ㅜ
    263, 290, 263,       // ㅝ ㅞ ㅟ
    317, 317,            // ㅠ ㅡ
    263, 263,            // ㅢ ㅣ
};

JohabFields SplitJohab(std::uint8_t firstByte, std::uint8_t secondByte) {
    return {
        .initial = static_cast<std::uint8_t>((firstByte >> 2) & 0x1F),
        .medial = static_cast<std::uint8_t>(((firstByte & 0x03) << 3) | (secondByte >> 5)),
        .final = static_cast<std::uint8_t>(secondByte & 0x1F),
    };
}

SyllableGlyphs GlyphsOfJamo(int initialNumber, int medialNumber, int finalNumber) {
    const bool hasFinal = finalNumber != 0;
    const SetBases& initialBases = InitialSetBase[static_cast<std::size_t>(medialNumber)];
    const SetBases& medialBases = MedialSetBase[static_cast<std::size_t>(initialNumber)];
    SyllableGlyphs glyphs;
    if (initialNumber != 0) {
        glyphs.initial =
            (hasFinal ? initialBases.withFinal : initialBases.noFinal) + initialNumber - 1;
    }
    if (medialNumber != 0) {
        glyphs.medial = (hasFinal ? medialBases.withFinal : medialBases.noFinal) + medialNumber - 1;
    }
    if (hasFinal) {
        glyphs.final = FinalSetBase[static_cast<std::size_t>(medialNumber)] + finalNumber - 1;
    }
    return glyphs;
}

SyllableGlyphs GlyphsOfSyllable(std::uint8_t firstByte, std::uint8_t secondByte) {
    const JohabFields fields = SplitJohab(firstByte, secondByte);
    return GlyphsOfJamo(JamoNumber(JamoPosition::Initial, fields.initial),
                        JamoNumber(JamoPosition::Medial, fields.medial),
                        JamoNumber(JamoPosition::Final, fields.final));
}

std::uint8_t AsciiGlyphNumber(std::uint8_t byte) {
    if (byte < 32) return 0;
    if (byte <= 126) return static_cast<std::uint8_t>(byte - 31);
    return 1;
}
