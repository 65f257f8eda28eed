// SPDX-License-Identifier: GPL-2.0-or-later
// Legibility of the GHan10.Fnt the build made, against Unifont's own syllables.
#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <string>
#include <vector>

#include "tests/text/BuiltFont.h"

namespace {

// Unifont lowers the bar of ㅜ and ㅠ by one row before a final ㄴ and before no other final.
// One vowel glyph serves every final, so it keeps the bar where the other 26 finals want it
// and the stem shows above each of them (see StemOfTheLongVowels); these syllables are a row
// off from Unifont's by that bar.
bool BarSitsHigherThanUnifonts(int syllable) {
    const int v = syllable / (FinalJamoCount + 1) % MedialJamoCount;
    const int t = syllable % (FinalJamoCount + 1);
    return (v == 13 || v == 17) && t == 4;
}

// The compound vowels with a final share one set of initials, which Unifont stands two rows
// higher over ㅝ ㅞ ㅟ than over ㅘ ㅙ ㅚ ㅢ. The set keeps each initial's full height between
// the two, so these syllables lie a row or two off Unifont's, which the pixel count calls
// confused however they read; HangulShapesTest holds their shapes instead.
bool CompoundVowelWithAFinal(int syllable) {
    const int v = syllable / (FinalJamoCount + 1) % MedialJamoCount;
    const int t = syllable % (FinalJamoCount + 1);
    return t != 0 && (v == 9 || v == 10 || v == 11 || v == 14 || v == 15 || v == 16 || v == 19);
}

TEST(FontLegibility, EverySyllableOfTheGameTextsReadsAsItself) {
    constexpr int FewPixels = 3;
    const BuiltFont& f = Built();
    for (const std::string& text : GameTexts()) {
        for (const int s : SyllablesOf(text)) {
            const SyllableScore& score = f.scores[static_cast<std::size_t>(s)];
            if (CompoundVowelWithAFinal(s)) continue;
            if (BarSitsHigherThanUnifonts(s)) {
                EXPECT_LE(score.wrongPixels, 2 * 13 + FewPixels)
                    << SyllableUtf8(s) << " in " << text;
                continue;
            }
            EXPECT_FALSE(score.confused) << SyllableUtf8(s) << " in \"" << text << "\" reads like "
                                         << SyllableUtf8(score.nearest);
            EXPECT_LE(score.wrongPixels, FewPixels) << SyllableUtf8(s) << " in \"" << text << "\"";
        }
    }
}

int InkIn(std::uint16_t row) {
    return std::popcount(static_cast<unsigned>(row));
}

TEST(FontLegibility, StemOfTheLongVowels) {
    // ㅜ and ㅠ with a final: one bar, then at least two rows of stem before the final begins,
    // in the stem columns Unifont draws.
    const BuiltFont& f = Built();
    for (const int v : {13, 17}) {
        for (int l = 0; l < InitialJamoCount; ++l) {
            for (int t = 1; t <= FinalJamoCount; ++t) {
                const int s = (l * MedialJamoCount + v) * (FinalJamoCount + 1) + t;
                const std::string name = SyllableUtf8(s);
                const Bitmap16 made = ComposeSyllable(f.components, s);
                const Bitmap16& unifont = f.targets.glyphs[static_cast<std::size_t>(s)];
                std::size_t bar = 5;
                while (bar < 10 && InkIn(made[bar]) < 11) ++bar;
                ASSERT_LT(bar, 10u) << name << ": no bar";
                EXPECT_LT(InkIn(made[bar + 1]), 11) << name << ": the bar doubles";
                std::size_t unifontBar = 5;
                while (InkIn(unifont[unifontBar]) < 11) ++unifontBar;
                const std::uint16_t stem = unifont[unifontBar + 1];
                const Bitmap16& final =
                    f.components[static_cast<std::size_t>(GlyphsOfSyllableIndex(s).final)];
                for (const std::size_t row : {bar + 1, bar + 2}) {
                    EXPECT_EQ(made[row] & stem, stem) << name << ": stem missing in row " << row;
                    EXPECT_EQ(final[row], 0) << name << ": the final reaches row " << row;
                }
            }
        }
    }
}

TEST(FontLegibility, FinalsUnderTheFlatVowelsAreUnifonts) {
    // ㅗ ㅛ ㅡ share their finals' glyphs with ㅜ and ㅠ, whose stem runs down into the final's
    // zone; a copy of that stem in a final shows as a speck beside it under the flat vowels
    // (은 of the menu's first line). Below the bar these syllables are Unifont's, pixel for pixel.
    const BuiltFont& f = Built();
    for (const int v : {8, 12, 18}) {
        for (int l = 0; l < InitialJamoCount; ++l) {
            for (int t = 1; t <= FinalJamoCount; ++t) {
                const int s = (l * MedialJamoCount + v) * (FinalJamoCount + 1) + t;
                const Bitmap16 made = ComposeSyllable(f.components, s);
                const Bitmap16& unifont = f.targets.glyphs[static_cast<std::size_t>(s)];
                for (std::size_t row = 9; row < 16; ++row)
                    EXPECT_EQ(made[row], unifont[row]) << SyllableUtf8(s) << " row " << row;
            }
        }
    }
}

// Ink pixels of a glyph with no inked 8-neighbour.
std::vector<std::pair<int, int>> Specks(const Bitmap16& glyph) {
    const auto ink = [&](int r, int c) {
        return r >= 0 && r < 16 && c >= 0 && c < 16 &&
               ((glyph[static_cast<std::size_t>(r)] >> (15 - c)) & 1) != 0;
    };
    std::vector<std::pair<int, int>> specks;
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            if (!ink(r, c)) continue;
            bool joined = false;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc)
                    joined |= (dr != 0 || dc != 0) && ink(r + dr, c + dc);
            }
            if (!joined) specks.push_back({r, c});
        }
    }
    return specks;
}

TEST(FontLegibility, CommonSyllablesHoldNoSpecks) {
    // A pixel that joins no stroke is dirt to a reader, however few pixels it costs; Unifont's
    // syllables have none.
    const BuiltFont& f = Built();
    for (int s = 0; s < SyllableCount; ++s) {
        if (!f.ks[static_cast<std::size_t>(s)]) continue;
        for (const auto& [r, c] : Specks(ComposeSyllable(f.components, s)))
            ADD_FAILURE() << SyllableUtf8(s) << ": speck at row " << r << ", column " << c;
    }
}

TEST(FontLegibility, CompoundVowelsWithAFinalDrawOneBar) {
    // The vowels built on ㅗ ㅜ ㅡ share their initials with the other family when a final
    // follows; a bar row left over from the other layout doubles the bar (권 and 궐 did).
    const BuiltFont& f = Built();
    for (const int v : {9, 10, 11, 14, 15, 16, 19}) {
        for (int l = 0; l < InitialJamoCount; ++l) {
            for (int t = 0; t <= FinalJamoCount; ++t) {
                const int s = (l * MedialJamoCount + v) * (FinalJamoCount + 1) + t;
                if (!f.ks[static_cast<std::size_t>(s)]) continue;
                const Bitmap16 made = ComposeSyllable(f.components, s);
                for (std::size_t row = 4; row < 11; ++row) {
                    EXPECT_FALSE(InkIn(made[row] & 0xFFE0) >= 8 &&
                                 InkIn(made[row + 1] & 0xFFE0) >= 8)
                        << SyllableUtf8(s) << ": bar in rows " << row << " and " << row + 1;
                }
            }
        }
    }
}

}  // namespace
