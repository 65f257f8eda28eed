// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/kuvodat/Preview.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/JohabComposition.h"
#include "tools/kuvodat/CharacterArt.h"
#include "tools/kuvodat/TileArt.h"

namespace kuvodat {
namespace {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 384;

// Adding 31, half of 63, rounds to the nearest value where plain division would cut down: 32 gives
// 8191 / 63 = 130. The ends stay exact, 0 to 0 and 63 to 255.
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

// The value must not be negative, because each character of its text is used directly as an index
// into Digits.
void Label(RgbImage& img, int x, int y, int value, int scale, Rgb8 c) {
    const std::string text = std::to_string(value);
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto& glyph = Digits[static_cast<std::size_t>(text[k] - '0')];
        // Bit 2 is the leftmost column, so a row of 5 (binary 101) lights the two outer pixels. A
        // digit advances four columns, three of glyph and one of gap.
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
// One string per map row y, one digit per column x. The digit counts the levels stacked on top of
// the ground tile, so 0 is still one tile high.
constexpr std::array<const char*, SceneHeight> SceneHeights{
    "0000000000", "0000000000", "0001100000", "0012210000", "0123321000",
    "0124432100", "0012321000", "0001100000", "0000000400", "0000000000",
    "0100000010", "0000110000", "0000120000", "0000000000", "0000000000"};
// The same layout, with the terrain kind as the digit: 0 stone, 1 sand, 2 dirt, 3 grass.
constexpr std::array<const char*, SceneHeight> SceneTerrain{
    "3333333333", "3333323333", "3333333333", "3332333333", "3300003233",
    "3330003333", "3333333333", "3323333333", "3233330333", "2333333113",
    "3333332113", "3233333333", "3333332333", "3333333323", "3333333333"};

// Cells off the map read as 0. RenderScene does ask for them: its view reaches x = 10, one column
// past the last.
int SceneCell(const std::array<const char*, SceneHeight>& layer, int x, int y) {
    if (x < 0 || y < 0 || x >= SceneWidth || y >= SceneHeight) return 0;
    return layer[static_cast<std::size_t>(y)][x] - '0';
}

// Builds the tile index as kind * 4 plus the edge bits. Cell (4, 5) has height 4 on stone; its
// neighbours at y - 1 and x + 1 both have height 3, so the index is 0 * 4 + 1 + 2 = 3. A neighbour
// off the map never counts as different, which keeps the map's border free of rims.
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
    // A sprite is dropped whole when it starts above the screen but cut row by row at the bottom.
    // Columns are not checked here; the left edges RenderScene passes lie between 21 and 559.
    if (y < 0 || y >= ScreenHeight) return;
    for (int j = 0; j < sprite.height && y + j < ScreenHeight; ++j)
        for (int i = 0; i < sprite.width; ++i) {
            const std::uint8_t c = sprite.At(i, j);
            if (c != Transparent) screen.Set(x + i, y + j, c);
        }
}

// ---- The panel under the scene: each character's walking frames and the status texts, on a
// field of plain grass ----------------------------------------------------------------------------

constexpr int PanelTop = ScreenHeight;
// Three strips of 64 rows, one per character, with four spare rows above the first and four below
// the last.
constexpr int PanelHeight = 3 * 64 + 8;
constexpr int StripStep = 40;  // columns from one frame to the next

// Lays the bare top face on the same lattice as RenderScene: (29, 13) per step of i and (31, -14)
// per step of n. Since just the face pixels are copied, neighbours meet without overlapping and
// the order of cells does not matter. The ranges overshoot the panel on purpose of coverage, so
// Set is also called with columns and rows outside the picture. The test on py protects the scene
// above.
void FillWithGrass(IndexedImage& img, const IndexedImage& grass, int top) {
    for (int i = -20; i <= 20; ++i)
        for (int n = -20; n <= 20; ++n)
            for (int y = 0; y < TileHeight; ++y)
                for (int x = 0; x < TileWidth; ++x) {
                    const int px = 29 * i + 31 * n + 300 + x;
                    const int py = 13 * i - 14 * n + top + 90 + y;
                    if (InTopFace(x, y) && py >= top) img.Set(px, py, grass.At(x, y));
                }
}

void Paste(IndexedImage& img, const IndexedImage& sprite, int x, int y) {
    for (int j = 0; j < sprite.height; ++j)
        for (int i = 0; i < sprite.width; ++i)
            if (const std::uint8_t c = sprite.At(i, j); c != Transparent) img.Set(x + i, y + j, c);
}

// The game's two font files, when they lie in the current directory.
struct FontFiles {
    std::vector<std::uint8_t> ascii;   // 16 bytes a glyph
    std::vector<std::uint8_t> hangul;  // 32 bytes a glyph
};

// The names are relative to the current directory. Both fonts are needed for the status window, so
// one missing file gives the same empty result as two, and DrawPanel then leaves the texts out.
std::optional<FontFiles> ReadFontFiles() {
    const auto read = [](const char* name) -> std::optional<std::vector<std::uint8_t>> {
        std::ifstream in(name, std::ios::binary);
        if (!in) return std::nullopt;
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    auto ascii = read("Ascii.Fnt");
    auto hangul = read("GHan10.Fnt");
    if (!ascii || !hangul) return std::nullopt;
    return FontFiles{std::move(*ascii), std::move(*hangul)};
}

// One 16 x 16 character cell, two bytes a row with bit 7 leftmost, and the empty row under it.
using Cell = std::array<std::uint8_t, 34>;

// Merges a glyph into the cell without clearing it, so the parts of a syllable can be laid over
// one another. Stride 1 fills both bytes of a row for 16-pixel glyphs; stride 2 fills the left
// byte alone for 8-pixel ones. A negative number, or a glyph that runs past the end of the font,
// adds nothing.
void OrGlyph(Cell& cell, const std::vector<std::uint8_t>& font, int number, int bytes, int stride) {
    const auto at = static_cast<std::size_t>(number) * static_cast<std::size_t>(bytes);
    if (number < 0 || at + static_cast<std::size_t>(bytes) > font.size()) return;
    for (int k = 0; k < bytes; ++k)
        cell[static_cast<std::size_t>(k * stride)] |= font[at + static_cast<std::size_t>(k)];
}

// The cell spread by one pixel every way, the way the game rings its overlay texts.
Cell Ring(Cell b) {
    // Going upwards through the array, each row reads the one below before that row has changed;
    // the other direction would smear a pixel up the whole cell. At k = 31 this reads b[33], which
    // is why Cell carries an extra empty row.
    for (std::size_t k = 0; k < 32; ++k) b[k] |= b[k + 2];
    // Runs backwards for the same reason, now taking from the row above.
    for (std::size_t k = 31; k >= 2; --k) b[k] |= b[k - 2];
    // Bytes are widened one by one, so the ring of an ASCII glyph stays within its own eight
    // columns. A single pixel 0x10 becomes 0x18 here and 0x38 after the next loop.
    for (std::uint8_t& v : b) v = static_cast<std::uint8_t>(v | v >> 1);
    for (std::uint8_t& v : b) v = static_cast<std::uint8_t>(v | v << 1);
    return b;
}

// Row r of the cell in first + r / 2, as the game's gradient style draws it.
void DrawCell(IndexedImage& img, int x, int y, const Cell& cell, std::uint8_t first) {
    // Sixteen rows use eight consecutive colours, so first must begin a ramp of at least eight
    // entries.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (cell[static_cast<std::size_t>(2 * r + c / 8)] & (0x80 >> (c % 8)))
                img.Set(x + c, y + r, static_cast<std::uint8_t>(first + r / 2));
}

void DrawOverlayText(IndexedImage& img, const FontFiles& fonts, int x, int y,
                     std::string_view johab, std::uint8_t first) {
    ForEachCharacter(johab, [&](std::size_t p, std::uint8_t a, std::uint8_t b, bool twoByte) {
        Cell cell{};
        if (twoByte) {
            const SyllableGlyphs g = GlyphsOfSyllable(a, b);
            for (const int number : {g.initial, g.medial, g.final})
                OrGlyph(cell, fonts.hangul, number, 32, 1);
        } else {
            OrGlyph(cell, fonts.ascii, AsciiGlyphNumber(a), 16, 2);
        }
        // Position 1 lands on x, and each further position moves eight columns to the right.
        const int cx = x + 8 * static_cast<int>(p - 1);
        // The ring also covers the glyph's own pixels, so it has to go down before the glyph or it
        // would hide it.
        DrawCell(img, cx, y, Ring(cell), TextOutlineRamp.first);
        DrawCell(img, cx, y, cell, first);
    });
}

// The mage's status window, as the status command shows it over the map.
void DrawStatus(IndexedImage& img, const FontFiles& fonts, int x, int y) {
    // Name, strength, magic, level, experience: "이    름 : 에스나", "체    력 :    50%" ...
    DrawOverlayText(img, fonts, x, y,
                    "\xB7\xA1    \x9Fq : \xB5"
                    "A\xAF"
                    "a\x90"
                    "a",
                    StatusNameText.first);
    // The literals are split because a hex escape swallows every hex digit after it: "\xC1"
    // followed directly by A would be read as one longer escape.
    const char* const values[] = {
        "\xC1"
        "A    \x9D"
        "b :    50%",
        "\xA0"
        "a    \x9D"
        "b :    80%",
        "\x9D"
        "A    \xA5I :      5",
        "\x89w \xD0\xF1 \xC3\xA1 :   2000"};
    // The first value stands 32 rows below the name, leaving one text line empty between them.
    for (int k = 0; k < 4; ++k)
        DrawOverlayText(img, fonts, x, y + 32 + 16 * k, values[k], StatusValueText.first);
}

void DrawPanel(IndexedImage& img, const Artwork& art) {
    FillWithGrass(img, art.tiles[static_cast<std::size_t>(TerrainKind::Grass) * 4], PanelTop);
    for (int id = 0; id < 3; ++id)
        for (int facing = 0; facing < 4; ++facing)
            for (int step = 0; step < 3; ++step) {
                // Twelve frames per character, in the files' order, but laid out with the three
                // steps of a facing side by side. Character 1, facing 3, step 2 is frame 23, in
                // the last column at x = 434, clear of the texts at 488.
                const auto frame = static_cast<std::size_t>(12 * id + 4 * step + facing);
                Paste(img, art.characters[frame], 4 + (3 * facing + step) * StripStep - 10,
                      PanelTop + 4 + 64 * id);
            }
    if (const auto fonts = ReadFontFiles()) DrawStatus(img, *fonts, 488, PanelTop + 52);
}

}  // namespace

IndexedImage RenderScene(const Artwork& art) {
    IndexedImage screen(ScreenWidth, ScreenHeight, BackgroundColour);
    struct Occupant {
        int x = 0;
        int y = 0;
        // Counted as 12 * character + 4 * step + facing, from zero: 24 + 8 + 1 is the third
        // character, step 2, facing down-right.
        int frame = 0;
    };
    // Duras in the middle walking up-right, Arisha behind him, Esna on the hillside.
    const std::array<Occupant, 3> party{{{6, 7, 4 + 3}, {5, 9, 12 + 0}, {4, 6, 24 + 8 + 1}}};
    // The cell at the middle of the view, which is drawn at (290, 184) before its height is added.
    const int vx = 6;
    const int vy = 7;
    // Both loops walk down the screen, 13 rows per i and 14 per falling n, so nearer cells are
    // drawn over farther ones. Changing either direction would let the ground behind cover a hill.
    for (int i = -5; i <= 5; ++i)
        for (int n = 4; n >= -4; --n) {
            const int x = vx + n;
            const int y = vy + i;
            const int h = SceneCell(SceneHeights, x, y);
            const int sx = 29 * i + 31 * n + 290;
            const int y0 = 13 * i - 14 * n + 184;
            // Stacks from the ground up, 13 rows a level, so that each tile hides the top of the
            // one under it. Cell (4, 6) has height 3 and y0 = 199, which puts its tiles at 199,
            // 186, 173 and 160.
            for (int j = 0; j <= h; ++j)
                Blit(screen, art.tiles[static_cast<std::size_t>(SceneTileShape(x, y))], sx,
                     y0 - 13 * j);
            // An occupant is drawn straight after its own cell, so it stands on the top tile while
            // nearer cells drawn later can still cover its feet.
            for (const Occupant& o : party)
                if (o.x == x && o.y == y)
                    Blit(screen, art.characters[static_cast<std::size_t>(o.frame)], sx,
                         y0 - 13 * h - 45);
        }
    return screen;
}

// Scene and panel are put together as palette indices, and colour and scale are applied once at
// the end. The 640 x 584 picture comes out at 1280 x 1168.
RgbImage ScenePreview(const Artwork& art) {
    const IndexedImage screen = RenderScene(art);
    IndexedImage picture(ScreenWidth, ScreenHeight + PanelHeight, BackgroundColour);
    Paste(picture, screen, 0, 0);
    DrawPanel(picture, art);
    constexpr int Scale = 2;
    RgbImage out(picture.width * Scale, picture.height * Scale);
    Paste(out, picture, art.palette, 0, 0, Scale);
    return out;
}

// The layout is worked out in unscaled pixels; Scale is multiplied in where something is drawn or
// the image is sized.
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

    // The label takes five rows from top + 1 and the sprite starts at top + 7, so they never
    // touch. The 12 rows added to each sprite height cover this and the gap between cells.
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
    // With twelve columns, each character's frames fill exactly one row of the sheet.
    for (int i = 0; i < CharacterFrameCount; ++i)
        cell(Margin + (i % Columns) * CellW, charsTop + (i / Columns) * CharCellH, CharCellH,
             art.characters[static_cast<std::size_t>(i)], i);
    // Row labels give the first index of a row and column labels the offset to add: entry 79 sits
    // in row 64, column 15. Swatches are filled straight from the palette, so the transparent
    // entry shows up as well.
    for (int i = 0; i < 256; ++i) {
        const int col = i % 16;
        const int row = i / 16;
        const Rgb6 c = art.palette[static_cast<std::size_t>(i)];
        // The 16 columns on the left hold the row labels, up to three digits or 11 pixels wide.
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
