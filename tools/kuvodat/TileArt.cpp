// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/kuvodat/TileArt.h"

#include <algorithm>
#include <cmath>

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

// Grass: dithered blades over a slow wash of light and shade, with tufts and a few flowers.
void PaintGrass(IndexedImage& img, std::uint32_t seed, bool flowers) {
    ForEachFacePixel([&](int x, int y) {
        const double u = FaceU(x, y);
        const double v = FaceV(x, y);
        const double wash = PeriodicNoise(u * 3.0, v * 3.0, 3, seed) - 0.5;
        const double grain = Random01(x, y, seed + 1) - 0.5;
        const double level = 3.4 + 1.1 * wash + 1.7 * grain;
        img.Set(x, y, GrassRamp.Shade(DitherLevel(level, x, y, 7)));
    });
    TopPainter top(img);
    for (int k = 0; k < 22; ++k) {
        const int x = static_cast<int>(Random01(k, 1, seed + 7) * 60.0);
        const int y = static_cast<int>(Random01(k, 2, seed + 7) * 27.0);
        // A tuft: a dark root, two lit blades leaning out of it.
        top.Plot(x, y, GrassRamp.Shade(1));
        top.Plot(x - 1, y, GrassRamp.Shade(2));
        top.Plot(x + 1, y, GrassRamp.Shade(2));
        top.Plot(x - 1, y - 1, GrassRamp.Shade(5));
        top.Plot(x + 1, y - 1, GrassRamp.Shade(4));
        top.Plot(x - 2, y - 2, GrassRamp.Shade(6));
        if (k % 3 == 0) top.Plot(x + 2, y - 2, GrassRamp.Shade(5));
        if (k % 2 == 0) top.Plot(x, y - 2, GrassRamp.Shade(7));
    }
    if (!flowers) return;
    for (int k = 0; k < 3; ++k) {
        const int x = static_cast<int>(Random01(k, 3, seed + 9) * 60.0);
        const int y = static_cast<int>(Random01(k, 4, seed + 9) * 27.0);
        const std::uint8_t petal = k == 1 ? FlowerWhite : FlowerYellow;
        top.Plot(x, y + 1, GrassRamp.Shade(0));
        top.Plot(x, y, petal);
        top.Plot(x + 1, y, GrassRamp.Shade(1));
    }
}

// The outline of a patch of other ground inside a grass cell: an uneven oval around the middle
// of the face, 1 inside, falling off through 0 at its border.
double PatchShape(int x, int y, double size, std::uint32_t seed) {
    const double u = FaceU(x, y) - 0.5;
    const double v = FaceV(x, y) - 0.5;
    const double r = std::sqrt(u * u + v * v) / size;
    const double angle = std::atan2(v, u);
    const double wobble = 0.10 * std::sin(3.0 * angle + 1.3) + 0.07 * std::sin(5.0 * angle + 0.4) +
                          0.12 * (Random01(x, y, seed) - 0.5);
    return 1.0 - r + wobble;
}

// Calls fn(x, y, k) at up to count spots well inside the patch of the given size.
template <typename Fn>
void ScatterInPatch(int count, double size, std::uint32_t seed, Fn&& fn) {
    for (int k = 0; k < count; ++k) {
        const int x = 14 + static_cast<int>(Random01(k, 1, seed + 6) * 32.0);
        const int y = 7 + static_cast<int>(Random01(k, 2, seed + 6) * 13.0);
        if (PatchShape(x, y, size, seed + 3) >= 0.25) fn(x, y, k);
    }
}

void PaintDirt(IndexedImage& img, std::uint32_t seed) {
    PaintGrass(img, seed, false);
    ForEachFacePixel([&](int x, int y) {
        const double shape = PatchShape(x, y, 0.43, seed + 3);
        if (shape < 0.0) return;
        const double grain = Random01(x, y, seed + 4) - 0.5;
        const double clod = PeriodicNoise(FaceU(x, y) * 8.0, FaceV(x, y) * 8.0, 8, seed + 5) - 0.5;
        double level = 3.3 + 1.4 * clod + 1.4 * grain;
        if (shape < 0.08) level -= 1.6;  // the trodden rim sinks below the grass
        img.Set(x, y, DirtRamp.Shade(DitherLevel(level, x, y, 7)));
    });
    TopPainter top(img);
    // Pebbles, lit from the upper left.
    ScatterInPatch(9, 0.43, seed, [&](int x, int y, int) {
        top.Plot(x, y, StoneRamp.Shade(5));
        top.Plot(x + 1, y, StoneRamp.Shade(3));
        top.Plot(x, y + 1, DirtRamp.Shade(0));
        top.Plot(x + 1, y + 1, DirtRamp.Shade(1));
    });
    // A few blades of grass that won back the soil.
    for (int k = 0; k < 5; ++k) {
        const int x = 12 + static_cast<int>(Random01(k, 3, seed + 8) * 36.0);
        const int y = 6 + static_cast<int>(Random01(k, 4, seed + 8) * 15.0);
        top.Plot(x, y, GrassRamp.Shade(1));
        top.Plot(x - 1, y - 1, GrassRamp.Shade(4));
        top.Plot(x + 1, y - 1, GrassRamp.Shade(5));
    }
}

