// SPDX-License-Identifier: GPL-2.0-or-later
// The shapes a reader goes by, in the GHan10.Fnt the build made: where one component glyph
// serves syllables that Unifont draws in two layouts, the glyph must still read as its jamo in
// every one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/text/BuiltFont.h"

namespace {

constexpr int Initials = InitialJamoCount;
constexpr int WithFinalCompoundInitials = 133;  // the initial set before ㅘ … ㅢ with a final
constexpr int WithFinalRoundInitials = 114;     // the initial set before ㅗ ㅛ ㅜ ㅠ ㅡ

int Syllable(int l, int v, int t) {
    return (l * MedialJamoCount + v) * (FinalJamoCount + 1) + t;
}

bool Ink(const Bitmap16& glyph, int row, int column) {
    return row >= 0 && row < 16 && column >= 0 && column < 16 &&
           ((glyph[static_cast<std::size_t>(row)] >> (15 - column)) & 1) != 0;
}

// First and last inked row of a glyph within the columns given, or {-1, -1}.
std::pair<int, int> InkedRows(const Bitmap16& glyph, int lastRow, std::uint16_t columns) {
    int top = -1;
    int bottom = -1;
    for (int r = 0; r <= lastRow; ++r) {
        if ((glyph[static_cast<std::size_t>(r)] & columns) == 0) continue;
        if (top < 0) top = r;
        bottom = r;
    }
    return {top, bottom};
}

const Bitmap16& Component(int glyph) {
    return Built().components[static_cast<std::size_t>(glyph)];
}

const Bitmap16& Unifont(int syllable) {
    return Built().targets.glyphs[static_cast<std::size_t>(syllable)];
}

TEST(HangulShapes, InitialsOverTheCompoundVowelsKeepUnifontsHeight) {
    // Unifont's initial over ㅢ with a final (the family's height, with no ㅗ stem beside it)
    // against the shared glyph: as many rows, clear of the top row Unifont leaves blank, and a
    // row clear of the ㅜ bar on row 7. ㅎ alone is a row shorter: Unifont's six rows would
    // reach the top row or the bar.
    constexpr std::uint16_t InitialColumns = 0xFFC0;  // columns 0 to 9, left of the vowels
    for (int l = 0; l < Initials; ++l) {
        const auto [sourceTop, sourceBottom] =
            InkedRows(Unifont(Syllable(l, 19, 1)), 7, InitialColumns);
        const auto [top, bottom] = InkedRows(Component(WithFinalCompoundInitials + l), 15, 0xFFFF);
        const int shorter = l == 18 ? 1 : 0;
        const std::string name = SyllableUtf8(Syllable(l, 19, 1));
        EXPECT_EQ(bottom - top, sourceBottom - sourceTop - shorter) << name << " initial";
        EXPECT_GE(top, 1) << name << ": the initial touches the top row";
        EXPECT_LE(bottom, 5) << name << ": the initial meets the ㅜ bar";
    }
}

TEST(HangulShapes, TheStemsOfTheCompoundsOnORiseAboveTheInitial) {
    // Over ㅘ ㅙ ㅚ ㅢ with a final the vowel's right stem starts a row above the initial, as in
    // Unifont; level with the initial's top, the text recogniser read ㅇ as ㄱ (왕 as 광).
    int initialsTop = 16;
    for (int l = 0; l < Initials; ++l) {
        initialsTop = std::min(
            initialsTop, InkedRows(Component(WithFinalCompoundInitials + l), 15, 0xFFFF).first);
    }
    for (const int medialSet : {194, 215}) {
        for (const int v : {9, 10, 11, 19}) {
            EXPECT_LT(InkedRows(Component(medialSet + v), 15, 0x003F).first, initialsTop)
                << "vowel glyph " << medialSet + v;
        }
    }
}

TEST(HangulShapes, InitialsOverTheCompoundVowelsAreUnifontsShapes) {
    // Row for row Unifont's initial over ㅢ, raised to stand on row 5: squeezed, ㅇ read as ㅎ
    // (왕 황), ㄹ and ㅌ as ㄷ (룀 됨, 퇸 된). ㅅ and ㅎ are drawn by hand (the tests around).
    constexpr std::uint16_t InitialColumns = 0xFFC0;
    for (int l = 0; l < Initials; ++l) {
        if (l == 9 || l == 18) continue;
        const Bitmap16& source = Unifont(Syllable(l, 19, 1));
        const int shift = InkedRows(source, 7, InitialColumns).second - 5;
        const Bitmap16& glyph = Component(WithFinalCompoundInitials + l);
        for (int r = 0; r < 8; ++r) {
            const int from = r + shift;
            const std::uint16_t want =
                from < 8 ? source[static_cast<std::size_t>(from)] & InitialColumns : 0;
            EXPECT_EQ(glyph[static_cast<std::size_t>(r)], want)
                << SyllableUtf8(Syllable(l, 19, 1)) << " initial, row " << r;
        }
    }
}

TEST(HangulShapes, TheIeungKeepsItsFiveRowRing) {
    // ㅇ in every initial set is at least five rows high; in four it read as ㅎ (왕 as 황).
    for (int set = 0; set < InitialSetCount; ++set) {
        const Bitmap16& o = Component(set * Initials + 11);
        const auto [top, bottom] = InkedRows(o, 15, 0xFFFF);
        EXPECT_GE(bottom - top + 1, 5) << "ㅇ of set " << set;
    }
}

TEST(HangulShapes, TheJieutKeepsOpenLegsAndAnEmptyApex) {
    // ㅈ ㅉ ㅊ in every initial set: strokes one pixel thick (no 2 x 2 block of ink, which a
    // filled apex makes), and a bottom row of two legs apart, which ㅎ's ring never has.
    for (int set = 0; set < InitialSetCount; ++set) {
        for (const int l : {12, 13, 14}) {
            const Bitmap16& glyph = Component(set * Initials + l);
            const std::string name = "set " + std::to_string(set) + " jamo " + std::to_string(l);
            for (int r = 0; r < 15; ++r) {
                for (int c = 0; c < 15; ++c) {
                    EXPECT_FALSE(Ink(glyph, r, c) && Ink(glyph, r + 1, c) && Ink(glyph, r, c + 1) &&
                                 Ink(glyph, r + 1, c + 1))
                        << name << ": filled at row " << r << ", column " << c;
                }
            }
            const int bottom = InkedRows(glyph, 15, 0xFFFF).second;
            int runs = 0;
            for (int c = 0; c < 16; ++c)
                runs += Ink(glyph, bottom, c) && !Ink(glyph, bottom, c - 1);
            EXPECT_GE(runs, 2) << name << ": legs closed";
        }
    }
    // Before ㅗ and ㅜ with a final, ㅈ is Unifont's ㅈ over ㅜ, row for row.
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(Component(WithFinalRoundInitials + 12)[static_cast<std::size_t>(r)],
                  Unifont(Syllable(12, 13, 4))[static_cast<std::size_t>(r)])
            << "row " << r;
    }
}

