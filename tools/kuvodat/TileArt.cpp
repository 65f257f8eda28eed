// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/kuvodat/TileArt.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "tools/kuvodat/Noise.h"
#include "tools/kuvodat/Palette.h"

namespace kuvodat {
namespace {

// The top face spans u along the map's x axis, (31, -14) on screen, and v along its y axis,
// (29, 13), from the left corner (0, 14). Both are kept scaled by the determinant, so that the
// tests stay in whole numbers and neighbouring faces meet exactly.
constexpr int FaceScale = 809;
constexpr int LeftCornerRow = 14;
constexpr int FrontCornerColumn = 29;

struct FaceCoord {
    int u = 0;
    int v = 0;
};

FaceCoord ToFace(int x, int y) {
    const int dy = y - LeftCornerRow;
    return {13 * x - 29 * dy, 14 * x + 31 * dy};
}

int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Moves any pixel of the plane onto the top face by whole cells, so that textures painted with
// it continue seamlessly into the neighbouring cells.
void WrapToFace(int& x, int& y) {
    const FaceCoord f = ToFace(x, y);
    const int a = FloorDiv(f.u, FaceScale);
    const int b = FloorDiv(f.v, FaceScale);
    x -= 31 * a + 29 * b;
    y += 14 * a - 13 * b;
}

double FaceU(int x, int y) {
    return static_cast<double>(ToFace(x, y).u) / FaceScale;
}
double FaceV(int x, int y) {
    return static_cast<double>(ToFace(x, y).v) / FaceScale;
}

class TopPainter {
  public:
    explicit TopPainter(IndexedImage& image) : image_(image) {}
    void Plot(int x, int y, std::uint8_t colour) {
        WrapToFace(x, y);
        image_.Set(x, y, colour);
    }
    std::uint8_t At(int x, int y) const {
        WrapToFace(x, y);
        return image_.At(x, y);
    }

