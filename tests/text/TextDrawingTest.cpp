// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "screen/VirtualScreen.h"
#include "tests/text/SyntheticFonts.h"
#include "text/TextDrawing.h"

namespace {

// Draws short byte strings onto the virtual screen and reads the pixels back to see which glyph
// landed where and in which colour. The fixture gives each test a screen filled with one
// background colour and glyph tables whose ink spells the glyph's own number, so a row read back
// as bits names the glyph. Tests about colour, outlines or clipping replace those tables with one
// plain glyph. Screen, tables, style and glyph buffer are shared state outside the fixture, so
// whatever a test needs must be set before it draws. No test may draw in the background colour,
// since such ink counts as untouched.
constexpr std::uint8_t Background = 200;

class TextDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here leaves SetUp and skips the test body, so no test draws without a
        // screen; TearDown still runs.
        ASSERT_TRUE(AllocateVirtualScreen());
        ClearScreen(Background);
        testfonts::ClearTables();
        testfonts::InstallNumberedAscii();
        testfonts::InstallNumberedHangul();
        // TearDown does not put the style back, so a gradient or unknown style from an earlier
        // test would otherwise carry over.
        SetTextStyle(SolidStyle);
    }
    void TearDown() override {
        FreeVirtualScreen();
        testfonts::ClearTables();
    }

    // The ink of `width` pixels from (x, y) as a number, leftmost pixel highest.
    static unsigned InkBits(int x, int y, int width, std::uint8_t paper = Background) {
        unsigned bits = 0;
        // Slot 34 is 00100010 in binary, so ink in columns 2 and 6 reads back as 34.
        for (int c = 0; c < width; ++c) bits = (bits << 1) | (ScreenPixel(x + c, y) != paper);
        return bits;
    }
    static int ChangedPixels() {
        int n = 0;
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x) n += ScreenPixel(x, y) != Background;
        return n;
    }
    // Pixels of one colour within the 16 x 16 cell at (x, y), as (column, row) pairs.
    static std::set<std::pair<int, int>> CellPixels(int x, int y, std::uint8_t colour) {
        std::set<std::pair<int, int>> found;
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                if (ScreenPixel(x + c, y + r) == colour) found.insert({c, r});
        return found;
    }
    static MenuText Text(std::string_view bytes) { return MenuText(bytes); }
};

TEST_F(TextDrawing, SingleBytesDrawTheirAsciiSlotInTheLeftHalfOfTheCell) {
    // From 31 to 126 the slot is the byte less 31: 'A' is 65 - 31 = 34 and '~' is 126 - 31 = 95.
    // Lower bytes share slot 0, and 127 shares slot 1 with the space.
    const struct {
        int byte, slot;
    } cases[] = {{'A', 34}, {9, 0}, {0, 0}, {30, 0}, {31, 0}, {' ', 1}, {'~', 95}, {127, 1}};
    for (const auto& c : cases) {
        ClearScreen(Background);
        const char byte = static_cast<char>(c.byte);
        // The explicit length of 1 keeps byte 0 as a character; taken as a C string it would be
        // empty text.
        DrawText(8, 16, Text(std::string_view(&byte, 1)), 5, false);
        // Slot 0 has no ink in row 0, so 0 here would also fit a blank screen; the full row 15
        // checked next proves that a glyph was drawn.
        EXPECT_EQ(InkBits(8, 16, 8), static_cast<unsigned>(c.slot)) << c.byte;
        EXPECT_EQ(InkBits(8, 31, 16), 0xFF00u) << c.byte;  // row 15: left half only
        EXPECT_EQ(ScreenPixel(8, 31), 5);
    }
}

TEST_F(TextDrawing, LoneLeadByteAtTheEndIsTheSpaceInAnEightPixelCell) {
    DrawText(40, 0, Text("A\x88"), 5, false);
    EXPECT_EQ(InkBits(40, 0, 8), 34u);
    EXPECT_EQ(InkBits(48, 0, 8), 1u);
    EXPECT_EQ(InkBits(48, 15, 16), 0xFF00u);  // nothing from x 56 on
}

