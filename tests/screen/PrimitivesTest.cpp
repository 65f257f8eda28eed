// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "platform/HeadlessHost.h"
#include "screen/VirtualScreen.h"

namespace {

class Primitives : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(AllocateVirtualScreen());
        ClearScreen(0);
    }
    void TearDown() override { FreeVirtualScreen(); }

    static int CountColour(std::uint8_t colour) {
        int n = 0;
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x) n += ScreenPixel(x, y) == colour;
        return n;
    }
    static std::uint16_t U(int v) { return static_cast<std::uint16_t>(v); }
};

std::vector<std::uint8_t> MakeSprite(int w, int h, std::size_t recordSize, std::uint8_t fill) {
    std::vector<std::uint8_t> r(recordSize, 0);
    r[0] = static_cast<std::uint8_t>(w);
    r[1] = static_cast<std::uint8_t>(w >> 8);
    r[2] = static_cast<std::uint8_t>(h);
    r[3] = static_cast<std::uint8_t>(h >> 8);
    for (std::size_t i = 4; i < r.size() && i < 4 + static_cast<std::size_t>(w * h); ++i)
        r[i] = fill;
    return r;
}

TEST_F(Primitives, PutPixelTestsItsRow) {
    PutPixel(5, 383, 9);
    PutPixel(5, 384, 9);
    PutPixel(5, U(-1), 9);
    EXPECT_EQ(ScreenPixel(5, 383), 9);
    EXPECT_EQ(CountColour(9), 1);
}

TEST_F(Primitives, HorizontalSpanBounds) {
    struct Case {
        int x1, x2, y, expected;
    } cases[] = {
        {10, 10, 0, 1},   {11, 10, 0, 0},    {-1, 600, 0, 0}, {0, 639, 383, 640},
        {0, 639, 384, 0}, {630, 700, 7, 10},  // clipped at the right edge, never into the next row
    };
    for (const Case& c : cases) {
        ClearScreen(0);
        DrawHorizontalSpan(U(c.x1), U(c.x2), U(c.y), 4);
        EXPECT_EQ(CountColour(4), c.expected) << c.x1 << ".." << c.x2 << " row " << c.y;
    }
    EXPECT_EQ(ScreenPixel(0, 8), 0);
}

TEST_F(Primitives, VerticalSpanIsCutAtTheBottomAndUnbrokenAcrossBands) {
    DrawVerticalSpan(3, 200, 200, 5);  // one pixel
    DrawVerticalSpan(3, 201, 199, 5);  // none
    EXPECT_EQ(CountColour(5), 1);
    ClearScreen(0);
    DrawVerticalSpan(3, 380, 390, 5);
    EXPECT_EQ(CountColour(5), 4);
    for (int y = 380; y <= 383; ++y) EXPECT_EQ(ScreenPixel(3, y), 5);
    ClearScreen(0);
    DrawVerticalSpan(3, U(-2), 10, 5);
    EXPECT_EQ(CountColour(5), 0);
    for (int start : {63, 127}) {
        ClearScreen(0);
        DrawVerticalSpan(8, U(start), U(start + 1), 6);
        EXPECT_EQ(ScreenPixel(8, start), 6);
        EXPECT_EQ(ScreenPixel(8, start + 1), 6);
        EXPECT_EQ(CountColour(6), 2);
    }
}

TEST_F(Primitives, FillRectBoundsAndBandCrossing) {
    FillRect(10, 350, 20, 100, 7);
    EXPECT_EQ(CountColour(7), 20 * 34);
    ClearScreen(0);
    FillRect(10, 10, 0, 5, 7);
    FillRect(10, 10, 5, 0, 7);
    EXPECT_EQ(CountColour(7), 0);
    FillRect(0, 63, 640, 2, 7);
    EXPECT_EQ(CountColour(7), 1280);
    EXPECT_EQ(ScreenPixel(639, 64), 7);
}

TEST_F(Primitives, SpriteSkipsTransparencyIsCutAtTheBottomAndSkippedAboveTheTop) {
    auto sprite = MakeSprite(3, 10, 64, 0);
    sprite[4 + 1] = 255;  // row 0, column 1 transparent; colour 0 elsewhere is drawn
    ClearScreen(9);
    DrawSprite(100, 380, sprite);
    EXPECT_EQ(ScreenPixel(100, 380), 0);
    EXPECT_EQ(ScreenPixel(101, 380), 9);
    EXPECT_EQ(ScreenPixel(102, 383), 0);
    EXPECT_EQ(CountColour(0), 3 * 4 - 1);
    ClearScreen(9);
    DrawSprite(100, U(-1), sprite);
    EXPECT_EQ(CountColour(0), 0);
}

TEST_F(Primitives, SpriteCrossesBandsAndReadsOnlyItsPixels) {
    auto sprite = MakeSprite(2, 3, 64, 3);
    sprite[4 + 6] = 99;  // past w x h: never drawn
    DrawSprite(0, 63, sprite);
    EXPECT_EQ(ScreenPixel(1, 65), 3);
    EXPECT_EQ(CountColour(3), 6);
    EXPECT_EQ(CountColour(99), 0);
}

TEST_F(Primitives, SpriteSizesThatLieAreKeptInsideRecordAndScreen) {
    // Claims 20 x 200 in a 64-byte record: only the 3 rows it holds are drawn, and only the
    // columns that lie on the screen, at the right edge and at a negative column.
    auto liar = MakeSprite(20, 200, 64, 8);
    DrawSprite(630, 0, liar);
    DrawSprite(U(-5), 100, liar);
    EXPECT_EQ(CountColour(8), 3 * 10 + 3 * 15);
    EXPECT_EQ(ScreenPixel(0, 1), 0);  // nothing spilled into the next row
    // Left of the screen the first columns are cut, and the rest keep their places.
    auto columns = MakeSprite(8, 1, 64, 0);
    for (int c = 0; c < 8; ++c) columns[4 + static_cast<std::size_t>(c)] = std::uint8_t(40 + c);
    ClearScreen(0);
    DrawSprite(U(-5), 200, columns);
    EXPECT_EQ(ScreenPixel(0, 200), 45);
    EXPECT_EQ(ScreenPixel(2, 200), 47);
    EXPECT_EQ(ScreenPixel(3, 200), 0);
    // A height past 255 counts whole (here cut only by the bottom of the screen).
    auto tall = MakeSprite(1, 300, 400, 9);
    ClearScreen(0);
    DrawSprite(10, 0, tall);
    EXPECT_EQ(CountColour(9), 300);
    auto empty = MakeSprite(0, 5, 64, 8);
    ClearScreen(0);
    DrawSprite(10, 10, empty);
    EXPECT_EQ(CountColour(8), 0);
}

}  // namespace
