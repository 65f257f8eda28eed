// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/kuvodat/Preview.h"

#include <algorithm>
#include <array>
#include <string>

#include "tools/kuvodat/CharacterArt.h"
#include "tools/kuvodat/TileArt.h"

namespace kuvodat {
namespace {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 384;

std::uint8_t To8(std::uint8_t v6) {
    return static_cast<std::uint8_t>((v6 * 255 + 31) / 63);
}

struct Rgb8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

void FillBox(RgbImage& img, int x, int y, int w, int h, Rgb8 c) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) img.Set(x + i, y + j, c.r, c.g, c.b);
}

// Pastes palette indices, skipping transparent ones, each as a scale x scale block.
void Paste(RgbImage& img, const IndexedImage& src, const Palette& pal, int x, int y, int scale) {
    for (int j = 0; j < src.height; ++j)
        for (int i = 0; i < src.width; ++i) {
            const std::uint8_t c = src.At(i, j);
            if (c == Transparent) continue;
            FillBox(img, x + i * scale, y + j * scale, scale, scale,
                    {To8(pal[c].r), To8(pal[c].g), To8(pal[c].b)});
        }
}

// Digits 3 x 5, one row of bits per byte, for the index labels.
constexpr std::array<std::array<std::uint8_t, 5>, 10> Digits{{{7, 5, 5, 5, 7},
                                                              {2, 6, 2, 2, 7},
                                                              {7, 1, 7, 4, 7},
                                                              {7, 1, 3, 1, 7},
                                                              {5, 5, 7, 1, 1},
                                                              {7, 4, 7, 1, 7},
                                                              {7, 4, 7, 5, 7},
                                                              {7, 1, 2, 2, 2},
                                                              {7, 5, 7, 5, 7},
                                                              {7, 5, 7, 1, 7}}};

void Label(RgbImage& img, int x, int y, int value, int scale, Rgb8 c) {
    const std::string text = std::to_string(value);
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto& glyph = Digits[static_cast<std::size_t>(text[k] - '0')];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if ((glyph[static_cast<std::size_t>(row)] >> (2 - col)) & 1)
                    FillBox(img, x + (static_cast<int>(k) * 4 + col) * scale, y + row * scale,
                            scale, scale, c);
    }
}

constexpr Rgb8 SheetBack{92, 96, 104};
constexpr Rgb8 CellBack{112, 117, 126};
constexpr Rgb8 LabelInk{230, 232, 236};

// The hand-made map of the scene: a hill with a paved top, a path, a sandy hollow, a stone
// pillar and the edge of the map at the back right.
constexpr int SceneWidth = 10;
constexpr int SceneHeight = 15;
constexpr std::array<const char*, SceneHeight> SceneHeights{
    "0000000000", "0000000000", "0001100000", "0012210000", "0123321000",
    "0124432100", "0012321000", "0001100000", "0000000300", "0000000000",
    "0100000010", "0000110000", "0000120000", "0000000000", "0000000000"};
constexpr std::array<const char*, SceneHeight> SceneTerrain{
    "3333333333", "3333323333", "3333333333", "3332333333", "3300003233",
    "3330003333", "3333333333", "3323333333", "3233330333", "2333333113",
    "3333332113", "3233333333", "3333332333", "3333333323", "3333333333"};

int SceneCell(const std::array<const char*, SceneHeight>& layer, int x, int y) {
    if (x < 0 || y < 0 || x >= SceneWidth || y >= SceneHeight) return 0;
    return layer[static_cast<std::size_t>(y)][x] - '0';
}

int SceneTileShape(int x, int y) {
    if (x < 0 || y < 0 || x >= SceneWidth || y >= SceneHeight) return 0;
    const int h = SceneCell(SceneHeights, x, y);
    const auto differs = [h](int nx, int ny) {
        return nx >= 0 && ny >= 0 && nx < SceneWidth && ny < SceneHeight &&
               SceneCell(SceneHeights, nx, ny) != h;
    };
    return SceneCell(SceneTerrain, x, y) * 4 + (differs(x, y - 1) ? 1 : 0) +
           (differs(x + 1, y) ? 2 : 0);
}