TEST_F(TextDrawing, SyllableTakesSixteenPixelsAndTheNextCharacterFollows) {
    // The literal is split because a hex escape takes in all hex digits after it, and "A" is one.
    DrawText(40, 0,
             Text("\x88\x61"
                  "A"),
             5, false);                       // 가 A
    // Glyph g carries g + 1, so even glyph 0 leaves ink and can be told from a missing part.
    EXPECT_EQ(InkBits(40, 0, 16), 0u + 1);    // initial glyph 0
    EXPECT_EQ(InkBits(40, 2, 16), 152u + 1);  // medial glyph 152
    EXPECT_EQ(InkBits(40, 4, 16), 0u);        // no final
    EXPECT_EQ(InkBits(56, 0, 8), 34u);        // "A" from x + 16
}

TEST_F(TextDrawing, LeadByteTakesAnyFollowingByteEvenBelow128) {
    // 0x88 0x41: initial ㄱ, medial field 2 (fill), final field 1: the initial alone.
    DrawText(40, 0,
             Text("\x88"
                  "A"),
             5, false);
    EXPECT_EQ(InkBits(40, 0, 16), 1u);
    EXPECT_EQ(InkBits(40, 15, 16), 0u);  // no ASCII "A" (its row 15 is full)
}

TEST_F(TextDrawing, FinalComesFromTheSetOfTheVowel) {
    DrawText(0, 0, Text("\xD0\x65"), 5, false);  // 한
    // With 19 initials, 21 medials and 27 finals to a set, 113 is 5 x 19 + 18, 215 is 152 + 3 x 21
    // and 239 is 236 + 3.
    EXPECT_EQ(InkBits(0, 0, 16), 113u + 1);
    EXPECT_EQ(InkBits(0, 2, 16), 215u + 1);
    EXPECT_EQ(InkBits(0, 4, 16), 239u + 1);
}

TEST_F(TextDrawing, GradientAddsHalfTheRowAndWrapsAt256) {
    AsciiGlyph full;
    full.fill(0xFF);
    testfonts::InstallUniformAscii(full);
    SetTextStyle(GradientStyle);
    DrawText(0, 0, Text("A"), 250, false);
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(ScreenPixel(3, r), static_cast<std::uint8_t>(250 + r / 2)) << "row " << r;
    }
    // Row 11 reaches 250 + 5 = 255; row 12 would be 256, which a byte holds as 0.
    EXPECT_EQ(ScreenPixel(0, 12), 0);
    EXPECT_EQ(ScreenPixel(0, 15), 1);
}

TEST_F(TextDrawing, UnknownStyleDrawsNothing) {
    SetTextStyle(2);
    // One single byte and one syllable, with the outline asked for, so neither kind of character
    // nor its outline may draw.
    DrawText(0, 0, Text("A\x88\x61"), 5, true);
    EXPECT_EQ(ChangedPixels(), 0);
}

TEST_F(TextDrawing, OutlineIsCutAtTheCellEdgesAndAtItsMiddle) {
    using Pixels = std::set<std::pair<int, int>>;
    // Each dot grows to the 3 x 3 block around it, less what crosses the cell's edge or the line
    // between columns 7 and 8. The dot at column 7, row 0 therefore keeps only columns 6 and 7 of
    // rows 0 and 1.
    const struct {
        int row, column;
        Pixels outline;
    } cases[] = {
        {0, 7, {{6, 0}, {7, 0}, {6, 1}, {7, 1}}},
        {15, 8, {{8, 14}, {9, 14}, {8, 15}, {9, 15}}},
        {5, 3, {{2, 4}, {3, 4}, {4, 4}, {2, 5}, {3, 5}, {4, 5}, {2, 6}, {3, 6}, {4, 6}}},
    };
    for (const auto& c : cases) {
        ClearScreen(Background);
        GlyphBuffer.fill(0);
        // A row is two bytes, left half first with bit 7 leftmost: row 15, column 8 is byte 31,
        // mask 0x80.
        const std::size_t byte = 2 * static_cast<std::size_t>(c.row) + (c.column >= 8 ? 1 : 0);
        GlyphBuffer[byte] = static_cast<std::uint8_t>(0x80u >> (c.column % 8));
        const auto before = GlyphBuffer;
        OutlineGlyph(32, 32);
        EXPECT_EQ(CellPixels(32, 32, 0), c.outline) << c.row << "," << c.column;
        EXPECT_EQ(ChangedPixels(), static_cast<int>(c.outline.size()));
        EXPECT_EQ(GlyphBuffer, before);  // restored for the glyph itself
    }
}