TEST(HangulShapes, VowelStrokesStandClearOfTheFinal) {
    // No vowel touches its final, so ㅐ ㅒ ㅔ ㅖ stop short of ㅆ ㅅ ㅁ (냈 햇 뱀 옛). Two kinds
    // of syllable join on purpose, as Unifont joins them: ㅜ ㅠ, whose stem runs into the final,
    // and the vertical vowels before ㄴ, whose right stem runs on beside it.
    const BuiltFont& f = Built();
    for (int s = 0; s < SyllableCount; ++s) {
        const int v = s / (FinalJamoCount + 1) % MedialJamoCount;
        const int t = s % (FinalJamoCount + 1);
        if (t == 0 || t == 4 || v == 13 || v == 17) continue;
        const SyllableGlyphs parts = GlyphsOfSyllableIndex(s);
        const Bitmap16& vowel = f.components[static_cast<std::size_t>(parts.medial)];
        const Bitmap16& final = f.components[static_cast<std::size_t>(parts.final)];
        bool touches = false;
        for (int r = 0; r < 16 && !touches; ++r) {
            for (int c = 0; c < 16 && !touches; ++c) {
                if (!Ink(vowel, r, c)) continue;
                for (int dr = -1; dr <= 1; ++dr) {
                    for (int dc = -1; dc <= 1; ++dc) touches |= Ink(final, r + dr, c + dc);
                }
            }
        }
        EXPECT_FALSE(touches) << SyllableUtf8(s) << ": the vowel touches the final";
    }
}