void PaintSand(IndexedImage& img, std::uint32_t seed) {
    PaintGrass(img, seed, false);
    ForEachFacePixel([&](int x, int y) {
        const double shape = PatchShape(x, y, 0.47, seed + 3);
        if (shape < 0.0) return;
        const double u = FaceU(x, y);
        const double v = FaceV(x, y);
        const double grain = Random01(x, y, seed + 4) - 0.5;
        // Wind ripples run across the patch.
        const double ripple = std::sin((u * 1.0 + v * 0.6) * 6.2832 * 4.0 +
                                       2.0 * PeriodicNoise(u * 4.0, v * 4.0, 4, seed + 5));
        double level = 3.5 + 0.9 * ripple + 1.2 * grain;
        if (shape < 0.07) level -= 2.0;
        img.Set(x, y, SandRamp.Shade(DitherLevel(level, x, y, 7)));
    });
    TopPainter top(img);
    ScatterInPatch(6, 0.47, seed, [&](int x, int y, int k) {
        top.Plot(x, y, k % 2 == 0 ? SandRamp.Shade(7) : StoneRamp.Shade(4));
        top.Plot(x, y + 1, SandRamp.Shade(1));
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

// The lit lip of the turf along the two front edges, on the top face itself: a level stacked on
// the tile covers it together with the rest of the face.
void PaintTurfLip(IndexedImage& img, std::uint32_t seed) {
    for (int y = 0; y < TileHeight; ++y)
        for (int x = 0; x < TileWidth; ++x) {
            if (!InTopFace(x, y) || InTopFace(x, y + 1)) continue;
            const bool left = x < FrontCornerColumn;
            const int shade = (left ? 4 : 3) + (Random01(x, y, seed) < 0.25 ? 1 : 0);
            img.Set(x, y, GrassRamp.Shade(shade));
        }
}

// A rim where the back neighbour stands higher or lower: a dark joint on the very edge and a lit
// lip just inside it.
void PaintRims(IndexedImage& img, int edges, Ramp ramp) {
    for (int y = 0; y < TileHeight; ++y)
        for (int x = 0; x < TileWidth; ++x) {
            if (!InTopFace(x, y)) continue;
            const auto beyondLeft = [](int px, int py) { return ToFace(px, py).v < 0; };
            const auto beyondRight = [](int px, int py) { return ToFace(px, py).u >= FaceScale; };
            if ((edges & BackLeftEdge) != 0) {
                if (beyondLeft(x, y - 1))
                    img.Set(x, y, ramp.Shade(0));
                else if (beyondLeft(x, y - 2))
                    img.Set(x, y, ramp.Shade(ramp.count - 1));
            }
            if ((edges & BackRightEdge) != 0) {
                if (beyondRight(x, y - 1))
                    img.Set(x, y, ramp.Shade(0));
                else if (beyondRight(x, y - 2) && !beyondLeft(x, y - 1))
                    img.Set(x, y, ramp.Shade(ramp.count - 3));
            }
        }
}

}  // namespace

bool InTopFace(int x, int y) {
    const FaceCoord f = ToFace(x, y);
    return f.u >= 0 && f.u < FaceScale && f.v >= 0 && f.v < FaceScale;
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
    // Every edge variant of a kind shares one texture, so a rim is the only difference.
    const std::uint32_t seed = 1000u + static_cast<std::uint32_t>(kind) * 97u;
    IndexedImage img(TileWidth, TileHeight);
    Ramp rimRamp = GrassRamp;
    switch (kind) {
        case TerrainKind::Grass:
            PaintGrass(img, seed, true);
            break;
        case TerrainKind::Dirt:
            PaintDirt(img, seed);
            break;
        case TerrainKind::Sand:
            PaintSand(img, seed);
            break;
        case TerrainKind::Stone:
            PaintStone(img, seed);
            rimRamp = StoneRamp;
            break;
    }
    if (kind != TerrainKind::Stone) PaintTurfLip(img, seed + 60);
    PaintSides(img, kind, seed + 50);
    PaintRims(img, edges, rimRamp);
    return img;
}

}  // namespace kuvodat
