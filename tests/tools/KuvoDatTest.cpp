// SPDX-License-Identifier: GPL-2.0-or-later
// The painted KUVO.DAT: its layout, its palette's named colours and the fit of its sprites.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <vector>

#include "tools/kuvodat/CharacterArt.h"
#include "tools/kuvodat/DataFile.h"
#include "tools/kuvodat/Palette.h"
#include "tools/kuvodat/TileArt.h"

namespace kuvodat {
namespace {

// Checks the painted artwork twice over: as images and palette in memory, and as the bytes that
// EncodeGraphicsData makes of them. The artwork is painted once, on first use, and shared by the
// tests, so a test that wants to alter it works on a copy. The file tests walk the encoded records
// by fixed offsets, the palette tests measure brightness and contrast, and the tile and character
// tests compare pixels with the cell geometry the game draws on.
const Artwork& Art() {
    static const Artwork art = PaintArtwork();
    return art;
}

// A file that cannot be opened gives an empty vector, not an error, so callers check the size
// before they use the bytes.
std::vector<std::uint8_t> ReadBuiltFile() {
    std::ifstream in(KUVO_RUN_DIR "/KUVO.DAT", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads two bytes with the low one first: 0x10, 0x01 gives 16 + 256 = 272. The caller must make
// sure that at + 1 lies inside the vector.
int U16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | (bytes[at + 1] << 8);
}

TEST(KuvoDatFile, TheBuiltFileIsTheEncodedArtwork) {
    const std::vector<std::uint8_t> file = ReadBuiltFile();
    // 768 palette bytes + 16 tiles of 2704 + 36 characters of 3784 = 180256.
    ASSERT_EQ(file.size(), 180256u);
    EXPECT_TRUE(file == EncodeGraphicsData(Art()));
}

TEST(KuvoDatFile, EveryRecordFitsItsKind) {
    const std::vector<std::uint8_t> file = EncodeGraphicsData(Art());
    // Fatal on purpose of the loops below: they index by fixed offsets, which hold only for a file
    // of the full size.
    ASSERT_EQ(file.size(), GraphicsDataBytes);
    struct Kind {
        std::size_t first;
        std::size_t count;
        std::size_t recordBytes;
        int maxPixels;
    };
    // The two tables follow each other without a gap: tiles start after 256 x 3 palette bytes, and
    // 768 + 16 x 2704 = 44032 is where the characters start. Each record is four bytes of width
    // and height plus room for maxPixels, so 2704 = 4 + 2700.
    for (const Kind& kind : {Kind{768, 16, 2704, 2700}, Kind{44032, 36, 3784, 3780}})
        for (std::size_t r = 0; r < kind.count; ++r) {
            SCOPED_TRACE(testing::Message() << "record at " << kind.first + r * kind.recordBytes);
            const std::size_t at = kind.first + r * kind.recordBytes;
            const int w = U16(file, at);
            const int h = U16(file, at + 2);
            EXPECT_GE(w, 1);
            EXPECT_GE(h, 1);
            EXPECT_LE(w, 81);
            EXPECT_LE(w * h, kind.maxPixels);
            // First byte after the picture. A 60 x 45 tile fills all 2700 bytes, so the range is
            // empty and the check for zeros passes.
            const auto unusedFrom = file.begin() + static_cast<std::ptrdiff_t>(
                                                       at + 4 + static_cast<std::size_t>(w * h));
            const auto end = file.begin() + static_cast<std::ptrdiff_t>(at + kind.recordBytes);
            EXPECT_TRUE(std::all_of(unusedFrom, end, [](std::uint8_t b) { return b == 0; }));
        }
    // Palette components are six-bit values, so 63 is full intensity.
    EXPECT_TRUE(
        std::all_of(file.begin(), file.begin() + 768, [](std::uint8_t v) { return v <= 63; }));
}

TEST(KuvoDatFile, SpritesThatTheGameCouldNotDrawAreRefused) {
    struct Case {
        bool tile;
        int w;
        int h;
        bool fits;
    };
    // The cases sit on both sides of each limit: 60 x 45 = 2700 just fills a tile and 61 x 45 =
    // 2745 does not fit; 81 x 33 = 2673 has the greatest width, while 82 x 1 is too wide however
    // few its pixels. For characters 63 x 60 = 3780 just fits and 61 x 62 = 3782 is two pixels
    // over. A zero side is refused for either kind.
    const Case cases[] = {{true, 60, 45, true},  {true, 61, 45, false}, {true, 81, 33, true},
                          {true, 82, 1, false},  {false, 63, 60, true}, {false, 61, 62, false},
                          {false, 0, 10, false}, {true, 10, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.tile ? "tile " : "character ") << c.w << " x " << c.h);
        // A copy, so that the misfit sprite does not reach the other tests through the shared
        // artwork.
        Artwork art = Art();
        (c.tile ? art.tiles[5] : art.characters[7]) = IndexedImage(c.w, c.h, 0);
        if (c.fits) {
            EXPECT_EQ(EncodeGraphicsData(art).size(), GraphicsDataBytes);
        } else {
            EXPECT_THROW(EncodeGraphicsData(art), std::invalid_argument);
        }
    }
}

// WCAG-style contrast of two palette entries, from 1 (equal) to 21 (black on white).
double Contrast(std::uint8_t a, std::uint8_t b) {
    const auto lum = [](const Rgb6& c) {
        const auto lin = [](int v) {
            // Scales the six-bit component to 0..1 before the sRGB curve on the next line turns it
            // into linear light.
            const double s = v / 63.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
    };
    const double la = lum(Art().palette[a]);
    const double lb = lum(Art().palette[b]);
    // The lighter colour goes on top whichever argument it came from, so the order of text and
    // background does not matter. The 0.05 also keeps the divisor above zero for black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(KuvoDatPalette, NamedGradientsRunOneWay) {
    struct Gradient {
        Ramp ramp;
        bool rising;
    };
    const Palette& pal = Art().palette;
    for (const Gradient& g : {Gradient{TextOutlineRamp, true}, Gradient{StatusValueText, false},
                              Gradient{DimText, false}, Gradient{AboutDimText, false},
                              Gradient{MenuText, false}, Gradient{StatusNameText, false}}) {
        SCOPED_TRACE(testing::Message() << "gradient from " << int(g.ramp.first));
        // Eight shades make seven neighbouring pairs. Equal neighbours pass, so a gradient may
        // have flat steps but may not turn back.
        for (int k = 1; k < 8; ++k) {
            const double before = Brightness(pal[g.ramp.Shade(k - 1)]);
            const double after = Brightness(pal[g.ramp.Shade(k)]);
            if (g.rising) {
                EXPECT_GE(after, before);
            } else {
                EXPECT_LE(after, before);
            }
        }
    }
    EXPECT_EQ(Brightness(pal[0]), 0.0);
    EXPECT_LT(Brightness(pal[7]), 12.0);  // the outline stays dark under every text
}

TEST(KuvoDatPalette, TextReadsOnItsBackgrounds) {
    // A pair passes when atLeast <= contrast < below. Contrast cannot exceed 21, so a limit of 22
    // means no upper bound; the dimmed texts have a real one of 3.
    struct Pair {
        Ramp text;
        std::uint8_t back;
        double atLeast;
        double below;
    };
    // Menu text must stand out everywhere; dimmed text must read but clearly less so.
    const Pair pairs[] = {{MenuText, MenuBackColour, 7.0, 22.0},
                          {MenuText, AboutBackColour, 7.0, 22.0},
                          {MenuText, DimText.first, 4.5, 22.0},
                          {DimText, MenuBackColour, 1.3, 3.0},
                          {AboutDimText, AboutBackColour, 1.3, 3.0},
                          {StatusNameText, TextOutlineRamp.first, 7.0, 22.0},
                          {StatusValueText, TextOutlineRamp.first, 7.0, 22.0}};
    for (const Pair& p : pairs)
        for (int row = 0; row < 8; ++row) {
            SCOPED_TRACE(testing::Message()
                         << "colour " << int(p.text.Shade(row)) << " on " << int(p.back));
            const double c = Contrast(p.text.Shade(row), p.back);
            EXPECT_GE(c, p.atLeast);
            EXPECT_LT(c, p.below);
        }
    EXPECT_GE(Contrast(FrameColour, MenuBackColour), 7.0);
}

TEST(KuvoDatTiles, TopFacesOfNeighbouringCellsMeetWithoutGapOrOverlap) {
    // Every pixel of the plane lies in the top face of exactly one cell of the flat ground.
    for (int y = -20; y < 60; ++y)
        for (int x = -40; x < 100; ++x) {
            // Cell (a, b) has its origin at (31a + 29b, -14a + 13b), so one cell accounts for 31 x
            // 13 + 14 x 29 = 809 pixels of the plane. A count of 0 is a gap between faces and 2 or
            // more an overlap.
            int owners = 0;
            for (int a = -4; a <= 4; ++a)
                for (int b = -4; b <= 4; ++b)
                    if (InTopFace(x - 31 * a - 29 * b, y + 14 * a - 13 * b)) ++owners;
            ASSERT_EQ(owners, 1) << "pixel " << x << ", " << y;
        }
    for (int i = 0; i < TileCount; ++i)
        for (int y = 0; y < TileHeight; ++y)
            for (int x = 0; x < TileWidth; ++x) {
                // A tile must be opaque on its top and side faces and transparent elsewhere; a
                // stray pixel outside would paint over a neighbour, a hole inside would let the
                // background through.
                const bool solid = InTopFace(x, y) || FrontFaceDepth(x, y) > 0;
                ASSERT_EQ(Art().tiles[static_cast<std::size_t>(i)].At(x, y) != Transparent, solid)
                    << "tile " << i << " pixel " << x << ", " << y;
            }
}

TEST(KuvoDatTiles, EdgeBitsDrawRimsOnTheTopFaceOnly) {
    for (int kind = 0; kind < 4; ++kind) {
        std::set<std::vector<std::uint8_t>> looks;
        for (int edges = 0; edges < 4; ++edges) {
            // Tiles are numbered kind * 4 + edges, with edges as two bits from 0 to 3. Kind 2 with
            // edges 3 is tile 11, compared with its plain form, tile 8.
            const IndexedImage& tile = Art().tiles[static_cast<std::size_t>(kind * 4 + edges)];
            const IndexedImage& plain = Art().tiles[static_cast<std::size_t>(kind * 4)];
            // Equal pictures collapse in the set, so four entries at the end mean that the four
            // edge variants differ from each other.
            looks.insert(tile.pixels);
            for (int y = 0; y < TileHeight; ++y)
                for (int x = 0; x < TileWidth; ++x)
                    if (!InTopFace(x, y)) {
                        ASSERT_EQ(tile.At(x, y), plain.At(x, y));
                    }
        }
        EXPECT_EQ(looks.size(), 4u) << "terrain kind " << kind;
    }
}

// Inclusive pixel bounds that start inside out, so the first pixel found sets all four sides. A
// picture without any figure pixel leaves bottom at -1, and the height check then fails.
struct Bounds {
    int left = 1000;
    int right = -1;
    int top = 1000;
    int bottom = -1;
};

// The figure without its ground shadow.
Bounds FigureBounds(const IndexedImage& img) {
    Bounds b;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.At(x, y) != Transparent && img.At(x, y) != ShadowColour) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

TEST(KuvoDatCharacters, EveryFrameStandsOnTheMiddleOfItsCell) {
    for (int i = 0; i < CharacterFrameCount; ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        const IndexedImage& frame = Art().characters[static_cast<std::size_t>(i)];
        const Bounds b = FigureBounds(frame);
        EXPECT_GT(b.left, 0);  // nothing of the figure is cut off by the sprite's border
        EXPECT_LT(b.right, frame.width - 1);
        EXPECT_GT(b.top, 0);
        // A foot stepping towards the viewer reaches a little lower than a planted one.
        EXPECT_GE(b.bottom, FootRow);
        EXPECT_LE(b.bottom, FootRow + 3);
        // Dividing by 2.0 keeps the half pixel: columns 20 to 41 have their middle at 30.5.
        EXPECT_NEAR((b.left + b.right) / 2.0, FootColumn, 7.0);
        EXPECT_GE(b.bottom - b.top, 30);  // a figure, not a speck
    }
}

TEST(KuvoDatCharacters, StepsAndFacingsAllLookDifferent) {
    for (int id = 1; id <= 3; ++id) {
        // A new set for each character: its 12 frames are compared with each other, not with those
        // of another character. Character 3 has frames 24 to 35.
        std::set<std::vector<std::uint8_t>> looks;
        for (int k = 0; k < 12; ++k)
            looks.insert(Art().characters[static_cast<std::size_t>(12 * (id - 1) + k)].pixels);
        EXPECT_EQ(looks.size(), 12u) << "character " << id;
    }
}

}  // namespace
}  // namespace kuvodat
