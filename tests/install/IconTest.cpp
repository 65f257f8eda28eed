// SPDX-License-Identifier: GPL-2.0-or-later
// The icons the build installs, read back from their files: each one must be one of the game's
// own sprites from KUVO.DAT, in the game's colours, enlarged by a whole factor with no smoothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "common/Png.h"
#include "platform/WindowIcon.h"
#include "tools/icon/IconArt.h"

namespace {

constexpr std::size_t PaletteBytes = 768;
constexpr std::size_t TileRecords = 16;
constexpr std::size_t TileRecordBytes = 2704;
constexpr std::size_t CharacterRecordBytes = 3784;

std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One character sprite of KUVO.DAT as 8-bit RGBA, transparent (alpha 0) where the sprite is.
struct RgbaSprite {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint32_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return rgba[i + 3] == 0 ? 0
                                : (std::uint32_t{rgba[i]} << 24 | std::uint32_t{rgba[i + 1]} << 16 |
                                   std::uint32_t{rgba[i + 2]} << 8 | 255);
    }
};

RgbaSprite CharacterFromDataFile(const std::vector<std::uint8_t>& dat, int frame) {
    const std::size_t at = PaletteBytes + TileRecords * TileRecordBytes +
                           static_cast<std::size_t>(frame) * CharacterRecordBytes;
    RgbaSprite sprite;
    sprite.width = dat[at] | dat[at + 1] << 8;
    sprite.height = dat[at + 2] | dat[at + 3] << 8;
    for (int i = 0; i < sprite.width * sprite.height; ++i) {
        const std::uint8_t index = dat[at + 4 + static_cast<std::size_t>(i)];
        for (int c = 0; c < 3; ++c)
            sprite.rgba.push_back(png::Expand6To8(dat[static_cast<std::size_t>(index) * 3 + c]));
        sprite.rgba.push_back(index == 255 ? 0 : 255);
    }
    return sprite;
}

RgbaSprite FromPicture(const png::ReadPicture& picture) {
    return {picture.width, picture.height, picture.rgba};
}

// The largest block size k, with the grid's offset, for which the picture is made of uniform
// k x k blocks: k divides every run of one colour that does not touch the picture's border.
struct Grid {
    int k = 1;
    int offsetX = 0;
    int offsetY = 0;
};

Grid FindGrid(const RgbaSprite& icon) {
    int k = 0;
    std::optional<int> offsetX, offsetY;
    auto runs = [&](bool rows) {
        const int lines = rows ? icon.height : icon.width;
        const int length = rows ? icon.width : icon.height;
        for (int line = 0; line < lines; ++line) {
            int start = 0;
            for (int i = 1; i <= length; ++i) {
                const auto at = [&](int j) { return rows ? icon.At(j, line) : icon.At(line, j); };
                if (i < length && at(i) == at(start)) continue;
                if (start > 0 && i < length) {
                    k = std::gcd(k, i - start);
                    (rows ? offsetX : offsetY) = start;
                }
                start = i;
            }
        }
    };
    runs(true);
    runs(false);
    if (k == 0) return {};
    return {k, offsetX.value_or(0) % k, offsetY.value_or(0) % k};
}

class InstalledIcon : public ::testing::TestWithParam<int> {
  protected:
    static std::string IconPath(int size) {
        const std::string side = std::to_string(size);
        return std::string(KUVO_ICON_DIR) + "/" + side + "x" + side + "/kuvo.png";
    }
};