TEST(HangulShapes, TheUBarOfTheCompoundsOnUAndTheStrokesBelowIt) {
    // Over a final: the bar on row 7, one row clear of the initial, as Unifont draws it before
    // ㄴ; below it the ㅜ stem and the right stem, ending on row 8 a row clear of the final, and
    // before ㄴ the right stem running on as far as Unifont's (row 11 in 뷘 and 퀸).
    const struct {
        int vowel;
        std::uint16_t stem;       // the ㅜ stem, in the row under the bar
        std::uint16_t rightStem;  // the last stem of the vowel
        bool runsOnBesideN;       // the final ㄴ of its set runs the stem on (not ㅞ's, which
                                  // also serves ㅐ ㅔ, whose two stems stop short of it)
    } cases[] = {
        {14, 0x0200, 0x0008, true},   // ㅝ
        {15, 0x0400, 0x0008, false},  // ㅞ
        {16, 0x0200, 0x0008, true},   // ㅟ
    };
    constexpr std::size_t BarRow = 7;
    for (const auto& c : cases) {
        for (int l = 0; l < Initials; ++l) {
            for (int t = 1; t <= FinalJamoCount; ++t) {
                const int s = Syllable(l, c.vowel, t);
                const Bitmap16 made = ComposeSyllable(Built().components, s);
                const std::string name = SyllableUtf8(s);
                EXPECT_EQ(made[BarRow] & 0x7F00, 0x7F00) << name << ": no bar on row 7";
                EXPECT_EQ(made[BarRow - 1] & 0xFF80, 0) << name << ": the initial meets the bar";
                EXPECT_EQ(made[BarRow + 1] & c.stem, c.stem) << name << ": no ㅜ stem";
                int stemEnd = 0;
                while (stemEnd < 15 && (made[static_cast<std::size_t>(stemEnd + 1)] & c.rightStem))
                    ++stemEnd;
                if (t == 4 && c.runsOnBesideN) {
                    int sourceEnd = 0;
                    const Bitmap16& source = Unifont(s);
                    while (sourceEnd < 15 &&
                           (source[static_cast<std::size_t>(sourceEnd + 1)] & c.rightStem))
                        ++sourceEnd;
                    EXPECT_GE(stemEnd, sourceEnd) << name << ": the right stem cut short";
                } else {
                    EXPECT_GE(stemEnd, 8) << name << ": the right stem cut short";
                }
            }
        }
    }
}

TEST(HangulShapes, TheSiotOverTheCompoundVowelsIsSymmetric) {
    // ㅅ before the compound vowels with a final (쉽, 쉼): each row mirrors about the apex.
    const Bitmap16& siot = Component(WithFinalCompoundInitials + 9);
    const auto [top, bottom] = InkedRows(siot, 15, 0xFFFF);
    int apex = 0;
    while (!Ink(siot, top, apex)) ++apex;
    for (int r = top; r <= bottom; ++r) {
        for (int d = 1; d < 8; ++d)
            EXPECT_EQ(Ink(siot, r, apex - d), Ink(siot, r, apex + d)) << "row " << r;
    }
}

}  // namespace
