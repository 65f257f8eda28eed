// SPDX-License-Identifier: GPL-2.0-or-later
// Terrain tiles: a ground cell's top face with the two front faces of one level below it.
#pragma once

#include <cstdint>

#include "tools/kuvodat/Image.h"

namespace kuvodat {

constexpr int TileWidth = 61;
constexpr int TileHeight = 41;
constexpr int LevelRows = 13;  // one level of a stack
constexpr int TileCount = 16;  // terrain kind * 4 + edge bits

enum class TerrainKind : std::uint8_t { Stone = 0, Sand = 1, Dirt = 2, Grass = 3 };

// Edge bits of a tile index: the back neighbour has another height.
constexpr int BackLeftEdge = 1;   // neighbour at (x, y - 1), upper-left edge of the top face
constexpr int BackRightEdge = 2;  // neighbour at (x + 1, y), upper-right edge of the top face

// Whether pixel (x, y) of a tile sprite belongs to its top face. The faces of neighbouring
// cells share no pixel and leave none out, whatever the translation along the map's axes.
bool InTopFace(int x, int y);
// 1..13 for a front-face pixel (rows below the top face's lower edge), 0 otherwise.
int FrontFaceDepth(int x, int y);

// Where pixel (x, y) lies on the top face: u along the map's x axis, v along its y axis, each
// 0..1 across the cell (outside that range beyond its edges).
struct FacePoint {
    double u = 0;
    double v = 0;
};
FacePoint FacePosition(int x, int y);

IndexedImage PaintTile(int tileIndex);

}  // namespace kuvodat
