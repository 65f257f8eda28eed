// SPDX-License-Identifier: GPL-2.0-or-later
// The ground the party walks on: 101 x 101 cells of terrain, stack height and occupant.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/HeapBudget.h"

constexpr std::int16_t MapSize = 101;

struct MapCell {
    std::uint8_t terrain = 0;   // TerrainKind 0..3
    std::uint8_t height = 0;    // drawn as height + 1 stacked tiles
    std::uint8_t occupant = 0;  // 0, or the id of the Character standing here
};

// What GetCell and SetCell address.
enum class MapLayer : std::uint8_t {
    TileShape = 0,  // GetCell: terrain x 4 + edge bits; SetCell: the terrain byte
    Height = 1,
    Occupant = 2,
};

class WorldMap : public platform::OnProgramHeap {
  public:
    // Allocates the rows, seeds the generator from the time of day and fills every cell.
    WorldMap();
    ~WorldMap();
    WorldMap(const WorldMap&) = delete;
    WorldMap& operator=(const WorldMap&) = delete;

    // 0 for every layer outside the map.
    std::uint8_t GetCell(MapLayer layer, std::int16_t x, std::int16_t y) const;
    // Does nothing outside the map.
    void SetCell(MapLayer layer, std::int16_t x, std::int16_t y, std::uint8_t value);

    // 101 cells of 3 bytes, a block of its own on the program's heap.
    struct Row : std::array<MapCell, MapSize>, platform::OnProgramHeap {};
    static_assert(sizeof(Row) == 303);

  private:
    static bool Inside(std::int16_t x, std::int16_t y) {
        return x >= 0 && y >= 0 && x < MapSize && y < MapSize;
    }
    bool HeightDiffers(std::int16_t x, std::int16_t y, std::uint8_t height) const;
    void Generate();

    // Row y, each allocated on its own; rows taken before the heap ran out go back with them.
    std::array<std::unique_ptr<Row>, MapSize> rows{};
};
