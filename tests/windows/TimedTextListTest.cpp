// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "screen/VirtualScreen.h"
#include "tests/text/SyntheticFonts.h"
#include "text/TextDrawing.h"
#include "windows/TimedTextList.h"

namespace {

// Exercises TimedTextList by adding texts with a frame count, ageing them through DrawAndAge and
// checking either the stored slot fields or the pixels left behind. The fixture gives each test a
// cleared screen, synthetic glyphs and the solid style, all global state the drawing reads. Pixel
// checks work because no test draws in the Paper colour.
constexpr std::uint8_t Paper = 200;

class TimedTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(AllocateVirtualScreen());
        ClearScreen(Paper);
        testfonts::ClearTables();
        testfonts::InstallNumberedAscii();  // slot k: k in row 0, row 15 full
        SetTextStyle(SolidStyle);
    }
    void TearDown() override {
        FreeVirtualScreen();
        testfonts::ClearTables();
    }
    // Whether a character was drawn in the cell at (x, y): its full bottom row.
    static bool Drawn(int x, int y) { return ScreenPixel(x, y + 15) != Paper; }

    TimedTextList list;
};

TEST_F(TimedTexts, AddWithZeroFramesStoresButLeavesTheSlotFree) {
    list.Add(8, 16, MenuText("A"), 5, false, 0);
    EXPECT_EQ(list.Slot(1).x, 8);
    EXPECT_EQ(list.Slot(1).framesLeft, 0);
    list.DrawAndAge();
    EXPECT_FALSE(Drawn(8, 16));
    // Slot 1 has no frames left, so this text overwrites it and slot 2 stays unused.
    list.Add(40, 16, MenuText("B"), 5, false, 3);
    EXPECT_EQ(list.Slot(1).x, 40);
    EXPECT_EQ(list.Slot(2).framesLeft, 0);
}

TEST_F(TimedTexts, EleventhAddIsDropped) {
    for (int i = 1; i <= 11; ++i) {
        list.Add(static_cast<std::uint16_t>(16 * i), 0, MenuText("A"), 5, false, 3);
    }
    for (std::size_t i = 1; i <= TimedTextCapacity; ++i) {
        EXPECT_EQ(list.Slot(i).x, 16 * i);
        EXPECT_EQ(list.Slot(i).framesLeft, 3);
    }
    list.DrawAndAge();
    EXPECT_TRUE(Drawn(160, 0));
    EXPECT_FALSE(Drawn(176, 0));
}

TEST_F(TimedTexts, AddTakesTheLowestFreeSlot) {
    list.Add(0, 0, MenuText("A"), 5, false, 1);
    for (int i = 2; i <= 5; ++i) list.Add(0, 0, MenuText("B"), 5, false, 50);
    // One pass uses up slot 1's single frame while slots 2 to 5 still run, leaving a gap below
    // occupied slots.
    list.DrawAndAge();
    EXPECT_EQ(list.Slot(1).framesLeft, 0);
    list.Add(99, 0, MenuText("C"), 5, false, 50);
    EXPECT_EQ(list.Slot(1).x, 99);
    EXPECT_EQ(list.Slot(6).framesLeft, 0);
}

TEST_F(TimedTexts, TextIsDrawnForExactlyItsFrames) {
    list.Add(0, 0, MenuText("A"), 5, true, 3);
    list.Add(0, 32, MenuText("A"), 5, false, 65535);
    for (int frame = 1; frame <= 4; ++frame) {
        // Without this, ink from frame 3 would remain and frame 4 would still count as drawn.
        ClearScreen(Paper);
        list.DrawAndAge();
        EXPECT_EQ(Drawn(0, 0), frame <= 3) << frame;
    }
    EXPECT_EQ(list.Slot(1).framesLeft, 0);
    EXPECT_EQ(list.Slot(2).framesLeft, 65535 - 4);
}

TEST_F(TimedTexts, SlotsDrawInOrderWithTheirOwnColourAndOutline) {
    // The first two texts plot the same pixels, so the colour left there tells which slot drew
    // last.
    list.Add(0, 0, MenuText("A"), 10, false, 1);
    list.Add(0, 0, MenuText("A"), 20, false, 1);
    list.Add(64, 0, MenuText("A"), 30, true, 1);
    list.DrawAndAge();
    EXPECT_EQ(ScreenPixel(0, 15), 20);  // the higher slot on top
    EXPECT_EQ(ScreenPixel(64, 15), 30);
    EXPECT_EQ(ScreenPixel(64, 14), 0);  // outline above the full bottom row
}

TEST_F(TimedTexts, TextIsCutToEightyBytesAndACutSyllableShowsAsASpace) {
    list.Add(0, 0, MenuText(std::string(90, 'A')), 5, false, 1);
    EXPECT_EQ(list.Slot(1).text.View(), std::string(80, 'A'));

    // 79 letters, then 한: the cut keeps only the syllable's lead byte.
    list.Add(0, 64, MenuText(std::string(79, 'A') + "\xD0\x65"), 5, false, 1);
    ASSERT_EQ(list.Slot(2).text.Length(), 80u);
    EXPECT_EQ(list.Slot(2).text.At(80), 0xD0);
    list.DrawAndAge();
    unsigned row0 = 0;
    // Collects the top row of the 80th cell, x = 632 to 639, leftmost pixel as the highest bit.
    // That row holds the glyph's slot number: a lone 0xD0 as last byte maps to slot 1, whereas an
    // 'A' would read 65 - 31 = 34.
    for (int c = 0; c < 8; ++c) row0 = (row0 << 1) | (ScreenPixel(79 * 8 + c, 64) != Paper);
    EXPECT_EQ(row0, 1u);  // the space glyph, slot 1
}

}  // namespace
