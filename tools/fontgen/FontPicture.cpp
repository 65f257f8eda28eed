// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/fontgen/FontPicture.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// Draws an indexed-colour picture in three bands: component glyphs by set, sample lines beside
// their reference glyphs, and poorly reading syllables beside their source shapes. DrawFontPicture
// works out the full size first, allocates the pixels, then hands the image to a Canvas and walks
// down it with a running y. Glyphs, labels and shading all end in Canvas's Dot, which turns one
// layout pixel into a Scale by Scale block, so drawing coordinates are unscaled. Later dots
// overwrite earlier ones, which is why a cell is shaded before its glyph is drawn.
constexpr int Scale = 3;
constexpr std::uint8_t Paper = 0;
constexpr std::uint8_t Ink = 1;
constexpr std::uint8_t CellShade = 2;
constexpr std::uint8_t LabelInk = 3;
constexpr std::uint8_t Warning = 4;
constexpr int Cell = 18;  // 16 pixels and a gap

// Keeps references to the picture and the ASCII font, so both must outlive it. The picture needs
// its size and pixels set before the first drawing call, because Dot reads them.
class Canvas {
  public:
    Canvas(png::IndexedPicture& target, const AsciiFont& font) : image(target), ascii(font) {}

    void Glyph(int x, int y, const Bitmap16& rows, int width, std::uint8_t colour) {
        for (int r = 0; r < 16; ++r) {
            for (int c = 0; c < width; ++c) {
                // Bit 15 is the leftmost column. Blank bits are skipped rather than painted as
                // Paper, so shading underneath stays visible.
                if (rows[static_cast<std::size_t>(r)] & (0x8000u >> c)) Dot(x + c, y + r, colour);
            }
        }
    }
    void Shade(int x, int y, int width, int height) {
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) Dot(x + c, y + r, CellShade);
        }
    }
    // ASCII labels, straight from the ASCII glyphs.
    void Label(int x, int y, std::string_view text, std::uint8_t colour = LabelInk) {
        for (const char ch : text) {
            Glyph(x, y, AsciiBitmap(static_cast<std::uint8_t>(ch)), 8, colour);
            x += 8;
        }
    }
    // A Johab text laid out and composed as the game does it.
    void Text(int x, int y, std::string_view johab, const ComponentGlyphs& components) {
        ForEachCharacter(
            johab, [&](std::size_t p, std::uint8_t first, std::uint8_t second, bool twoByte) {
                // p counts bytes from 1 and each byte takes 8 pixels, so a character at p 3 starts
                // at x + 16 and a two-byte syllable gets the 16 pixels it needs.
                const int cx = x + 8 * static_cast<int>(p - 1);
                if (twoByte) {
                    Glyph(cx, y, Compose(components, GlyphsOfSyllable(first, second)), 16, Ink);
                } else {
                    Glyph(cx, y, AsciiBitmap(first), 8, Ink);
                }
            });
    }

  private:
    Bitmap16 AsciiBitmap(std::uint8_t byte) const {
        Bitmap16 rows{};
        const auto& glyph = ascii[AsciiGlyphNumber(byte)];
        // An 8-pixel row moves to the high byte because Glyph reads from bit 15: 0x81 becomes
        // 0x8100, columns 0 and 7.
        for (std::size_t r = 0; r < 16; ++r) rows[r] = static_cast<std::uint16_t>(glyph[r] << 8);
        return rows;
    }
    void Dot(int x, int y, std::uint8_t colour) {
        // Dots off the picture are dropped. Testing the block's top left corner is enough because
        // the picture's width and height are multiples of Scale.
        if (x < 0 || y < 0 || x * Scale >= image.width || y * Scale >= image.height) return;
        for (int dy = 0; dy < Scale; ++dy) {
            for (int dx = 0; dx < Scale; ++dx) {
                const auto at =
                    static_cast<std::size_t>((y * Scale + dy) * image.width + x * Scale + dx);
                image.pixels[at] = colour;
            }
        }
    }

    png::IndexedPicture& image;
    const AsciiFont& ascii;
};

struct SetRow {
    const char* label;
    int first;
    int count;
};

