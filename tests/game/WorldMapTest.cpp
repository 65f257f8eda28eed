// SPDX-License-Identifier: GPL-2.0-or-later
#include "GameFixture.h"
#include "platform/HeapBudget.h"

namespace {

using testworld::GameWorld;

class Map : public GameWorld {};

TEST_F(Map, OutsideReadsZeroOnEveryLayerAndWritesAreDropped) {
    TheMap->SetCell(MapLayer::Height, 0, 0, 2);
    TheMap->SetCell(MapLayer::Height, 100, 100, 3);
    TheMap->SetCell(MapLayer::Occupant, 100, 100, 2);
    const std::int16_t outside[][2] = {{-1, 0}, {0, -1}, {101, 5}, {5, 101}, {-32768, 32767}};
    for (auto layer : {MapLayer::TileShape, MapLayer::Height, MapLayer::Occupant}) {
        for (const auto& p : outside) EXPECT_EQ(TheMap->GetCell(layer, p[0], p[1]), 0);
    }
    EXPECT_EQ(TheMap->GetCell(MapLayer::Height, 0, 0), 2);
    EXPECT_EQ(TheMap->GetCell(MapLayer::Height, 100, 100), 3);
    EXPECT_EQ(TheMap->GetCell(MapLayer::Occupant, 100, 100), 2);

    TheMap->SetCell(MapLayer::Occupant, -1, 5, 9);
    TheMap->SetCell(MapLayer::Occupant, 5, 101, 9);
    for (std::int16_t y = 0; y < MapSize; ++y)
        for (std::int16_t x = 0; x < MapSize; ++x)
            ASSERT_NE(TheMap->GetCell(MapLayer::Occupant, x, y), 9) << x << "," << y;
}

TEST_F(Map, TileShapeComesFromTheTwoBackNeighboursOnly) {
    struct Case {
        std::uint8_t up, right, left, down;  // heights of (x, y-1), (x+1, y), (x-1, y), (x, y+1)
        std::uint8_t shape;
    } cases[] = {
        {3, 0, 3, 3, 10},
        {3, 3, 0, 0, 8},
        {1, 0, 3, 3, 11},
        {3, 3, 4, 1, 8},
    };
    for (const Case& c : cases) {
        TheMap->SetCell(MapLayer::TileShape, 20, 20, 2);
        SetHeight(20, 20, 3);
        SetHeight(20, 19, c.up);
        SetHeight(21, 20, c.right);
        SetHeight(19, 20, c.left);
        SetHeight(20, 21, c.down);
        EXPECT_EQ(TheMap->GetCell(MapLayer::TileShape, 20, 20), c.shape);
    }
}

TEST_F(Map, NeighboursOutsideTheMapNeverSetAnEdgeBit) {
    SetHeight(10, 0, 4);
    SetHeight(100, 10, 4);
    EXPECT_EQ(TheMap->GetCell(MapLayer::TileShape, 10, 0) & 1, 0);
    EXPECT_EQ(TheMap->GetCell(MapLayer::TileShape, 100, 10) & 2, 0);
    EXPECT_EQ(TheMap->GetCell(MapLayer::TileShape, 100, 0), 12);  // kind 3, no edges
}

TEST(MapGeneration, CellsAreInRangeAndOneSeedGivesOneMapWithThreeDrawsACell) {
    platform::HeadlessHost host;
    host.SetTimeOfDay(777);
    WorldMap first;
    const std::uint16_t afterFirst = RandomBelow(60000);
    WorldMap second;  // seeds again from the same time of day
    int kinds[4] = {};
    for (std::int16_t y = 0; y < MapSize; ++y) {
        for (std::int16_t x = 0; x < MapSize; ++x) {
            const std::uint8_t shape = first.GetCell(MapLayer::TileShape, x, y);
            ASSERT_EQ(shape, second.GetCell(MapLayer::TileShape, x, y));
            ASSERT_EQ(first.GetCell(MapLayer::Height, x, y),
                      second.GetCell(MapLayer::Height, x, y));
            ASSERT_LE(first.GetCell(MapLayer::Height, x, y), 4);
            ASSERT_EQ(first.GetCell(MapLayer::Occupant, x, y), 0);
            ++kinds[shape / 4];
        }
    }
    // Kind 3 is most of the ground, then 2, 1 and 0 (81, 12, 4 and 3 in a hundred).
    EXPECT_GT(kinds[3], 7500);
    EXPECT_GT(kinds[2], kinds[1]);
    EXPECT_GT(kinds[1], 0);
    EXPECT_GT(kinds[0], 0);

    SeedRandom();
    for (int i = 0; i < 3 * MapSize * MapSize; ++i) RandomBelow(100);
    EXPECT_EQ(RandomBelow(60000), afterFirst);
}

// The draws replayed from the same seed decide every cell: the kind from the first by its
// ranges, the height bound from the second, the height from the third.
TEST(MapGeneration, EveryCellIsWhatItsThreeDrawsMake) {
    platform::HeadlessHost host;
    host.SetTimeOfDay(4242);
    WorldMap map;
    SeedRandom();
    const auto kindOf = [](std::uint16_t r) { return r < 81 ? 3 : r < 93 ? 2 : r < 97 ? 1 : 0; };
    std::array<bool, 100> firstDrawSeen{};
    int raised = 0;
    for (std::int16_t y = 0; y < MapSize; ++y) {
        for (std::int16_t x = 0; x < MapSize; ++x) {
            const std::uint16_t r = RandomBelow(100);
            const std::uint16_t s = RandomBelow(100);
            const std::uint16_t height = RandomBelow(s < 5 ? 5 : 1);
            ASSERT_EQ(map.GetCell(MapLayer::TileShape, x, y) / 4, kindOf(r)) << x << "," << y;
            ASSERT_EQ(map.GetCell(MapLayer::Height, x, y), height) << x << "," << y;
            firstDrawSeen[r] = true;
            raised += height != 0;
        }
    }
    // Every value of the first draw came up, the ends of the ranges among them.
    for (int r = 0; r < 100; ++r) EXPECT_TRUE(firstDrawSeen[r]) << r;
    EXPECT_GT(raised, 0);
}

TEST(MapRelease, RowsGoBackFromRowZeroToTheLast) {
    platform::HeadlessHost host;
    static std::vector<int> released;
    released.clear();
    {
        WorldMap map;
        // Each row carries its number in its first cell, to be read as it goes back.
        for (std::int16_t y = 0; y < MapSize; ++y) {
            map.SetCell(MapLayer::Occupant, 0, y, static_cast<std::uint8_t>(y));
        }
        platform::SetHeapGiveWatch([](const void* block, std::size_t bytes) {
            if (bytes == sizeof(WorldMap::Row)) {
                released.push_back(static_cast<const WorldMap::Row*>(block)->front().occupant);
            }
        });
    }
    platform::SetHeapGiveWatch(nullptr);
    std::vector<int> rowOrder(MapSize);
    for (int y = 0; y < MapSize; ++y) rowOrder[y] = y;
    EXPECT_EQ(released, rowOrder);
}

}  // namespace
