// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/JohabComposition.h"

namespace {

struct SyllableCase {
    const char* name;
    std::uint8_t first, second;
    int initial, medial, final;
};

TEST(GlyphsOfSyllable, KnownSyllables) {
    const SyllableCase cases[] = {
        {"ga", 0x88, 0x61, 0, 152, NoGlyph},   // 가
        {"gu", 0x8A, 0x81, 38, 165, NoGlyph},  // 구
        {"ui", 0xB7, 0x81, 68, 192, NoGlyph},  // 의
        {"han", 0xD0, 0x65, 113, 215, 239},    // 한
        {"kkot", 0x8D, 0xB9, 115, 223, 339},   // 꽃
        // The ㅝ ㅞ ㅟ family: its own initial sets, with and without a final.
        {"wo", 0xB6, 0xA1, 87, 187, NoGlyph},   // 워
        {"dwi", 0x96, 0xE1, 79, 189, NoGlyph},  // 뒤
        {"won", 0xB6, 0xA5, 144, 229, 266},     // 원
        {"wen", 0xB6, 0xC5, 144, 230, 293},     // 웬
        {"gwon", 0x8A, 0xA5, 133, 208, 266},    // 권
    };
    for (const SyllableCase& c : cases) {
        const SyllableGlyphs g = GlyphsOfSyllable(c.first, c.second);
        EXPECT_EQ(g.initial, c.initial) << c.name;
        EXPECT_EQ(g.medial, c.medial) << c.name;
        EXPECT_EQ(g.final, c.final) << c.name;
    }
}

// Every medial and initial against the set tables as published: the initial's set by the
// vowel, the vowel's by the consonant, the final's by the vowel; with a final and without.
TEST(GlyphsOfJamo, EverySetBaseOfTheTables) {
    // Medial numbers 1..21 in order: ㅏ ㅐ ㅑ ㅒ ㅓ ㅔ ㅕ ㅖ ㅗ ㅘ ㅙ ㅚ ㅛ ㅜ ㅝ ㅞ ㅟ ㅠ ㅡ ㅢ
    // ㅣ.
    const int initialNoFinal[21] = {0,  0,  0,  0,  0,  0,  0,  0,  19, 57, 57,
                                    57, 19, 38, 76, 76, 76, 38, 19, 57, 0};
    const int initialWithFinal[21] = {95,  95,  95,  95,  95,  95,  95,  95,  114, 133, 133,
                                      133, 114, 114, 133, 133, 133, 114, 114, 133, 95};
    const int finalBase[21] = {236, 290, 236, 290, 263, 290, 263, 290, 317, 236, 290,
                               263, 317, 317, 263, 290, 263, 317, 317, 263, 263};
    for (int m = 1; m <= 21; ++m) {
        for (int i = 1; i <= 19; ++i) {
            const bool gk = i == 1 || i == 16;  // ㄱ ㅋ
            const SyllableGlyphs open = GlyphsOfJamo(i, m, 0);
            EXPECT_EQ(open.initial, initialNoFinal[m - 1] + i - 1) << i << "," << m;
            EXPECT_EQ(open.medial, (gk ? 152 : 173) + m - 1) << i << "," << m;
            EXPECT_EQ(open.final, NoGlyph);
            for (const int f : {1, 27}) {
                const SyllableGlyphs closed = GlyphsOfJamo(i, m, f);
                EXPECT_EQ(closed.initial, initialWithFinal[m - 1] + i - 1) << i << "," << m;
                EXPECT_EQ(closed.medial, (gk ? 194 : 215) + m - 1) << i << "," << m;
                EXPECT_EQ(closed.final, finalBase[m - 1] + f - 1) << i << "," << m << "," << f;
            }
        }
    }
}

// The field tables: initial 2..20, medial in four runs, final 2..17 and 19..29.
TEST(JamoNumber, EveryFieldValue) {
    for (int field = 0; field < 32; ++field) {
        const auto f = static_cast<std::uint8_t>(field);
        EXPECT_EQ(JamoNumber(JamoPosition::Initial, f), field >= 2 && field <= 20 ? field - 1 : 0)
            << field;
        int medial = 0;
        if (field >= 3 && field <= 7) medial = field - 2;
        if (field >= 10 && field <= 15) medial = field - 4;
        if (field >= 18 && field <= 23) medial = field - 6;
        if (field >= 26 && field <= 29) medial = field - 8;
        EXPECT_EQ(JamoNumber(JamoPosition::Medial, f), medial) << field;
        int final = 0;
        if (field >= 2 && field <= 17) final = field - 1;
        if (field >= 19 && field <= 29) final = field - 2;
        EXPECT_EQ(JamoNumber(JamoPosition::Final, f), final) << field;
    }
}

TEST(GlyphsOfSyllable, FillAndUnusedFinalFieldsMeanNoFinalAndNoFinalSets) {
    // 가 is 0x88 0x61: the final field is the low five bits of the second byte.
    for (const int field : {1, 18, 30, 31}) {
        const SyllableGlyphs g = GlyphsOfSyllable(0x88, static_cast<std::uint8_t>(0x60 | field));
        EXPECT_EQ(g.initial, 0) << field;
        EXPECT_EQ(g.medial, 152) << field;
        EXPECT_EQ(g.final, NoGlyph) << field;
    }
    // Field 0 names no final either; field 2 (ㄱ) does, which moves the other two to the
    // with-final sets.
    EXPECT_EQ(GlyphsOfSyllable(0x88, 0x60).final, NoGlyph);
    const SyllableGlyphs gak = GlyphsOfSyllable(0x88, 0x62);  // 각
    EXPECT_EQ(gak.initial, 95);
    EXPECT_EQ(gak.medial, 194);
    EXPECT_EQ(gak.final, 236);
}

TEST(GlyphsOfSyllable, EverySyllableStaysInsideItsComponentsSets) {
    // Walks every field combination that names a full syllable; a wrong set base shows up as
    // a glyph in another component's range or a jamo number that does not come back.
    int syllables = 0;
    for (std::uint8_t fi = 0; fi < 32; ++fi) {
        for (std::uint8_t fm = 0; fm < 32; ++fm) {
            for (std::uint8_t ff = 0; ff < 32; ++ff) {
                const int i = JamoNumber(JamoPosition::Initial, fi);
                const int m = JamoNumber(JamoPosition::Medial, fm);
                const int f = JamoNumber(JamoPosition::Final, ff);
                if (i == 0 || m == 0) continue;
                const unsigned code = 0x8000u | (fi << 10) | (fm << 5) | ff;
                const SyllableGlyphs g = GlyphsOfSyllable(static_cast<std::uint8_t>(code >> 8),
                                                          static_cast<std::uint8_t>(code));
                ASSERT_GE(g.initial, 0);
                ASSERT_LT(g.initial, FirstMedialGlyph);
                EXPECT_EQ(g.initial % InitialJamoCount, i - 1);
                ASSERT_GE(g.medial, FirstMedialGlyph);
                ASSERT_LT(g.medial, FirstFinalGlyph);
                EXPECT_EQ((g.medial - FirstMedialGlyph) % MedialJamoCount, m - 1);
                if (f == 0) {
                    EXPECT_EQ(g.final, NoGlyph);
                    EXPECT_LT(g.initial, 95);  // no-final initial sets 0..4
                } else {
                    ASSERT_GE(g.final, FirstFinalGlyph);
                    ASSERT_LT(g.final, HangulComponentCount);
                    EXPECT_EQ((g.final - FirstFinalGlyph) % FinalJamoCount, f - 1);
                    EXPECT_GE(g.initial, 95);  // with-final initial sets 5..7
                }
                ++syllables;
            }
        }
    }
    EXPECT_EQ(syllables, 19 * 21 * 32);  // all 32 final fields; five of them name no final
}

TEST(JamoNumber, FieldThirtyOneAndFillCodesNameNothing) {
    for (const JamoPosition p :
         {JamoPosition::Initial, JamoPosition::Medial, JamoPosition::Final}) {
        EXPECT_EQ(JamoNumber(p, 31), 0);
        EXPECT_EQ(JamoNumber(p, 0), 0);
    }
    EXPECT_EQ(JamoNumber(JamoPosition::Initial, 1), 0);
    EXPECT_EQ(JamoNumber(JamoPosition::Medial, 2), 0);
    EXPECT_EQ(JamoNumber(JamoPosition::Final, 1), 0);
}

TEST(GlyphsOfSyllable, MissingInitialOrMedialLeavesThatComponentOut) {
    // Initial field 1 (fill) with ㅏ: only the medial, from the set of ordinary consonants.
    const SyllableGlyphs noInitial = GlyphsOfSyllable(0x84, 0x61);
    EXPECT_EQ(noInitial.initial, NoGlyph);
    EXPECT_EQ(noInitial.medial, 173);
    EXPECT_EQ(noInitial.final, NoGlyph);
    // Medial field 2 (fill) after ㄱ with final ㄴ: initial and final as with ㅣ, no medial.
    const SyllableGlyphs noMedial = GlyphsOfSyllable(0x88, 0x45);
    EXPECT_EQ(noMedial.initial, 95);
    EXPECT_EQ(noMedial.medial, NoGlyph);
    EXPECT_EQ(noMedial.final, 263 + 3);
    // A code that names nothing at all draws nothing.
    const SyllableGlyphs nothing = GlyphsOfSyllable(0x84, 0x41);
    EXPECT_EQ(nothing.initial, NoGlyph);
    EXPECT_EQ(nothing.medial, NoGlyph);
    EXPECT_EQ(nothing.final, NoGlyph);
}

TEST(AsciiGlyphNumber, ControlPrintableAndHighBytes) {
    const struct {
        int byte, glyph;
    } cases[] = {{0, 0},   {9, 0},    {30, 0},  {31, 0},  {32, 1},
                 {65, 34}, {126, 95}, {127, 1}, {128, 1}, {255, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(AsciiGlyphNumber(static_cast<std::uint8_t>(c.byte)), c.glyph) << c.byte;
    }
}

struct Visited {
    std::size_t position;
    int first, second;
    bool twoByte;
    bool operator==(const Visited&) const = default;
};

std::vector<Visited> Walk(std::string_view text) {
    std::vector<Visited> out;
    ForEachCharacter(text, [&](std::size_t p, std::uint8_t a, std::uint8_t b, bool two) {
        out.push_back({p, a, b, two});
    });
    return out;
}

TEST(ForEachCharacter, LeadBytesPairWithWhateverFollowsExceptAtTheEnd) {
    using V = std::vector<Visited>;
    EXPECT_EQ(Walk(""), V{});
    EXPECT_EQ(Walk("\x88"), (V{{1, 0x88, 0, false}}));  // lone lead byte at the end
    EXPECT_EQ(Walk("\x88\x41"), (V{{1, 0x88, 0x41, true}}));
    EXPECT_EQ(Walk("\x88\x61"
                   "A"),
              (V{{1, 0x88, 0x61, true}, {3, 'A', 0, false}}));
    EXPECT_EQ(Walk("A\xD0\x65\xD0"),
              (V{{1, 'A', 0, false}, {2, 0xD0, 0x65, true}, {4, 0xD0, 0, false}}));
    EXPECT_EQ(Walk("\xFF\xFF\xFF"), (V{{1, 0xFF, 0xFF, true}, {3, 0xFF, 0, false}}));
}

}  // namespace
