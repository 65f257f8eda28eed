// SPDX-License-Identifier: GPL-2.0-or-later
#include "GameFixture.h"
#include "game/Renderer.h"

namespace {

using testworld::CharacterColour;
using testworld::GameWorld;
using testworld::TileColour;

class View : public GameWorld {
  protected:
    static std::uint8_t At(CellPosition p, int rise = 0) {
        return ScreenPixel(p.x, p.groundY - rise);
    }
};

TEST_F(View, WindowCoversNineByElevenCellsAroundTheViewCharacter) {
    // Kind-1 cells on the window's corners and just outside it; everything else is kind 3.
    const int inside[][2] = {{46, 46}, {54, 46}, {46, 56}, {54, 56}};
    const int outside[][2] = {{45, 51}, {55, 51}, {50, 45}, {50, 57}};
    for (const auto& c : inside)
        TheMap->SetCell(MapLayer::TileShape, std::int16_t(c[0]), std::int16_t(c[1]), 1);
    for (const auto& c : outside)
        TheMap->SetCell(MapLayer::TileShape, std::int16_t(c[0]), std::int16_t(c[1]), 1);
    RenderView();
    EXPECT_EQ(CountColour(TileColour + 4), 4);  // only the four inside the window
    for (const auto& c : inside) {
        EXPECT_EQ(At(ProjectCell(std::int16_t(c[0] - 50), std::int16_t(c[1] - 51))),
                  TileColour + 4);
    }
    EXPECT_EQ(CountColour(TileColour + 12), 99 - 4);
}

TEST_F(View, CellsOutsideTheMapAreGroundTilesOfShapeZero) {
    SetHeight(0, 0, 4);
    Place(1, 0, 0);
    RenderView();
    EXPECT_EQ(CountColour(TileColour + 0), 69);
    // The view character's cell: five tiles, the top one 52 rows above the ground tile, and the
    // character on top.
    const CellPosition home = ProjectCell(0, 0);
    for (int j = 0; j <= 4; ++j) EXPECT_NE(At(home, 13 * j), 0) << j;
    EXPECT_EQ(At(home, 52 + 45), CharacterColour + 0);
}

TEST_F(View, CharacterWhoseTopRowIsAboveTheScreenIsNotDrawn) {
    struct Case {
        std::int16_t n, i;
        std::uint8_t height;
        bool drawn;
    } cases[] = {{4, -5, 2, false}, {4, -5, 1, true},  {3, -5, 3, false}, {3, -5, 2, true},
                 {2, -5, 4, false}, {4, -3, 4, false}, {4, -3, 3, true}};
    for (const Case& c : cases) {
        Flatten(0, 3);
        Place(1, 50, 51);
        Place(2, 50 + c.n, 51 + c.i);
        SetHeight(50 + c.n, 51 + c.i, c.height);
        Place(3, 10, 10);
        RenderView();
        EXPECT_EQ(CountColour(CharacterColour + 12), c.drawn ? 1 : 0)
            << c.n << "," << c.i << " h" << int(c.height);
    }
}

TEST_F(View, OnlyTheOccupantOfASharedCellIsDrawn) {
    SetHeight(50, 51, 4);
    C(1).Move(0, 1);  // the failed push: both on (50, 52), the layer names character 1
    RenderView();
    EXPECT_EQ(CountColour(static_cast<std::uint8_t>(CharacterColour + 12 + 4 * C(2).Step() +
                                                    int(C(2).GetFacing()))),
              0);
    EXPECT_EQ(CountColour(static_cast<std::uint8_t>(CharacterColour + C(1).SpriteIndex())), 1);
}

TEST_F(View, RedrawWithoutATurnGivesTheSamePicture) {
    RenderView();
    std::vector<std::uint8_t> first(VirtualScreen[0], VirtualScreen[0] + BandSize);
    RenderView();
    EXPECT_EQ(std::memcmp(first.data(), VirtualScreen[0], BandSize), 0);
}

TEST_F(View, EachCellLandsWhereTheProjectionPutsIt) {
    const struct {
        std::int16_t n, i;
        int x, y;  // left column and top row of its ground tile
    } cells[] = {{0, 0, 290, 184},  {1, 0, 321, 170}, {0, 1, 319, 197}, {-1, -1, 230, 185},
                 {-4, -5, 21, 175}, {4, 5, 559, 193}, {4, -5, 269, 63}, {-4, 5, 311, 305}};
    for (const auto& c : cells) {
        Flatten(0, 3);
        TheMap->SetCell(MapLayer::TileShape, std::int16_t(50 + c.n), std::int16_t(51 + c.i), 1);
        RenderView();
        EXPECT_EQ(ScreenPixel(c.x, c.y), TileColour + 4) << c.n << "," << c.i;
        EXPECT_EQ(CountColour(TileColour + 4), 1);
    }
}

// With sprites large enough to overlap, the cell drawn later covers the earlier one: within a
// row the up-right end first, and the rows from the top of the screen down.
TEST_F(View, LaterCellsCoverEarlierOnes) {
    std::vector<std::uint8_t> blocks[2];
    for (int k = 0; k < 2; ++k) {
        blocks[k].assign(TileRecordSize, static_cast<std::uint8_t>(200 + k));
        blocks[k][0] = 40;
        blocks[k][1] = 0;
        blocks[k][2] = 20;
        blocks[k][3] = 0;
    }
    TileSprites[4] = blocks[0].data();  // kind 1: colour 200
    TileSprites[8] = blocks[1].data();  // kind 2: colour 201
    const struct {
        std::int16_t n, i;            // the cell drawn first, in kind 1
        std::int16_t laterN, laterI;  // the one drawn after it, in kind 2
        int x, y;                     // a pixel both cover
    } pairs[] = {{1, 0, 0, 0, 325, 186}, {0, 0, 0, 1, 325, 200}, {0, -1, -1, -1, 265, 187}};
    for (const auto& p : pairs) {
        Flatten(0, 3);
        Place(1, 10, 11);
        TheMap->SetCell(MapLayer::TileShape, std::int16_t(10 + p.n), std::int16_t(11 + p.i), 1);
        TheMap->SetCell(MapLayer::TileShape, std::int16_t(10 + p.laterN),
                        std::int16_t(11 + p.laterI), 2);
        RenderView();
        EXPECT_EQ(ScreenPixel(p.x, p.y), 201) << p.n << "," << p.i;
    }
}

// Every frame starts from colour 0 and ends with the overlay's texts drawn over the view, each
// frame taking one from their count.
TEST_F(View, FramesStartBlackAndCarryTheOverlay) {
    ClearScreen(7);
    RenderView();
    EXPECT_EQ(ScreenPixel(0, 0), 0);
    EXPECT_EQ(ScreenPixel(639, 383), 0);
    EXPECT_EQ(CountColour(7), 0);
    FillRect(0, 0, 640, 384, 9);
    Overlay->Add(8, 8, MenuText(""), 33, false, 2);
    RenderView();
    EXPECT_EQ(Overlay->Slot(1).framesLeft, 1);
    RenderView();
    EXPECT_EQ(Overlay->Slot(1).framesLeft, 0);
}

}  // namespace
