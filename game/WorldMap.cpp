// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/WorldMap.h"

#include "common/Random.h"

WorldMap::WorldMap() {
    for (auto& row : rows) row = std::make_unique<Row>();
    SeedRandom();
    Generate();
}

// Row 0 first: the array's own destructor would free them from the last row back.
WorldMap::~WorldMap() {
    for (auto& row : rows) row.reset();
}

void WorldMap::Generate() {
    // Exactly three draws a cell, row by row, so that one seed always gives one map.
    for (const auto& row : rows) {
        for (MapCell& cell : *row) {
            const std::uint16_t r = RandomBelow(100);
            cell.terrain = r <= 80 ? 3 : r <= 92 ? 2 : r <= 96 ? 1 : 0;
            const std::uint16_t bound = RandomBelow(100) < 5 ? 4 : 0;
            cell.height =
                static_cast<std::uint8_t>(RandomBelow(static_cast<std::uint16_t>(bound + 1)));
            cell.occupant = 0;
        }
    }
}

bool WorldMap::HeightDiffers(std::int16_t x, std::int16_t y, std::uint8_t height) const {
    return Inside(x, y) &&
           (*rows[static_cast<std::size_t>(y)])[static_cast<std::size_t>(x)].height != height;
}

std::uint8_t WorldMap::GetCell(MapLayer layer, std::int16_t x, std::int16_t y) const {
    if (!Inside(x, y)) return 0;
    const MapCell& cell = (*rows[static_cast<std::size_t>(y)])[static_cast<std::size_t>(x)];
    switch (layer) {
        case MapLayer::Height:
            return cell.height;
        case MapLayer::Occupant:
            return cell.occupant;
        case MapLayer::TileShape:
            break;
    }
    // Only the two neighbours behind the cell on the screen (up-left and up-right) give it a rim.
    std::uint8_t shape = static_cast<std::uint8_t>(cell.terrain * 4);
    if (HeightDiffers(x, static_cast<std::int16_t>(y - 1), cell.height)) shape |= 1;
    if (HeightDiffers(static_cast<std::int16_t>(x + 1), y, cell.height)) shape |= 2;
    return shape;
}

void WorldMap::SetCell(MapLayer layer, std::int16_t x, std::int16_t y, std::uint8_t value) {
    if (!Inside(x, y)) return;
    MapCell& cell = (*rows[static_cast<std::size_t>(y)])[static_cast<std::size_t>(x)];
    switch (layer) {
        case MapLayer::TileShape:
            cell.terrain = value;
            break;
        case MapLayer::Height:
            cell.height = value;
            break;
        case MapLayer::Occupant:
            cell.occupant = value;
            break;
    }
}
