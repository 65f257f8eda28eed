// SPDX-License-Identifier: GPL-2.0-or-later
// A modder's whole way: unpack the built file, paint over a sprite in an RGB picture, pack, and
// start the game on the new file. The painted pixels are what changes in the first frame.
#include <gtest/gtest.h>

#include <set>

#include "platform/DisplayAdapter.h"
#include "tests/support/GameHarness.h"
#include "tests/tools/SpriteFolder.h"
#include "tools/kuvodat/Pack.h"
#include "tools/kuvodat/SpriteFiles.h"

namespace {

using namespace spritefolder;
using gamesupport::GameHarness;
using gamesupport::HarnessOptions;

constexpr int ViewRows = 384;

// The first frame of the game started in `folder`, as palette indices.
std::vector<std::uint8_t> FirstFrame(const fs::path& folder) {
    HarnessOptions options;
    options.folder = folder;
    options.soundDevices = false;
    GameHarness game(options);
    std::vector<std::uint8_t> frame;
    game.OnPoll([&] {
        if (game.Host().PicturesStarted() == 0) return;
        const platform::DisplayAdapter& display = game.Host().GetMachine().Display();
        for (int y = 0; y < ViewRows; ++y)
            for (int x = 0; x < platform::DisplayAdapter::Width; ++x)
                frame.push_back(display.Pixel(x, y));
        gamesupport::Stop();
    });
    game.Run();
    return frame;
}

TEST(ModdedSprite, PixelsPaintedInAnRgbPictureAppearInTheGame) {
    const fs::path pictures = Unpacked("modded", BuiltFile());
    // The view character stands in frame 0 (character 1, first step, facing down-left) at
    // the start. Its top rows, the head, are painted over in one colour that the frame lacks.
    const fs::path path = pictures / kuvodat::CharacterFileName(0);
    const png::ReadPicture sprite = ReadPng(path);
    const fs::path original = pictures.parent_path() / "original";
    gamesupport::PrepareDataFolder(original, {"KUVO.DAT", "Ascii.Fnt", "GHan10.Fnt"});
    const std::vector<std::uint8_t> before = FirstFrame(original);
    ASSERT_EQ(before.size(), std::size_t{640 * ViewRows});

    const std::set<std::uint8_t> shown(before.begin(), before.end());
    std::size_t paint = 254;
    while (shown.count(static_cast<std::uint8_t>(paint)) != 0 ||
           std::count(sprite.palette.begin(), sprite.palette.end(), sprite.palette[paint]) != 1)
        --paint;
    png::RgbPicture edited = Flattened(sprite, sprite.palette[255]);
    int top = 0;
    while (std::all_of(sprite.indices.begin() + top * sprite.width,
                       sprite.indices.begin() + (top + 1) * sprite.width,
                       [](std::uint8_t i) { return i == 255; }))
        ++top;
    std::size_t painted = 0;
    for (int y = top; y < top + 6; ++y)
        for (int x = 0; x < sprite.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * sprite.width + x);
            if (sprite.indices[at] == 255) continue;
            std::copy(sprite.palette[paint].begin(), sprite.palette[paint].end(),
                      edited.rgb.begin() + static_cast<std::ptrdiff_t>(at * 3));
            ++painted;
        }
    ASSERT_GT(painted, 10u);
    ASSERT_EQ(png::Write(path.string(), edited), "");

    const fs::path modded = pictures.parent_path() / "game";
    gamesupport::PrepareDataFolder(modded, {"Ascii.Fnt", "GHan10.Fnt"});
    const std::vector<std::string> faults = kuvodat::Pack(pictures, modded / "KUVO.DAT");
    ASSERT_TRUE(faults.empty()) << faults.front();
    const std::vector<std::uint8_t> after = FirstFrame(modded);
    ASSERT_EQ(after.size(), before.size());

    std::size_t changed = 0;
    for (std::size_t k = 0; k < after.size(); ++k) {
        if (after[k] == before[k]) continue;
        ++changed;
        EXPECT_EQ(after[k], paint) << "pixel " << k % 640 << ", " << k / 640;
    }
    EXPECT_EQ(changed, painted);
}

}  // namespace