// Skips a sprite whose top row is above the screen, as the game's blit does.
void Blit(IndexedImage& screen, const IndexedImage& sprite, int x, int y) {
    if (y < 0 || y >= ScreenHeight) return;
    for (int j = 0; j < sprite.height && y + j < ScreenHeight; ++j)
        for (int i = 0; i < sprite.width; ++i) {
            const std::uint8_t c = sprite.At(i, j);
            if (c != Transparent) screen.Set(x + i, y + j, c);
        }
}

}  // namespace

IndexedImage RenderScene(const Artwork& art) {
    IndexedImage screen(ScreenWidth, ScreenHeight, BackgroundColour);
    struct Occupant {
        int x = 0;
        int y = 0;
        int frame = 0;
    };
    // Duras in the middle walking up-right, Arisha behind him, Esna on the hillside.
    const std::array<Occupant, 3> party{{{6, 7, 4 + 3}, {5, 9, 12 + 0}, {4, 6, 24 + 8 + 1}}};
    const int vx = 6;
    const int vy = 7;
    for (int i = -5; i <= 5; ++i)
        for (int n = 4; n >= -4; --n) {
            const int x = vx + n;
            const int y = vy + i;
            const int h = SceneCell(SceneHeights, x, y);
            const int sx = 29 * i + 31 * n + 290;
            const int y0 = 13 * i - 14 * n + 184;
            for (int j = 0; j <= h; ++j)
                Blit(screen, art.tiles[static_cast<std::size_t>(SceneTileShape(x, y))], sx,
                     y0 - 13 * j);
            for (const Occupant& o : party)
                if (o.x == x && o.y == y)
                    Blit(screen, art.characters[static_cast<std::size_t>(o.frame)], sx,
                         y0 - 13 * h - 45);
        }
    return screen;
}

RgbImage ScenePreview(const Artwork& art) {
    const IndexedImage screen = RenderScene(art);
    constexpr int Scale = 2;
    RgbImage out(ScreenWidth * Scale, ScreenHeight * Scale);
    Paste(out, screen, art.palette, 0, 0, Scale);
    return out;
}

RgbImage ContactSheet(const Artwork& art) {
    constexpr int Scale = 2;
    constexpr int Margin = 6;
    constexpr int CellW = CharacterWidth + 6;
    constexpr int TileCellH = TileHeight + 12;
    constexpr int CharCellH = CharacterHeight + 12;
    constexpr int Swatch = 15;
    constexpr int Columns = 12;
    const int width = Margin * 2 + Columns * CellW;
    const int tilesTop = Margin;
    const int charsTop = tilesTop + 2 * TileCellH + Margin;
    const int paletteTop = charsTop + 3 * CharCellH + Margin + 8;
    const int height = paletteTop + 16 * (Swatch + 1) + Margin;
    RgbImage img(width * Scale, height * Scale);
    FillBox(img, 0, 0, img.width, img.height, SheetBack);

    const auto cell = [&](int left, int top, int cellHeight, const IndexedImage& sprite,
                          int index) {
        FillBox(img, left * Scale, top * Scale, (CellW - 4) * Scale, (cellHeight - 4) * Scale,
                CellBack);
        Paste(img, sprite, art.palette, (left + 1) * Scale, (top + 7) * Scale, Scale);
        Label(img, (left + 1) * Scale, (top + 1) * Scale, index, Scale, LabelInk);
    };
    for (int i = 0; i < TileCount; ++i)
        cell(Margin + (i % 8) * CellW + (i / 4 % 2) * 0, tilesTop + (i / 8) * TileCellH, TileCellH,
             art.tiles[static_cast<std::size_t>(i)], i);
    for (int i = 0; i < CharacterFrameCount; ++i)
        cell(Margin + (i % Columns) * CellW, charsTop + (i / Columns) * CharCellH, CharCellH,
             art.characters[static_cast<std::size_t>(i)], i);
    for (int i = 0; i < 256; ++i) {
        const int col = i % 16;
        const int row = i / 16;
        const Rgb6 c = art.palette[static_cast<std::size_t>(i)];
        const int x = Margin + 16 + col * (Swatch + 1);
        const int y = paletteTop + row * (Swatch + 1);
        FillBox(img, x * Scale, y * Scale, Swatch * Scale, Swatch * Scale,
                {To8(c.r), To8(c.g), To8(c.b)});
        if (col == 0) Label(img, Margin * Scale, (y + 5) * Scale, i, Scale, LabelInk);
        if (row == 0) Label(img, (x + 4) * Scale, (y - 7) * Scale, col, Scale, LabelInk);
    }
    return img;
}

}  // namespace kuvodat