TEST_P(InstalledIcon, IsTheLeaderSpriteEnlargedByAWholeFactorInTheGameColours) {
    const int size = GetParam();
    png::ReadPicture picture;
    ASSERT_EQ(png::Read(IconPath(size), picture), "");
    ASSERT_EQ(picture.width, size);
    ASSERT_EQ(picture.height, size);
    const RgbaSprite icon = FromPicture(picture);
    for (std::size_t i = 3; i < icon.rgba.size(); i += 4)
        ASSERT_TRUE(icon.rgba[i] == 0 || icon.rgba[i] == 255) << "smoothed alpha at " << i / 4;

    const std::vector<std::uint8_t> dat = ReadAll(std::string(KUVO_RUN_DIR) + "/KUVO.DAT");
    ASSERT_GE(dat.size(), PaletteBytes + TileRecords * TileRecordBytes + 36 * CharacterRecordBytes);
    const RgbaSprite sprite = CharacterFromDataFile(dat, icon::IconFrame);

    // Undo the enlargement: every block must be one colour.
    const Grid grid = FindGrid(icon);
    const int k = grid.k;
    // The first cell may stick out past the picture's top-left corner.
    const int originX = grid.offsetX > 0 ? grid.offsetX - k : 0;
    const int originY = grid.offsetY > 0 ? grid.offsetY - k : 0;
    const int cellsX = (size - originX + k - 1) / k;
    const int cellsY = (size - originY + k - 1) / k;
    RgbaSprite reduced{cellsX, cellsY, {}};
    for (int cy = 0; cy < cellsY; ++cy)
        for (int cx = 0; cx < cellsX; ++cx) {
            std::optional<std::uint32_t> colour;
            for (int y = originY + cy * k; y < originY + (cy + 1) * k; ++y)
                for (int x = originX + cx * k; x < originX + (cx + 1) * k; ++x) {
                    if (x < 0 || y < 0 || x >= size || y >= size) continue;
                    if (!colour) colour = icon.At(x, y);
                    ASSERT_EQ(icon.At(x, y), *colour) << "block at " << x << ", " << y;
                }
            for (int s = 24; s >= 0; s -= 8)
                reduced.rgba.push_back(static_cast<std::uint8_t>(*colour >> s));
        }

    // The reduced picture must lie somewhere on the sprite, pixel for pixel (cells outside the
    // sprite being transparent), and hold some of it.
    const auto inked = [](const RgbaSprite& p) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) n += p.At(x, y) != 0;
        return n;
    };
    bool found = false;
    for (int dy = -reduced.height; dy <= sprite.height && !found; ++dy)
        for (int dx = -reduced.width; dx <= sprite.width && !found; ++dx) {
            bool same = true;
            for (int y = 0; y < reduced.height && same; ++y)
                for (int x = 0; x < reduced.width && same; ++x)
                    same = reduced.At(x, y) == sprite.At(dx + x, dy + y);
            found = same;
        }
    EXPECT_TRUE(found && inked(reduced) > 0)
        << "the " << size << " icon, reduced by " << k << ", is no part of the leader's sprite";
    // From 64 pixels up there is room for the whole figure.
    if (size >= 64) {
        EXPECT_EQ(inked(reduced), inked(sprite)) << "part of the figure is missing";
    }
}

INSTANTIATE_TEST_SUITE_P(ThemeSizes, InstalledIcon, ::testing::Values(16, 32, 48, 64, 128, 256));

TEST(WindowIcon, IsThe32PixelIcon) {
    png::ReadPicture picture;
    ASSERT_EQ(png::Read(std::string(KUVO_ICON_DIR) + "/32x32/kuvo.png", picture), "");
    ASSERT_EQ(platform::window_icon::Width, picture.width);
    ASSERT_EQ(platform::window_icon::Height, picture.height);
    const std::vector<std::uint8_t> header(std::begin(platform::window_icon::Rgba),
                                           std::end(platform::window_icon::Rgba));
    // Transparent pixels carry no colour in either, so compare them as fully clear.
    std::vector<std::uint8_t> file = picture.rgba;
    for (std::size_t i = 0; i < file.size(); i += 4)
        if (file[i + 3] == 0) file[i] = file[i + 1] = file[i + 2] = 0;
    EXPECT_EQ(header, file);
}

// The layout for sprites the game does not have yet: the rules must hold for any figure.
TEST(IconLayout, FitsAnyFigure) {
    struct Case {
        const char* what;
        int spriteWidth, spriteHeight;
        icon::Box ink;
        int size;
        icon::Box source;
        int factor;
    };
    const Case cases[] = {
        {"small figure, enlarged to fit", 20, 20, {2, 3, 5, 7}, 16, {2, 3, 5, 7}, 2},
        {"figure exactly the icon's size", 40, 40, {4, 0, 10, 32}, 32, {4, 0, 10, 32}, 1},
        {"tall figure: head only", 61, 61, {17, 9, 25, 52}, 32, {17 + (25 - 16) / 2, 9, 16, 16}, 2},
        {"head at the sprite's left edge", 30, 60, {0, 0, 4, 60}, 16, {-6, 0, 16, 16}, 1},
    };
    for (const Case& c : cases) {
        kuvodat::IndexedImage sprite(c.spriteWidth, c.spriteHeight);
        for (int y = c.ink.top; y < c.ink.top + c.ink.height; ++y)
            for (int x = c.ink.left; x < c.ink.left + c.ink.width; ++x) sprite.Set(x, y, 7);
        const icon::IconLayout layout = icon::LayoutFor(sprite, c.size);
        EXPECT_EQ(layout.factor, c.factor) << c.what;
        EXPECT_EQ(layout.source.left, c.source.left) << c.what;
        EXPECT_EQ(layout.source.top, c.source.top) << c.what;
        EXPECT_EQ(layout.source.width, c.source.width) << c.what;
        EXPECT_EQ(layout.source.height, c.source.height) << c.what;
        const kuvodat::IndexedImage painted = icon::PaintIcon(sprite, c.size);
        EXPECT_EQ(painted.width, c.size) << c.what;
        EXPECT_EQ(painted.height, c.size) << c.what;
    }
}

TEST(IconLayout, BlankSpriteGivesABlankIcon) {
    const kuvodat::IndexedImage painted = icon::PaintIcon(kuvodat::IndexedImage(10, 10), 16);
    ASSERT_EQ(painted.pixels.size(), 256u);
    for (const std::uint8_t index : painted.pixels) EXPECT_EQ(index, kuvodat::Transparent);
}

}  // namespace