// The offsets 8 and 12 into the labels rest on eight initial sets and four medial sets, so a
// changed set count needs both adjusted. M1 is labels[9] and starts at FirstMedialGlyph +
// MedialJamoCount.
std::vector<SetRow> SetRows() {
    static const char* const labels[] = {"I0", "I1", "I2", "I3", "I4", "I5", "I6", "I7",
                                         "M0", "M1", "M2", "M3", "F0", "F1", "F2", "F3"};
    std::vector<SetRow> rows;
    for (int s = 0; s < InitialSetCount; ++s)
        rows.push_back({labels[s], s * InitialJamoCount, InitialJamoCount});
    for (int s = 0; s < MedialSetCount; ++s) {
        rows.push_back({labels[8 + s], FirstMedialGlyph + s * MedialJamoCount, MedialJamoCount});
    }
    for (int s = 0; s < FinalSetCount; ++s) {
        rows.push_back({labels[12 + s], FirstFinalGlyph + s * FinalJamoCount, FinalJamoCount});
    }
    return rows;
}

}  // namespace

png::IndexedPicture DrawFontPicture(const ComponentGlyphs& components, const AsciiFont& ascii,
                                    const std::vector<SampleLine>& samples,
                                    const SyllableTargets& targets,
                                    const std::vector<WorstSyllable>& worst,
                                    const std::string& sourceName) {
    constexpr int Margin = 8;
    constexpr int LabelWidth = 32;
    const std::vector<SetRow> rows = SetRows();
    constexpr int ColumnWidth = 312;  // the longest sample line, 36 bytes, and a gap
    constexpr int WorstPerRow = 10;
    constexpr int PairWidth = 60;  // composed, source, and room for the figure below
    // The row of finals takes 32 + 27 * 18 = 518, less than the two text columns' 624, so the
    // picture is 640 layout pixels wide, 1920 after scaling.
    const int width = Margin * 2 + std::max(LabelWidth + FinalJamoCount * Cell, 2 * ColumnWidth);
    // Each height repeats the y steps of its band below; the 40s are the 16 above a heading plus
    // the 24 under it. If they drift apart, Dot silently cuts off the bottom.
    const int componentsHeight = 24 + static_cast<int>(rows.size()) * Cell;
    const int samplesHeight = 40 + static_cast<int>(samples.size()) * 20;
    // Rounds up: 23 syllables take 3 rows, none take 0.
    const int worstRows = (static_cast<int>(worst.size()) + WorstPerRow - 1) / WorstPerRow;
    const int worstHeight = 40 + worstRows * 40;
    const int height = Margin * 2 + componentsHeight + samplesHeight + worstHeight;

    png::IndexedPicture image;
    image.width = width * Scale;
    image.height = height * Scale;
    image.pixels.assign(static_cast<std::size_t>(image.width * image.height), Paper);
    // Same order as the colour constants, which index it.
    image.palette = {{255, 255, 255}, {16, 16, 16}, {226, 226, 232}, {40, 60, 150}, {190, 30, 30}};
    Canvas canvas(image, ascii);

    int y = Margin;
    canvas.Label(Margin, y, "GHan10.Fnt components, by set");
    y += 24;
    for (const SetRow& row : rows) {
        canvas.Label(Margin, y + 1, row.label);
        for (int j = 0; j < row.count; ++j) {
            const int x = Margin + LabelWidth + j * Cell;
            canvas.Shade(x, y, 16, 16);
            canvas.Glyph(x, y, components[static_cast<std::size_t>(row.first + j)], 16, Ink);
        }
        y += Cell;
    }

    y += 16;
    canvas.Label(Margin, y, "The game's texts, composed");
    canvas.Label(Margin + ColumnWidth, y, sourceName);
    y += 24;
    for (const SampleLine& sample : samples) {
        canvas.Text(Margin, y, sample.johab, components);
        int x = Margin + ColumnWidth;
        for (const UnifontGlyph& glyph : sample.reference) {
            canvas.Glyph(x, y, glyph.rows, glyph.width, Ink);
            x += glyph.width;
        }
        y += 20;
    }

    y += 16;
    canvas.Label(Margin, y,
                 "KS X 1001, least legible: composed, " + sourceName + "; % agreement, x confused");
    y += 24;
    for (std::size_t i = 0; i < worst.size(); ++i) {
        const int x = Margin + static_cast<int>(i % WorstPerRow) * PairWidth;
        const int top = y + static_cast<int>(i / WorstPerRow) * 40;
        const int s = worst[i].syllable;
        canvas.Shade(x, top, 16, 16);
        canvas.Glyph(x, top, ComposeSyllable(components, s), 16, Ink);
        canvas.Shade(x + 18, top, 16, 16);
        canvas.Glyph(x + 18, top, targets.glyphs[static_cast<std::size_t>(s)], 16, Ink);
        // The longest figure, "100% x", is 48 pixels and so stays within PairWidth.
        canvas.Label(
            x, top + 18,
            std::to_string(worst[i].agreementPercent) + "%" + (worst[i].confused ? " x" : ""),
            worst[i].confused ? Warning : LabelInk);
    }
    return image;
}
