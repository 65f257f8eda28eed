// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/Png.h"

namespace {

// The pixels run row by row, so the rows are 0 1 2 and 2 1 0. They differ from each other, and a
// swapped row or column order would show.
png::IndexedPicture Checker() {
    png::IndexedPicture p;
    p.width = 3;
    p.height = 2;
    p.pixels = {0, 1, 2, 2, 1, 0};
    p.palette = {{10, 20, 30}, {200, 100, 0}, {255, 255, 255}};
    p.transparentIndex = 2;
    return p;
}

TEST(Png, IndexedRoundTripKeepsIndicesPaletteAndTransparency) {
    ASSERT_EQ(png::Write("indexed.png", Checker()), "");
    png::ReadPicture read;
    ASSERT_EQ(png::Read("indexed.png", read), "");
    EXPECT_TRUE(read.indexed);
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.indices, Checker().pixels);
    EXPECT_EQ(read.palette, Checker().palette);
    // There is one alpha for each palette entry, not for each pixel: entry 2 is the transparent
    // index and gets 0.
    EXPECT_EQ(read.paletteAlpha, (std::vector<std::uint8_t>{255, 255, 0}));
    // The RGBA form: index 1 at (1,0), index 2 transparent at (2,0).
    EXPECT_EQ(read.rgba[4], 200);
    // With four bytes a pixel, (1,0) starts at byte 4 and has its alpha at 7; the alpha of (2,0)
    // is at 8 + 3 = 11.
    EXPECT_EQ(read.rgba[7], 255);
    EXPECT_EQ(read.rgba[11], 0);
}

TEST(Png, RgbRoundTrip) {
    png::RgbPicture p{2, 1, {1, 2, 3, 4, 5, 6}};
    ASSERT_EQ(png::Write("rgb.png", p), "");
    png::ReadPicture read;
    ASSERT_EQ(png::Read("rgb.png", read), "");
    EXPECT_FALSE(read.indexed);
    EXPECT_EQ(read.rgba, (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST(Png, RefusalsNameTheFileAndLeaveNothing) {
    png::IndexedPicture wrongSize = Checker();
    // Five pixels are left where 3 x 2 needs six.
    wrongSize.pixels.pop_back();
    EXPECT_NE(png::Write("bad.png", wrongSize).find("bad.png"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("bad.png"));

    EXPECT_NE(png::Write("no-such-dir/x.png", Checker()).find("no-such-dir/x.png"),
              std::string::npos);

    std::ofstream("notpng.png") << "hello, this is text";
    png::ReadPicture read;
    EXPECT_NE(png::Read("notpng.png", read).find("not a PNG"), std::string::npos);
    EXPECT_NE(png::Read("missing.png", read).find("missing.png"), std::string::npos);

    // A real PNG cut short.
    ASSERT_EQ(png::Write("whole.png", Checker()), "");
    // Forty bytes keep the 8-byte signature and the 25-byte IHDR chunk, so the file still begins
    // as a PNG and the refusal has to come from what follows.
    std::filesystem::resize_file("whole.png", 40);
    EXPECT_NE(png::Read("whole.png", read), "");
}

TEST(Png, SixBitExpansionCoversTheRange) {
    EXPECT_EQ(png::Expand6To8(0), 0);
    EXPECT_EQ(png::Expand6To8(63), 255);
    // A plain shift by two would give 128 here and only 252 for 63; 32 * 255 / 63 is about 129.5,
    // which rounds to 130.
    EXPECT_EQ(png::Expand6To8(32), 130);
}

}  // namespace
