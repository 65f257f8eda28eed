// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "tools/fontgen/ComponentFit.h"
#include "tools/fontgen/JohabText.h"
#include "tools/fontgen/UnifontHex.h"

namespace {

TEST(Utf8ToJohab, KnownSyllablesAndAscii) {
    EXPECT_EQ(Utf8ToJohab("\xEA\xB0\x80"), "\x88\x61");                // 가
    EXPECT_EQ(Utf8ToJohab("\xED\x95\x9C"), "\xD0\x65");                // 한
    EXPECT_EQ(Utf8ToJohab("\xEA\xBD\x83"), "\x8D\xB9");                // 꽃
    EXPECT_EQ(Utf8ToJohab("A \xEC\x9D\x98"), "A \xB7\x81");            // A 의
    EXPECT_THROW(Utf8ToJohab("\xE3\x81\x82"), std::invalid_argument);  // not Hangul
}

TEST(GlyphsOfSyllableIndex, AgreesWithTheJohabCodeOfEverySyllable) {
    // The fit works in Unicode order, the game in Johab: both must pick the same components.
    for (int s = 0; s < SyllableCount; ++s) {
        const char32_t code = 0xAC00 + static_cast<char32_t>(s);
        const std::string utf8 = {static_cast<char>(0xE0 | (code >> 12)),
                                  static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                                  static_cast<char>(0x80 | (code & 0x3F))};
        const std::string johab = Utf8ToJohab(utf8);
        ASSERT_EQ(johab.size(), 2u);
        const SyllableGlyphs fromJohab = GlyphsOfSyllable(static_cast<std::uint8_t>(johab[0]),
                                                          static_cast<std::uint8_t>(johab[1]));
        const SyllableGlyphs fromIndex = GlyphsOfSyllableIndex(s);
        ASSERT_EQ(fromIndex.initial, fromJohab.initial) << s;
        ASSERT_EQ(fromIndex.medial, fromJohab.medial) << s;
        ASSERT_EQ(fromIndex.final, fromJohab.final) << s;
    }
}

TEST(FitComponents, RecoversSyllablesThatAreExactlyComposable) {
    // Targets made by OR-ing random components: a fit exists with no wrong pixel, and the
    // fitter must find one.
    ComponentGlyphs made{};
    std::mt19937 random(7);
    for (Bitmap16& glyph : made) {
        for (std::uint16_t& row : glyph) {
            row = static_cast<std::uint16_t>(random() & random() & random());  // sparse ink
        }
    }
    std::vector<Bitmap16> targets;
    for (int s = 0; s < SyllableCount; ++s)
        targets.push_back(Compose(made, GlyphsOfSyllableIndex(s)));
    const FitFigures figures = MeasureFit(FitComponents(targets), targets);
    EXPECT_EQ(figures.wrongPixels, 0);
    EXPECT_EQ(figures.exactSyllables, SyllableCount);
    EXPECT_DOUBLE_EQ(figures.InkAgreement(), 1.0);
}

TEST(UnifontHex, ReadsNarrowAndWideGlyphsAndRefusesBadLines) {
    {
        std::ofstream out("fixture.hex");
        out << "0041:0000000018242442427E424242420000\n"
               "AC00:00000000001000101F9000900090009E01100110021004101810001000100000\n"
               "1F600:00000000000000000000000000000000\n";  // beyond the BMP: skipped
    }
    const UnifontHex font("fixture.hex");
    const auto& a = font.Glyph(0x41);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->width, 8);
    EXPECT_EQ(a->rows[4], 0x1800);  // 8-pixel rows sit in the left half
    const auto& ga = font.Glyph(0xAC00);
    ASSERT_TRUE(ga.has_value());
    EXPECT_EQ(ga->width, 16);
    EXPECT_EQ(ga->rows[2], 0x0010);
    EXPECT_EQ(ga->rows[4], 0x1F90);
    EXPECT_FALSE(font.Glyph(0x42).has_value());

    for (const char* bad : {"0041:00FF\n", "0041 0000000018242442427E424242420000\n",
                            "0041:000000001824244242ZE424242420000\n"}) {
        std::ofstream("bad.hex") << bad;
        EXPECT_THROW(UnifontHex("bad.hex"), std::runtime_error) << bad;
    }
}

}  // namespace
