// SPDX-License-Identifier: GPL-2.0-or-later
// Every vector path of the sprite blit leaves the pixels the plain loop leaves: the game's own
// sprites at and past every edge of the screen, and rows of every length at every alignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "screen/Blit.h"
#include "screen/GraphicsData.h"
#include "screen/VirtualScreen.h"

namespace {

using Picture = std::vector<std::uint8_t>;

// A record of the given size, about a third of its pixels transparent.
std::vector<std::uint8_t> SpeckledSprite(unsigned width, unsigned height, std::uint32_t seed) {
    std::vector<std::uint8_t> record(4 + static_cast<std::size_t>(width) * height);
    record[0] = static_cast<std::uint8_t>(width);
    record[1] = static_cast<std::uint8_t>(width >> 8);
    record[2] = static_cast<std::uint8_t>(height);
    record[3] = static_cast<std::uint8_t>(height >> 8);
    std::mt19937 random(seed);
    for (std::size_t i = 4; i < record.size(); ++i) {
        const auto v = static_cast<std::uint8_t>(random());
        record[i] = v % 3 == 0 ? TransparentColour : v;
    }
    return record;
}

// The 52 records of the build's KUVO.DAT, each with its record's full length.
std::vector<std::vector<std::uint8_t>> GameSprites() {
    std::ifstream in(std::string(KUVO_RUN_DIR) + "/KUVO.DAT", std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
    std::vector<std::vector<std::uint8_t>> sprites;
    std::size_t at = PaletteSize;
    for (std::size_t i = 0; i < TileSpriteCount + CharacterSpriteCount; ++i) {
        const std::size_t size = i < TileSpriteCount ? TileRecordSize : CharacterRecordSize;
        if (at + size > file.size()) break;
        sprites.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                             file.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    return sprites;
}

class BlitPaths : public testing::TestWithParam<BlitPath> {
  protected:
    void SetUp() override {
        if (!BlitPathSupported(GetParam())) {
            GTEST_SKIP() << "this processor has no " << BlitPathName(GetParam());
        }
        ASSERT_TRUE(AllocateVirtualScreen());
        previous_ = UseSpriteBlitter(nullptr);
    }
    void TearDown() override {
        UseSpriteBlitter(previous_);
        FreeVirtualScreen();
    }

    // The picture after `draw`, drawn over a pattern with the given blit path.
    template <class Draw>
    static Picture DrawnWith(BlitPath path, Draw draw) {
        static const Picture pattern = [] {
            Picture p(BandSize * BandCount);
            for (std::size_t i = 0; i < p.size(); ++i) {
                p[i] = static_cast<std::uint8_t>(i % ScreenWidth * 7 + i / ScreenWidth * 13);
            }
            return p;
        }();
        for (std::size_t b = 0; b < BandCount; ++b) {
            std::memcpy(VirtualScreen[b], pattern.data() + b * BandSize, BandSize);
        }
        UseSpriteBlitter(BlitterFor(path));
        draw();
        Picture picture(BandSize * BandCount);
        for (std::size_t b = 0; b < BandCount; ++b) {
            std::memcpy(picture.data() + b * BandSize, VirtualScreen[b], BandSize);
        }
        return picture;
    }

    // The first pixel where the two pictures differ, as "x,y", or "" when they are the same.
    static std::string FirstDifference(const Picture& a, const Picture& b) {
        if (std::memcmp(a.data(), b.data(), a.size()) == 0) return "";
        const auto i = static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin()).first -
                                                a.begin());
        return std::to_string(i % ScreenWidth) + "," + std::to_string(i / ScreenWidth);
    }

    void ExpectSameAsScalar(const std::string& what, auto draw) {
        const Picture expected = DrawnWith(BlitPath::Scalar, draw);
        const Picture actual = DrawnWith(GetParam(), draw);
        EXPECT_EQ(FirstDifference(expected, actual), "") << what;
    }

  private:
    SpriteBlitter previous_ = nullptr;
};

TEST_P(BlitPaths, GameSpritesAtAndPastEveryEdge) {
    const auto sprites = GameSprites();
    ASSERT_EQ(sprites.size(), TileSpriteCount + CharacterSpriteCount);
    // Inside, on each edge, one pixel in, half over it, and wholly past it on every side.
    constexpr std::uint16_t Xs[] = {0,   1,   17,    290,   558,   559,   600,   620,   639,
                                    640, 700, 32767, 32768, 65535, 65500, 65480, 65456, 65000};
    constexpr std::uint16_t Ys[] = {0, 1, 40, 63, 64, 184, 320, 350, 383, 384, 65535, 65500};
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        ExpectSameAsScalar("sprite " + std::to_string(i), [&] {
            for (const std::uint16_t x : Xs) {
                for (const std::uint16_t y : Ys) DrawSprite(x, y, sprites[i]);
            }
        });
    }
}

TEST_P(BlitPaths, RowsOfEveryLengthAtEveryAlignment) {
    // Lengths around every vector size the paths use, up to rows wider than the screen; each
    // drawn from 64 neighbouring columns and flush with the right edge, across a band boundary.
    std::vector<unsigned> widths;
    for (unsigned w = 1; w <= 200; ++w) widths.push_back(w);
    for (const unsigned w : {255u, 256u, 257u, 600u, 639u, 640u, 641u, 700u}) widths.push_back(w);
    for (const unsigned width : widths) {
        const auto sprite = SpeckledSprite(width, 5, width);
        ExpectSameAsScalar("width " + std::to_string(width), [&] {
            for (unsigned left = 0; left < 64; ++left) {
                DrawSprite(static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(left * 6),
                           sprite);
            }
            DrawSprite(static_cast<std::uint16_t>(width < 640 ? 640 - width : 0), 61, sprite);
            DrawSprite(static_cast<std::uint16_t>(65536 - width / 2), 381, sprite);
        });
    }
}

TEST_P(BlitPaths, FullyTransparentAndFullyOpaqueRows) {
    for (const std::uint8_t fill : {std::uint8_t{255}, std::uint8_t{0}, std::uint8_t{254}}) {
        std::vector<std::uint8_t> sprite(4 + 81 * 41, fill);
        sprite[0] = 81;
        sprite[1] = 0;
        sprite[2] = 41;
        sprite[3] = 0;
        ExpectSameAsScalar("fill " + std::to_string(fill), [&] {
            DrawSprite(3, 30, sprite);
            DrawSprite(600, 350, sprite);
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Vector, BlitPaths,
                         testing::Values(BlitPath::Sse2, BlitPath::Avx2, BlitPath::Avx512),
                         [](const testing::TestParamInfo<BlitPath>& param) {
                             return std::string(BlitPathName(param.param));
                         });

}  // namespace