TEST_F(TextDrawing, OutlineLiesUnderTheGlyphAndTakesTheGradientFromColourZero) {
    AsciiGlyph dot{};
    dot[5] = 0x10;  // row 5, column 3
    testfonts::InstallUniformAscii(dot);
    SetTextStyle(GradientStyle);
    DrawText(16, 0, Text("A"), 40, true);
    EXPECT_EQ(ScreenPixel(16 + 3, 5), 40 + 2);  // the glyph over its own outline
    EXPECT_EQ(ScreenPixel(16 + 2, 4), 2);       // outline row 4
    EXPECT_EQ(ScreenPixel(16 + 4, 6), 3);       // outline row 6
    // The outline covers the dot's own place too, so glyph and outline together change 3 x 3
    // pixels, not 10.
    EXPECT_EQ(ChangedPixels(), 9);
}

TEST_F(TextDrawing, CellTextBarIsOnePixelNarrowerAndOneRowShorterThanTheCells) {
    testfonts::ClearTables();  // no ink: only the bar shows
    DrawCellText(2, 3, Text("AB"), 5, 77);
    for (int y = 47; y <= 64; ++y) {
        for (int x = 15; x <= 32; ++x) {
            // Cell (2, 3) starts at pixel (16, 48). Two characters span 16 x 16 pixels, and the
            // bar stops one short each way, at 30 and 62; the loops look one pixel beyond the
            // cells on every side.
            const bool inBar = x >= 16 && x <= 30 && y >= 48 && y <= 62;
            ASSERT_EQ(ScreenPixel(x, y), inBar ? 77 : Background) << x << "," << y;
        }
    }
    EXPECT_EQ(ChangedPixels(), 15 * 15);

    testfonts::InstallNumberedAscii();
    DrawCellText(2, 3, Text("AB"), 5, 77);
    // The text now lies on the bar, so the bar's colour is the paper.
    EXPECT_EQ(InkBits(16, 48, 8, 77), 34u);
    EXPECT_EQ(InkBits(24, 48, 8, 77), 35u);
    EXPECT_EQ(ScreenPixel(31, 63), 5);  // the text's last row and column are still drawn
}

TEST_F(TextDrawing, EmptyCellTextDrawsNothing) {
    DrawCellText(2, 3, Text(""), 5, 77);
    EXPECT_EQ(ChangedPixels(), 0);
}

TEST_F(TextDrawing, EmptyGlyphSlotsDrawNothing) {
    testfonts::ClearTables();
    // Covers a letter, a syllable without a final, one with a final, and a control byte, each
    // meeting an empty slot.
    DrawText(0, 0, Text("A\x88\x61\xD0\x65\x01"), 5, true);
    EXPECT_EQ(ChangedPixels(), 0);
}

TEST_F(TextDrawing, RowsBelowTheScreenAreDropped) {
    AsciiGlyph full;
    full.fill(0xFF);
    testfonts::InstallUniformAscii(full);
    DrawText(0, 380, Text("A"), 5, false);
    // Only rows 380 to 383 of the sixteen fit on the screen.
    EXPECT_EQ(ChangedPixels(), 4 * 8);
    EXPECT_EQ(ScreenPixel(0, 0), Background);  // nothing wrapped to the top
}

}  // namespace
