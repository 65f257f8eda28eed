// SPDX-License-Identifier: GPL-2.0-or-later
// The painted art as the game shows it: tiles stacked level on level, the status texts over the
// grass, and the mage's staff and hair through his walking cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "tests/tools/PaintedArt.h"
#include "tools/kuvodat/CharacterArt.h"
#include "tools/kuvodat/DataFile.h"
#include "tools/kuvodat/Palette.h"
#include "tools/kuvodat/TileArt.h"

namespace kuvodat {
namespace {

bool GrassColoured(std::uint8_t colour) {
    return InRamp(colour, GrassRamp) || colour == MossDark || colour == MossLight;
}

// The game stacks one tile per level: the tile above covers the top face of the one below but
// none of its two side faces, so every side-face pixel of every tile stays in view.
TEST(PaintedTiles, SideFacesCarryNoGrassThatAStackWouldShow) {
    for (int i = 0; i < TileCount; ++i) {
        const IndexedImage& tile = Art().tiles[static_cast<std::size_t>(i)];
        int grass = 0;
        for (int y = 0; y < TileHeight; ++y)
            for (int x = 0; x < TileWidth; ++x)
                if (FrontFaceDepth(x, y) != 0 && GrassColoured(tile.At(x, y))) ++grass;
        EXPECT_EQ(grass, 0) << "tile " << i;
    }
}

// Stones in the soil lie at every depth of a level, so that a stack shows them scattered down
// the whole cliff and not as one band a level.
TEST(PaintedTiles, StonesInTheSoilSpreadOverTheWholeHeightOfALevel) {
    for (int i = 4; i < TileCount; ++i) {  // every kind but the paving has soil sides
        const IndexedImage& tile = Art().tiles[static_cast<std::size_t>(i)];
        for (const bool left : {true, false}) {
            std::set<int> thirds;
            std::set<int> columns;
            for (int y = 0; y < TileHeight; ++y)
                for (int x = 1; x < TileWidth - 1; ++x) {
                    const int t = FrontFaceDepth(x, y);
                    if (t == 0 || (x < 29) != left || !InRamp(tile.At(x, y), RockSideRamp))
                        continue;
                    thirds.insert((t - 1) * 3 / LevelRows);
                    columns.insert(x / 6);
                }
            EXPECT_EQ(thirds.size(), 3u) << "tile " << i << (left ? " left" : " right");
            EXPECT_GE(columns.size(), 4u) << "tile " << i << (left ? " left" : " right");
        }
    }
}

// The side faces run on from one level to the next: the foot row of a level and the head row
// of the level below it differ no more than any two neighbouring rows inside a level.
TEST(PaintedTiles, LevelsOfAStackJoinWithoutASeam) {
    const Palette& pal = Art().palette;
    for (int i = 0; i < TileCount; ++i) {
        const IndexedImage& tile = Art().tiles[static_cast<std::size_t>(i)];
        if (i < 4) continue;  // paving: a mortar joint at the foot of every course is intended
        // Mean brightness of each depth row over both faces.
        std::vector<double> sum(LevelRows + 1, 0.0);
        std::vector<int> count(LevelRows + 1, 0);
        for (int y = 0; y < TileHeight; ++y)
            for (int x = 1; x < TileWidth - 1; ++x)
                if (const int t = FrontFaceDepth(x, y); t != 0) {
                    sum[static_cast<std::size_t>(t)] += Brightness(pal[tile.At(x, y)]);
                    ++count[static_cast<std::size_t>(t)];
                }
        std::vector<double> mean(LevelRows + 1, 0.0);
        for (int t = 1; t <= LevelRows; ++t) mean[t] = sum[t] / count[t];
        double largestInside = 0;
        for (int t = 2; t <= LevelRows; ++t)
            largestInside = std::max(largestInside, std::abs(mean[t] - mean[t - 1]));
        EXPECT_LE(std::abs(mean[1] - mean[LevelRows]), largestInside + 0.5) << "tile " << i;
    }
}

// Relative luminance of a DAC entry as the screen shows it.
double Luminance(const Rgb6& c) {
    const auto linear = [](std::uint8_t v6) {
        const double v = std::round(v6 * 255.0 / 63.0) / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// The status texts stand over the map for two seconds, mostly over grass. Each of their
// colours must keep 3 : 1 against the grass around it, wherever a glyph's 8 x 16 cell falls on
// a field of grass tiles.
TEST(PaintedPalette, StatusTextsReadOverTheGrass) {
    constexpr int FieldWidth = 300;
    constexpr int FieldHeight = 200;
    IndexedImage field(FieldWidth, FieldHeight);
    const IndexedImage& grass = Art().tiles[static_cast<std::size_t>(TerrainKind::Grass) * 4];
    for (int i = -12; i <= 12; ++i)
        for (int n = -12; n <= 12; ++n)
            for (int y = 0; y < TileHeight; ++y)
                for (int x = 0; x < TileWidth; ++x)
                    if (InTopFace(x, y))
                        field.Set(29 * i + 31 * n + 120 + x, 13 * i - 14 * n + 80 + y,
                                  grass.At(x, y));
    double lightest = 0;
    for (int top = 0; top + 16 <= FieldHeight; ++top)
        for (int left = 0; left + 8 <= FieldWidth; ++left) {
            double sum = 0;
            for (int y = top; y < top + 16; ++y)
                for (int x = left; x < left + 8; ++x) {
                    ASSERT_NE(field.At(x, y), Transparent) << x << ", " << y;
                    sum += Luminance(Art().palette[field.At(x, y)]);
                }
            lightest = std::max(lightest, sum / 128);
        }
    for (const Ramp ramp : {StatusValueText, StatusNameText})
        for (int k = 0; k < ramp.count; ++k) {
            const double ink = Luminance(Art().palette[ramp.Shade(k)]);
            EXPECT_GE((ink + 0.05) / (lightest + 0.05), 3.0)
                << "colour " << int(ramp.Shade(k)) << " over grass of luminance " << lightest;
        }
}

constexpr int MageFirstFrame = 24;  // character 3: 12 frames, four facings a step

struct Rows {
    int top = 1000;
    int bottom = -1;
    int count = 0;
    int longestGap = 0;  // rows without the colour between its top and bottom
};

Rows RowsOf(const IndexedImage& frame, Ramp ramp) {
    Rows rows;
    for (int y = 0; y < frame.height; ++y) {
        bool any = false;
        for (int x = 0; x < frame.width; ++x) any = any || InRamp(frame.At(x, y), ramp);
        if (!any) continue;
        if (rows.bottom >= 0) rows.longestGap = std::max(rows.longestGap, y - rows.bottom - 1);
        rows.top = std::min(rows.top, y);
        rows.bottom = y;
        ++rows.count;
    }
    return rows;
}

// The staff is in his hand in every step of every facing: a shaft from below his hand to above
// his hat, and the gem on top of it, never a fleck of gem on its own.
TEST(PaintedMage, HoldsHisStaffInEveryFrame) {
    for (int k = 0; k < 12; ++k) {
        const IndexedImage& frame = Art().characters[static_cast<std::size_t>(MageFirstFrame + k)];
        SCOPED_TRACE(testing::Message() << "frame " << MageFirstFrame + k);
        const Rows shaft = RowsOf(frame, StaffRamp);
        EXPECT_GE(shaft.count, 20) << "rows of shaft";
        // The hand round it, or the brim of his hat in front of it, hides a few rows at most.
        EXPECT_LE(shaft.longestGap, 6) << "the shaft is broken";
        int gem = 0;
        for (int y = shaft.top - 6; y <= shaft.top + 1; ++y)
            for (int x = 0; x < frame.width; ++x) gem += InRamp(frame.At(x, y), GemRamp) ? 1 : 0;
        EXPECT_GE(gem, 6) << "gem pixels over the shaft";
    }
}

// His hair falls as far in every view: to the shoulders beside the face, and at the back down
// to the same place, straight and parted into strands.
TEST(PaintedMage, HairFallsAsFarFromBehindAsInFront) {
    for (int step = 0; step < 3; ++step) {
        const auto frame = [&](int facing) -> const IndexedImage& {
            return Art().characters[static_cast<std::size_t>(MageFirstFrame + 4 * step + facing)];
        };
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(testing::Message() << "step " << step << " side " << side);
            const Rows front = RowsOf(frame(side), SilverHairRamp);
            const Rows back = RowsOf(frame(2 + side), SilverHairRamp);
            EXPECT_NEAR(front.bottom, back.bottom, 2);
            int strands = 0;
            for (int y = back.top; y <= back.bottom; ++y)
                for (int x = 0; x < frame(2 + side).width; ++x)
                    strands += frame(2 + side).At(x, y) == SilverHairRamp.Shade(1) ? 1 : 0;
            EXPECT_GE(strands, 12) << "dark strands in the hair seen from behind";
            // Hair falls straight; a mass that narrows to a rounded foot reads as a beard.
            const auto width = [&](int y) {
                int left = frame(2 + side).width;
                int right = -1;
                for (int x = 0; x < frame(2 + side).width; ++x)
                    if (InRamp(frame(2 + side).At(x, y), SilverHairRamp)) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                return right - left + 1;
            };
            int widest = 0;
            for (int y = back.top; y <= back.bottom; ++y) widest = std::max(widest, width(y));
            const int lowQuarter = back.bottom - (back.bottom - back.top) / 4;
            EXPECT_GE(width(lowQuarter), widest * 0.85) << "row " << lowQuarter;
        }
    }
}

}  // namespace
}  // namespace kuvodat