  private:
    IndexedImage& image_;
};

template <typename Fn>
void ForEachFacePixel(Fn&& fn) {
    for (int y = 0; y < TileHeight; ++y)
        for (int x = 0; x < TileWidth; ++x)
            if (InTopFace(x, y)) fn(x, y);
}

// Screen pixel of face coordinates (u, v), each 0..1 across the cell: the inverse of ToFace.
struct Pixel {
    int x = 0;
    int y = 0;
};
Pixel FacePixel(double u, double v) {
    return {static_cast<int>(std::floor(31.0 * u + 29.0 * v)),
            static_cast<int>(std::floor(LeftCornerRow - 14.0 * u + 13.0 * v))};
}

// A small hand-drawn mark: one string a row from the top, '0'..'7' a shade of the ramp, any
// other character left as it is. The mark's bottom-left pixel goes on (x, y).
struct Mark {
    std::initializer_list<const char*> rows;
};

void Stamp(TopPainter& top, const Mark& mark, int x, int y, Ramp ramp, int shadeOffset = 0) {
    int row = static_cast<int>(mark.rows.size()) - 1;
    for (const char* line : mark.rows) {
        for (int i = 0; line[i] != '\0'; ++i)
            if (line[i] >= '0' && line[i] <= '7')
                top.Plot(x + i, y - row, ramp.Shade(line[i] - '0' + shadeOffset));
        --row;
    }
}

// Calls fn(x, y, k) once in each of grid x grid equal parts of the face, at a jittered spot, so
// that marks spread evenly over the cell without lining up.
template <typename Fn>
void ScatterOverFace(int grid, std::uint32_t seed, Fn&& fn) {
    for (int j = 0; j < grid; ++j)
        for (int i = 0; i < grid; ++i) {
            const int k = j * grid + i;
            const double u = (i + 0.15 + 0.7 * Random01(i, j, seed)) / grid;
            const double v = (j + 0.15 + 0.7 * Random01(i, j, seed + 1)) / grid;
            const Pixel p = FacePixel(u, v);
            fn(p.x, p.y, k);
        }
}

// Tufts of two or three blades: lit tips towards the light at the upper left, a dark root
// under them. Whole blades, not single pixels, are what the eye groups into grass at 1 x.
constexpr Mark GrassTufts[] = {
    {{".6..", "65.5", "5444", ".221"}},
    {{"6.", "55.", ".21"}},
    {{".6.", "656", "454", "121"}},
    {{"5..", "45.", "221"}},
};

// A slow wash of light and shade over the face, -1..1. Every wave runs across both of the
// map's axes, so that no line of the field along either diagonal is lighter or darker than the
// next, and each repeats once a cell, so that neighbouring faces meet without a seam.
double GrassWash(double u, double v, std::uint32_t seed) {
    constexpr double TwoPi = 6.283185307179586;
    struct Wave {
        int ku = 0;
        int kv = 0;
        double weight = 0;
    };
    constexpr Wave Waves[] = {{2, 1, 0.3}, {1, -2, 0.3}, {3, -1, 0.2}, {1, 3, 0.2}};
    double sum = 0;
    int k = 0;
    for (const Wave& w : Waves)
        sum += w.weight * std::cos(TwoPi * (w.ku * u + w.kv * v + Random01(k++, 0, seed)));
    return sum;
}

// Grass: broad patches of light and shade, each a run of one shade, with tufts of blades spread
// evenly over them; a tuft in shade is drawn a shade darker.
void PaintGrass(IndexedImage& img, std::uint32_t seed) {
    ForEachFacePixel([&](int x, int y) {
        const double wash = GrassWash(FaceU(x, y), FaceV(x, y), seed);
        img.Set(x, y, GrassRamp.Shade(static_cast<int>(std::floor(3.6 + 1.7 * wash))));
    });
    TopPainter top(img);
    ScatterOverFace(4, seed + 7, [&](int x, int y, int) {
        const auto pick = static_cast<std::size_t>(Random01(x, y, seed + 8) * 4.0);
        const FacePoint f = FacePosition(x, y);
        const bool shaded = GrassWash(f.u, f.v, seed) < -0.25;
        Stamp(top, GrassTufts[pick], x, y, GrassRamp, shaded ? -1 : 0);
    });
}

// Pebbles, lit from the upper left; each casts a shadow on the row below it.
constexpr Mark Pebble{{"53"}};
constexpr Mark SmallPebble{{"4"}};

// Dirt runs to the edges of the cell, so that neighbouring cells of it make one stretch of
// ground: trodden clods in pairs of pixels, pebbles and a few blades that won back the soil.
void PaintDirt(IndexedImage& img, std::uint32_t seed) {
    ForEachFacePixel([&](int x, int y) {
        const double u = FaceU(x, y);
        const double v = FaceV(x, y);
        const double clod = PeriodicNoise(u * 6.0, v * 6.0, 6, seed + 5) - 0.5;
        const double wash = PeriodicNoise(u * 2.0, v * 2.0, 2, seed + 6) - 0.5;
        const double grain = Random01(x / 2, y, seed + 4) - 0.5;
        const double level = 3.4 + 1.8 * clod + 1.0 * wash + 1.1 * grain;
        img.Set(x, y, DirtRamp.Shade(static_cast<int>(std::floor(level))));
    });
    TopPainter top(img);
    ScatterOverFace(3, seed + 6, [&](int x, int y, int k) {
        if (k % 4 == 3) return;
        if (k % 2 == 0) {
            Stamp(top, Pebble, x, y, StoneRamp);
            top.Plot(x, y + 1, DirtRamp.Shade(0));
            top.Plot(x + 1, y + 1, DirtRamp.Shade(1));
        } else {
            Stamp(top, SmallPebble, x, y, StoneRamp);
            top.Plot(x, y + 1, DirtRamp.Shade(1));
        }
    });
    ScatterOverFace(2, seed + 8, [&](int x, int y, int k) {
        Stamp(top, GrassTufts[static_cast<std::size_t>(k % 2)], x + 3, y - 2, GrassRamp);
    });
}

// Sand runs to the edges too, with wind ripples that repeat once a cell across both of its
// axes, so that a stretch of sand cells shows no seam.
void PaintSand(IndexedImage& img, std::uint32_t seed) {
    constexpr double TwoPi = 6.283185307179586;
    ForEachFacePixel([&](int x, int y) {
        const double u = FaceU(x, y);
        const double v = FaceV(x, y);
        const double ripple = std::sin(TwoPi * (3.0 * u + 2.0 * v) +
                                       2.2 * PeriodicNoise(u * 3.0, v * 3.0, 3, seed + 5));
        const double wash = PeriodicNoise(u * 2.0, v * 2.0, 2, seed + 6) - 0.5;
        const double grain = Random01(x / 2, y, seed + 4) - 0.5;
        const double level = 4.0 + 1.1 * ripple + 1.0 * wash + 0.7 * grain;
        img.Set(x, y, SandRamp.Shade(static_cast<int>(std::floor(level))));
    });
    TopPainter top(img);
    ScatterOverFace(3, seed + 6, [&](int x, int y, int k) {
        if (k % 3 == 1) return;
        if (k % 2 == 0) {
            Stamp(top, SmallPebble, x, y, StoneRamp);
            top.Plot(x, y + 1, SandRamp.Shade(1));
        } else {
            top.Plot(x, y - 1, SandRamp.Shade(7));  // a shell catching the light
            top.Plot(x + 1, y - 1, SandRamp.Shade(6));
            top.Plot(x, y, SandRamp.Shade(2));
        }
    });
}

// Stone: cobbles laid over the whole cell, so that a field of them reads as paving.
void PaintStone(IndexedImage& img, std::uint32_t seed) {
    constexpr int Grid = 3;
    struct Cobble {
        double u = 0;
        double v = 0;
        double tone = 0;
    };
    Cobble cobbles[Grid * Grid];
    for (int j = 0; j < Grid; ++j)
        for (int i = 0; i < Grid; ++i) {
            Cobble& c = cobbles[j * Grid + i];
            c.u = (i + 0.5 + 0.5 * (Random01(i, j, seed) - 0.5)) / Grid;
            c.v = (j + 0.5 + 0.5 * (Random01(i, j, seed + 1) - 0.5)) / Grid;
            c.tone = Random01(i, j, seed + 2) - 0.5;
        }
    ForEachFacePixel([&](int x, int y) {
        const double u = FaceU(x, y);
        const double v = FaceV(x, y);
        double best = 1e9;
        double second = 1e9;
        double du = 0;
        double dv = 0;
        double tone = 0;
        for (const Cobble& c : cobbles)
            for (int a = -1; a <= 1; ++a)
                for (int b = -1; b <= 1; ++b) {
                    const double eu = u - (c.u + a);
                    const double ev = v - (c.v + b);
                    const double d = std::sqrt(eu * eu + ev * ev);
                    if (d < best) {
                        second = best;
                        best = d;
                        du = eu;
                        dv = ev;
                        tone = c.tone;
                    } else if (d < second) {
                        second = d;
                    }
                }
        const double seam = (second - best) * 30.0;  // roughly pixels to the joint
        const double grain = Random01(x, y, seed + 3) - 0.5;
        // Screen offset from the cobble's middle: up and left is lit.
        const double sx = 31.0 * du + 29.0 * dv;
        const double sy = -14.0 * du + 13.0 * dv;
        double level = 4.0 + 1.2 * tone - 0.09 * sx - 0.16 * sy + 0.9 * grain;
        if (seam < 1.0) {
            const bool moss = Random01(x, y, seed + 4) < 0.35;
            img.Set(x, y, moss ? MossDark : StoneRamp.Shade(1));
            return;
        }
        if (seam < 1.8) level -= 1.4;
        img.Set(x, y, StoneRamp.Shade(DitherLevel(level, x, y, 8)));
    });
}

// The cliff side below a top face: soil under grass and its patches, a fitted stone plinth under
// paving. t is the row below the face's edge (1..13); the left face catches more light. The game
// stacks one tile per level, so row 13 of a level lies right on row 1 of the level below: every
// pattern of the side repeats after 13 rows and runs on across the join, and nothing of the
// grass above hangs over the side (a stacked level would show it as a stripe).
std::uint8_t SideColour(TerrainKind kind, int x, int t, bool leftFace, std::uint32_t seed) {
    const double grain = Random01(x, t, seed) - 0.5;
    const double facing = leftFace ? 0.9 : -0.5;
    if (kind == TerrainKind::Stone) {
        // Two courses of blocks per level, joints staggered.
        const int course = t <= 6 ? 0 : 1;
        const int along = leftFace ? x : x - FrontCornerColumn;
        const int joint = (along + course * 5 + (leftFace ? 0 : 3)) % 10;
        if (t == 6 || t == 13 || joint == 0) return RockSideRamp.Shade(0);
        double level = 3.6 + facing + 0.8 * grain - 0.12 * (t - course * 7);
        if (t == 1 || t == 7) level += 1.2;  // lit upper arris of each block
        if (joint == 1) level += 0.6;
        return RockSideRamp.Shade(DitherLevel(level, x, t, 8));
    }
    // Strata that slant along the face, two bands to a level.
    constexpr double TwoPi = 6.283185307179586;
    const double strata =
        0.7 * std::sin(TwoPi * 2.0 * t / LevelRows + 0.25 * x * (leftFace ? 1 : -1));
    const double level = 3.0 + facing + strata + 1.3 * grain;
    if (Random01(x / 3, t / 2, seed + 2) < 0.08) return RootColour;
    return SoilSideRamp.Shade(DitherLevel(level, x, t, 8));
}

// Stones set into the soil: small rounded lumps, lit on their upper left. They lie at every depth
// of the level, one here high and the next low, so that a stack shows them scattered rather than
// in a band; one that crosses the foot of the level goes on at its head, where the level below
// continues it.
std::uint8_t WithPebble(std::uint8_t soil, int x, int t, bool leftFace, std::uint32_t seed) {
    constexpr int Count = 11;
    for (int k = 0; k < Count; ++k) {
        const double px = 2.0 + (k + Random01(k, 0, seed)) * 56.0 / Count;
        const double pt = 1.0 + std::fmod(k * 5.0 + 3.0 * Random01(k, 1, seed), LevelRows);
        const double rx = 0.9 + Random01(k, 2, seed) * 1.2;
        const double ry = 0.6 + Random01(k, 3, seed) * 0.6;
        const double dx = (x + 0.5 - px) / rx;
        double rows = t + 0.5 - pt;
        if (rows > LevelRows / 2.0) rows -= LevelRows;
        if (rows < -LevelRows / 2.0) rows += LevelRows;
        const double dt = rows / ry;
        if (dx * dx + dt * dt > 1.0) continue;
        const double level = 3.5 - 1.6 * dx - 1.4 * dt + (leftFace ? 0.6 : -0.4);
        return RockSideRamp.Shade(DitherLevel(level, x, t, 7));
    }
    return soil;
}

void PaintSides(IndexedImage& img, TerrainKind kind, std::uint32_t seed) {
    for (int y = 0; y < TileHeight; ++y)
        for (int x = 0; x < TileWidth; ++x) {
            const int t = FrontFaceDepth(x, y);
            if (t == 0) continue;
            const bool left = x < FrontCornerColumn;
            std::uint8_t c = SideColour(kind, x, t, left, seed);
            if (kind != TerrainKind::Stone) c = WithPebble(c, x, t, left, seed + 5);
            // Crisp upright edges at both ends and the front corner. The stepped foot of the
            // faces stays unlined: in a stack it lies across the level below.
            const Ramp side = kind == TerrainKind::Stone ? RockSideRamp : SoilSideRamp;
            if (x == 0 || x == TileWidth - 1) c = side.Shade(0);
            if (x == FrontCornerColumn) c = side.Shade(1);
            img.Set(x, y, c);
        }
}

// Where the back neighbour stands higher or lower, the step is drawn on the back edges of the
// top face: a dark joint on the edge itself, where a raised top meets the ground behind it or a
// lower one meets the foot of the cliff behind, and inside it a lit rim, two pixels on the edge
// that faces the light and one on the edge that turns from it. At 1 x this is what tells a
// raised top from the ground around it.
void PaintRims(IndexedImage& img, int edges, Ramp ramp) {
    const auto beyondLeft = [](int px, int py) { return ToFace(px, py).v < 0; };
    const auto beyondRight = [](int px, int py) { return ToFace(px, py).u >= FaceScale; };
    const int top = ramp.count - 1;
    for (int y = 0; y < TileHeight; ++y)
        for (int x = 0; x < TileWidth; ++x) {
            if (!InTopFace(x, y)) continue;
            // Rows down from the back edge: 0 on the edge itself.
            const auto depth = [&](auto beyond) {
                for (int d = 0; d < 3; ++d)
                    if (beyond(x, y - 1 - d)) return d;
                return 3;
            };
            const int left = (edges & BackLeftEdge) != 0 ? depth(beyondLeft) : 3;
            const int right = (edges & BackRightEdge) != 0 ? depth(beyondRight) : 3;
            if (left == 0 || right == 0)
                img.Set(x, y, ramp.Shade(0));
            else if (left == 1)
                img.Set(x, y, ramp.Shade(top));
            else if (right == 1 || left == 2)
                img.Set(x, y, ramp.Shade(top - 2));
        }
}

}  // namespace

bool InTopFace(int x, int y) {
    const FaceCoord f = ToFace(x, y);
    return f.u >= 0 && f.u < FaceScale && f.v >= 0 && f.v < FaceScale;
}

FacePoint FacePosition(int x, int y) {
    return {FaceU(x, y), FaceV(x, y)};
}

int FrontFaceDepth(int x, int y) {
    if (InTopFace(x, y)) return 0;
    for (int t = 1; t <= LevelRows; ++t)
        if (InTopFace(x, y - t)) return t;
    return 0;
}

IndexedImage PaintTile(int tileIndex) {
    const auto kind = static_cast<TerrainKind>((tileIndex >> 2) & 3);
    const int edges = tileIndex & 3;
    // Every edge variant of a kind shares one texture, so a rim is the only difference. The top
    // face's front edges get no lip of their own: every cell of a kind shows the same sprite, and
    // on flat ground a lip would draw the grid of the cells across the whole field; the side
    // faces below already part a raised top from what lies in front of it.
    const std::uint32_t seed = 1000u + static_cast<std::uint32_t>(kind) * 97u;
    IndexedImage img(TileWidth, TileHeight);
    Ramp rimRamp = GrassRamp;
    switch (kind) {
        case TerrainKind::Grass:
            PaintGrass(img, seed);
            break;
        case TerrainKind::Dirt:
            PaintDirt(img, seed);
            rimRamp = DirtRamp;
            break;
        case TerrainKind::Sand:
            PaintSand(img, seed);
            rimRamp = SandRamp;
            break;
        case TerrainKind::Stone:
            PaintStone(img, seed);
            rimRamp = StoneRamp;
            break;
    }
    PaintSides(img, kind, seed + 50);
    PaintRims(img, edges, rimRamp);
    return img;
}

}  // namespace kuvodat
