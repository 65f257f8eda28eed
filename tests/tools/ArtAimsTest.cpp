// SPDX-License-Identifier: GPL-2.0-or-later
// How the painted art reads at 1 x: calm grass that shows no grid of repeats, sand and dirt that
// join from cell to cell, steps drawn on the back edges, two eyes in every face, a beard and a
// back of the head that read as such, and a mage who walks with his whole body.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "tests/tools/PaintedArt.h"
#include "tools/kuvodat/ArtMeasures.h"
#include "tools/kuvodat/CharacterArt.h"
#include "tools/kuvodat/DataFile.h"
#include "tools/kuvodat/Palette.h"
#include "tools/kuvodat/TileArt.h"

namespace kuvodat {
namespace {

const IndexedImage& Tile(TerrainKind kind, int edges = 0) {
    return Art().tiles[static_cast<std::size_t>(static_cast<int>(kind) * 4 + edges)];
}

const IndexedImage& Frame(int id, int step, int facing) {
    return Art().characters[static_cast<std::size_t>(12 * (id - 1) + 4 * step + facing)];
}

double BrightnessAt(const IndexedImage& img, int x, int y) {
    return Brightness(Art().palette[img.At(x, y)]);
}

TEST(ArtAims, GrassIsCalmAndShowsNoGridOfRepeats) {
    const IndexedImage& grass = Tile(TerrainKind::Grass);
    EXPECT_GE(MeanRunAlongRows(grass), 2.5);
    // More shades than the grain it replaced, which filled 77 % of the face with two.
    EXPECT_LE(TwoAdjacentShadesShare(grass, GrassRamp), 0.75);
    // Every grass cell shows this one sprite: a line along either diagonal of the face that is
    // lighter than the next runs on through the whole field as a stripe.
    EXPECT_LE(DiagonalStripes(grass, Art().palette), 1.0);
    // So does a mark of another colour (a flower), as a lattice of dots.
    for (int y = 0; y < TileHeight; ++y)
        for (int x = 0; x < TileWidth; ++x)
            if (InTopFace(x, y)) {
                ASSERT_TRUE(InRamp(grass.At(x, y), GrassRamp)) << x << ", " << y;
            }
}

// A face pixel with a neighbour outside the face lies on the cell's edge.
bool OnFaceEdge(int x, int y) {
    return InTopFace(x, y) && !(InTopFace(x - 1, y) && InTopFace(x + 1, y) && InTopFace(x, y - 1) &&
                                InTopFace(x, y + 1));
}

TEST(ArtAims, SandAndDirtRunToTheCellEdgesWithPebblesScattered) {
    const std::pair<TerrainKind, Ramp> kinds[] = {{TerrainKind::Sand, SandRamp},
                                                  {TerrainKind::Dirt, DirtRamp}};
    for (const auto& [kind, ramp] : kinds) {
        SCOPED_TRACE(testing::Message() << "terrain kind " << static_cast<int>(kind));
        const IndexedImage& tile = Tile(kind);
        int edge = 0;
        int ownEdge = 0;
        std::set<int> pebbleColumns;
        std::set<int> pebbleRows;
        for (int y = 0; y < TileHeight; ++y)
            for (int x = 0; x < TileWidth; ++x) {
                if (!InTopFace(x, y)) continue;
                const std::uint8_t c = tile.At(x, y);
                if (OnFaceEdge(x, y)) {
                    ++edge;
                    ownEdge += InRamp(c, ramp) ? 1 : 0;
                }
                if (InRamp(c, StoneRamp)) {
                    pebbleColumns.insert(x);
                    pebbleRows.insert(y);
                }
            }
        // Neighbouring cells of the kind meet along their edges, so the ground reaches them.
        EXPECT_GE(ownEdge, edge * 9 / 10);
        // Pebbles in one column make a dotted line through every cell.
        EXPECT_GE(pebbleColumns.size(), 4u);
        EXPECT_GE(*pebbleColumns.rbegin() - *pebbleColumns.begin(), 20);
        EXPECT_GE(pebbleRows.size(), 3u);
    }
}

// The rows of the top face nearest one back edge: depth 0 on the edge itself.
int BackEdgeDepth(int x, int y, int edge) {
    for (int d = 0; d < 4; ++d) {
        const FacePoint above = FacePosition(x, y - 1 - d);
        if (edge == BackLeftEdge ? above.v < 0 : above.u >= 1) return d;
    }
    return 4;
}

TEST(ArtAims, EdgeSpritesDrawTheStepOnTheBackEdges) {
    for (int kind = 0; kind < 4; ++kind)
        for (int edges = 1; edges < 4; ++edges)
            for (const int edge : {BackLeftEdge, BackRightEdge}) {
                SCOPED_TRACE(testing::Message() << "tile " << kind * 4 + edges << " edge " << edge);
                const IndexedImage& plain = Tile(static_cast<TerrainKind>(kind));
                const IndexedImage& tile = Tile(static_cast<TerrainKind>(kind), edges);
                double joint = 0;  // brightness against the plain tile, depth 0
                double rim = 0;    // depth 1
                int jointPixels = 0;
                int rimPixels = 0;
                int changed = 0;
                for (int y = 0; y < TileHeight; ++y)
                    for (int x = 0; x < TileWidth; ++x) {
                        if (!InTopFace(x, y)) continue;
                        const int d = BackEdgeDepth(x, y, edge);
                        // Leave out the back corner, where the two edges meet.
                        if (BackEdgeDepth(x, y, BackLeftEdge + BackRightEdge - edge) < 3) continue;
                        const double delta = BrightnessAt(tile, x, y) - BrightnessAt(plain, x, y);
                        if (d == 0) {
                            joint += delta;
                            ++jointPixels;
                            changed += tile.At(x, y) != plain.At(x, y) ? 1 : 0;
                        } else if (d == 1) {
                            rim += delta;
                            ++rimPixels;
                        }
                    }
                ASSERT_GT(jointPixels, 10);
                ASSERT_GT(rimPixels, 10);
                if ((edges & edge) == 0) {
                    EXPECT_EQ(changed, 0) << "an edge without a step is drawn as the plain tile";
                    continue;
                }
                EXPECT_GE(changed, jointPixels * 9 / 10);
                EXPECT_LE(joint / jointPixels, -5.0) << "a dark joint on the edge";
                EXPECT_GE(rim / rimPixels, 4.0) << "a lit rim inside it";
            }
}

constexpr int FrontFacings[] = {0, 1};
constexpr int BackFacings[] = {2, 3};

TEST(ArtAims, EveryFaceShowsTwoEyesAndEveryBackNone) {
    for (int id = 1; id <= 3; ++id)
        for (int step = 0; step < 3; ++step) {
            for (const int facing : FrontFacings) {
                SCOPED_TRACE(testing::Message()
                             << "character " << id << " step " << step << " facing " << facing);
                const Eyes eyes = EyesOf(Frame(id, step, facing));
                EXPECT_EQ(eyes.groups, 2);
                EXPECT_GE(eyes.pixels, 4);
            }
            for (const int facing : BackFacings)
                EXPECT_EQ(EyesOf(Frame(id, step, facing)).pixels, 0);
        }
}

// The row of the eyes in a front view.
int EyeRow(const IndexedImage& frame) {
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (frame.At(x, y) == EyeColour) return y;
    return -1;
}

TEST(ArtAims, TheKnightsBeardIsLightAndLeavesHisCheeksBare) {
    for (int step = 0; step < 3; ++step)
        for (const int facing : FrontFacings) {
            SCOPED_TRACE(testing::Message() << "step " << step << " facing " << facing);
            const IndexedImage& frame = Frame(1, step, facing);
            const int eyes = EyeRow(frame);
            ASSERT_GE(eyes, 0);
            int skinUnderEyes = 0;
            for (int x = 0; x < frame.width; ++x)
                skinUnderEyes += InRamp(frame.At(x, eyes + 2), SkinRamp) ? 1 : 0;
            EXPECT_GE(skinUnderEyes, 6) << "bare cheeks under the eyes";
            double beard = 0;
            int pixels = 0;
            for (int y = eyes + 3; y < eyes + 9; ++y)
                for (int x = 0; x < frame.width; ++x)
                    if (InRamp(frame.At(x, y), GreyHairRamp)) {
                        beard += BrightnessAt(frame, x, y);
                        ++pixels;
                    }
            ASSERT_GE(pixels, 8) << "a beard round the chin";
            EXPECT_GE(beard / pixels, Brightness(Art().palette[GreyHairRamp.Shade(3)]))
                << "a light beard, not a dark band";
        }
}

TEST(ArtAims, NoBackOfAHeadShowsSkinWhereAFaceWouldBe) {
    for (int id = 1; id <= 3; ++id)
        for (int step = 0; step < 3; ++step)
            for (int side = 0; side < 2; ++side) {
                SCOPED_TRACE(testing::Message()
                             << "character " << id << " step " << step << " side " << side);
                // Down to a few rows under the eyes of the same step seen from the front.
                const int lastRow = EyeRow(Frame(id, step, side)) + 4;
                const IndexedImage& back = Frame(id, step, 2 + side);
                int skin = 0;
                for (int y = 0; y <= lastRow; ++y)
                    for (int x = 0; x < back.width; ++x)
                        skin += InRamp(back.At(x, y), SkinRamp) ? 1 : 0;
                EXPECT_EQ(skin, 0);
            }
}

TEST(ArtAims, EveryoneWalksWithTheWholeBody) {
    for (int id = 1; id <= 3; ++id)
        for (int facing = 0; facing < 4; ++facing)
            for (const int step : {1, 2}) {
                SCOPED_TRACE(testing::Message()
                             << "character " << id << " facing " << facing << " step " << step);
                const IndexedImage& rest = Frame(id, 0, facing);
                const IndexedImage& walk = Frame(id, step, facing);
                // A whole pixel: a fraction would come out of the raster as a row in some parts
                // and none in others, and the figure would wobble instead of bobbing.
                EXPECT_EQ(BodyTopRow(walk) - BodyTopRow(rest), 1) << "the body bobs";
                // Lifted back by the bob, a body that only slid along would match the frame at
                // rest; shoulders, arms and robe that move with the stride do not.
                EXPECT_GE(BodyPixelsChanged(rest, walk), 60);
            }
}

// The gem is drawn pixel by pixel; drawn from a circle it came out misshapen in some steps.
TEST(ArtAims, TheMagesGemHasOneShapeInEveryFrame) {
    std::set<std::vector<std::pair<int, int>>> shapes;
    for (int k = 0; k < 12; ++k) {
        const IndexedImage& frame = Frame(3, k / 4, k % 4);
        std::vector<std::pair<int, int>> pixels;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (InRamp(frame.At(x, y), GemRamp)) pixels.emplace_back(x, y);
        ASSERT_FALSE(pixels.empty());
        // Only the gem on the staff: the brooch and the hat's jewel lie well below its top.
        const int top = pixels.front().second;
        std::erase_if(pixels, [top](const auto& p) { return p.second > top + 5; });
        int left = frame.width;
        for (const auto& p : pixels) left = std::min(left, p.first);
        for (auto& p : pixels) p = {p.first - left, p.second - top};
        std::sort(pixels.begin(), pixels.end());
        EXPECT_GE(pixels.size(), 12u) << "frame " << k;
        shapes.insert(pixels);
    }
    EXPECT_EQ(shapes.size(), 1u);
}

}  // namespace
}  // namespace kuvodat
