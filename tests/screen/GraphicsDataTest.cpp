// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/HeadlessHost.h"
#include "screen/Display.h"
#include "screen/GraphicsData.h"

using platform::HeadlessHost;
using platform::ProgramExit;

namespace {

// A valid file: palette entry i = (i, i/2, i/4) & 63; every sprite 2 x 2 of its own index.
std::vector<std::uint8_t> ValidFile() {
    std::vector<std::uint8_t> data(GraphicsDataSize, 0);
    for (std::size_t i = 0; i < 256; ++i) {
        data[i * 3] = static_cast<std::uint8_t>(i & 63);
        data[i * 3 + 1] = static_cast<std::uint8_t>((i / 2) & 63);
        data[i * 3 + 2] = static_cast<std::uint8_t>((i / 4) & 63);
    }
    // Only the low bytes of width and height are written; the zero fill above supplies the high
    // bytes, so each record reads as 2 x 2 with its four pixels from offset 4.
    auto put = [&](std::size_t offset, std::uint8_t colour) {
        data[offset] = 2;
        data[offset + 2] = 2;
        for (int p = 0; p < 4; ++p) data[offset + 4 + static_cast<std::size_t>(p)] = colour;
    };
    for (std::size_t i = 0; i < TileSpriteCount; ++i)
        put(768 + i * TileRecordSize, static_cast<std::uint8_t>(i));
    // Characters count from 100, so a tile loaded in a character's place shows as a wrong colour.
    for (std::size_t i = 0; i < CharacterSpriteCount; ++i)
        put(768 + TileSpriteCount * TileRecordSize + i * CharacterRecordSize,
            static_cast<std::uint8_t>(100 + i));
    return data;
}

// Replaces KUVO.DAT in the working directory. The stream closes on return, so the file is complete
// before a load opens it.
void WriteFile(const std::vector<std::uint8_t>& data) {
    std::ofstream out("KUVO.DAT", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
}

// Turns the ProgramExit that a failing load throws into its exit code; a load that returns gives
// 0.
int LoadExitCode() {
    try {
        LoadGraphicsData();
    } catch (const ProgramExit& e) {
        return e.code;
    }
    return 0;
}

TEST(GraphicsData, ExactAndLongerFilesLoadAndProgramTheDac) {
    for (std::size_t extra : {0u, 1000u}) {
        HeadlessHost host;
        auto data = ValidFile();
        data.resize(data.size() + extra, 0xEE);
        WriteFile(data);
        EXPECT_EQ(LoadExitCode(), 0);
        const auto& dac = host.GetMachine().Dac();
        // Entry 200 wraps in its first component, 200 & 63 = 8, while the third is 200 / 4 = 50
        // and needs no wrap.
        EXPECT_EQ(dac.Component(200, 0), 200 & 63);
        EXPECT_EQ(dac.Component(200, 2), 50);
        EXPECT_EQ(CharacterSprite(19)[4], 119);
        EXPECT_EQ(TileSprite(15)[4], 15);
    }
}

TEST(GraphicsData, ShortFilesStopWithError100) {
    // One byte short, empty, and cut inside the 768 bytes of palette.
    for (std::size_t size : {GraphicsDataSize - 1, std::size_t{0}, std::size_t{700}}) {
        HeadlessHost host;
        auto data = ValidFile();
        data.resize(size);
        WriteFile(data);
        EXPECT_EQ(LoadExitCode(), 100) << size;
        // rfind from position 0 matches only at the start, so the text after the prefix is left
        // unchecked.
        EXPECT_EQ(host.StandardOutput().rfind("Runtime error 100 at ", 0), 0u);
    }
}

TEST(GraphicsData, MissingFileIsFatal) {
    HeadlessHost host;
    // Other tests leave their file behind, so it has to go first; the result is ignored because
    // there may be none.
    std::remove("KUVO.DAT");
    EXPECT_EQ(LoadExitCode(), FatalExitCode);
    EXPECT_EQ(host.StandardOutput(), "File not found : KUVO.DAT\r\n");
}

TEST(GraphicsData, SpritesLoadWhenTheyFitTheirRecordAndAreRefusedOtherwise) {
    constexpr std::size_t FirstCharacter = 768 + TileSpriteCount * TileRecordSize;
    // The product w x h is held against 2700 for a tile and 3780 for a character, and a
    // character's width also against 81: 82 x 10 is only 820 pixels, yet it is refused.
    struct Case {
        std::size_t record;  // offset of the record to change
        std::uint16_t w, h;
        bool loads;
    } cases[] = {
        {768, 0, 5, false},                       // zero width
        {768 + 2 * TileRecordSize, 5, 0, false},  // zero height
        {768, 61, 45, false},                     // 2745 > 2700
        {768, 60, 45, true},                      // 2700: the tile record exactly
        {768, 73, 37, false},                     // 2701: one pixel more
        {768, 20, 261, false},                    // a height past 255 counts whole
        {FirstCharacter, 82, 10, false},          // wider than 81
        {FirstCharacter, 81, 46, true},           // 81 wide fits
        {FirstCharacter, 63, 60, true},           // 3780: the character record exactly
        {FirstCharacter, 19, 199, false},         // 3781
    };
    for (const Case& c : cases) {
        HeadlessHost host;
        auto data = ValidFile();
        // Only the four size bytes change, low byte first. A height of 261 is stored as 5 and 1;
        // read by its low byte alone, 20 x 5 would fit, while 20 x 261 = 5220 does not.
        data[c.record] = static_cast<std::uint8_t>(c.w);
        data[c.record + 1] = static_cast<std::uint8_t>(c.w >> 8);
        data[c.record + 2] = static_cast<std::uint8_t>(c.h);
        data[c.record + 3] = static_cast<std::uint8_t>(c.h >> 8);
        WriteFile(data);
        const std::string what = std::to_string(c.w) + " x " + std::to_string(c.h);
        if (c.loads) {
            EXPECT_EQ(LoadExitCode(), 0) << what;
            EXPECT_EQ(host.StandardOutput(), "") << what;
            continue;
        }
        EXPECT_EQ(LoadExitCode(), FatalExitCode) << what;
        EXPECT_EQ(host.StandardOutput().rfind("Bad sprite size in KUVO.DAT : ", 0), 0u)
            << host.StandardOutput();
    }
}

}  // namespace
