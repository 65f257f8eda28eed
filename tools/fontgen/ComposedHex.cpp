// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the 11,172 Hangul syllables as the game composes them from a GHan10.Fnt, in Unifont's
// .hex form (U+AC00 on), so that anything that reads a bitmap font (a picture, a text
// recogniser) sees exactly what the game draws and can set it beside the source font. With
// --sheet it draws a text instead, one line per font: the source's own syllables, then each
// GHan10.Fnt's compositions, for setting two versions of the glyphs side by side.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/Png.h"
#include "tools/fontgen/ComponentFit.h"
#include "tools/fontgen/SourceFont.h"

namespace {

constexpr std::size_t GlyphBytes = 32;

// The game's own limits: at least every component glyph, at most the table's 500 slots.
bool ReadComponents(const char* path, ComponentGlyphs& components) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "kuvo_composedhex: cannot open %s\n", path);
        return false;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < HangulComponentCount * GlyphBytes || bytes.size() > 500 * GlyphBytes) {
        std::fprintf(stderr, "kuvo_composedhex: %s holds %zu bytes, not %d glyphs of 32\n", path,
                     bytes.size(), HangulComponentCount);
        return false;
    }
    for (std::size_t g = 0; g < components.size(); ++g) {
        for (std::size_t r = 0; r < 16; ++r) {
            const auto high = static_cast<unsigned char>(bytes[g * GlyphBytes + 2 * r]);
            const auto low = static_cast<unsigned char>(bytes[g * GlyphBytes + 2 * r + 1]);
            components[g][r] = static_cast<std::uint16_t>(high << 8 | low);
        }
    }
    return true;
}

constexpr int SheetScale = 4;

// A line of 16 x 16 glyphs on white, a glyph's gap between them, a space where the text has one.
int Sheet(const char* out, const std::string& text, const char* source,
          const std::vector<const char*>& fonts) {
    const std::vector<int> syllables = SyllablesOf(text);
    std::vector<std::vector<Bitmap16>> lines(1);
    const auto sourceFont = OpenSourceFont(source);
    std::vector<bool> spaceAfter;
    std::size_t at = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' && at > 0) spaceAfter[at - 1] = true;
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80 || text[i] == ' ') continue;
        spaceAfter.push_back(false);
        ++at;
    }
    for (const int s : syllables) {
        const auto glyph = sourceFont->Glyph(FirstSyllableCode + static_cast<char32_t>(s));
        lines[0].push_back(glyph ? glyph->rows : Bitmap16{});
    }
    for (const char* font : fonts) {
        static ComponentGlyphs components{};
        if (!ReadComponents(font, components)) return 1;
        lines.emplace_back();
        for (const int s : syllables) lines.back().push_back(ComposeSyllable(components, s));
    }
    int columns = 2;
    for (std::size_t i = 0; i < syllables.size(); ++i) columns += spaceAfter[i] ? 34 : 18;
    png::IndexedPicture picture;
    picture.width = columns * SheetScale;
    picture.height = (static_cast<int>(lines.size()) * 20 + 2) * SheetScale;
    picture.palette = {{255, 255, 255}, {0, 0, 0}};
    picture.pixels.assign(static_cast<std::size_t>(picture.width * picture.height), 0);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        int x = 2;
        for (std::size_t i = 0; i < lines[n].size(); ++i) {
            for (int r = 0; r < 16; ++r) {
                for (int c = 0; c < 16; ++c) {
                    if (((lines[n][i][static_cast<std::size_t>(r)] >> (15 - c)) & 1) == 0) continue;
                    for (int dy = 0; dy < SheetScale; ++dy) {
                        const int y = (2 + static_cast<int>(n) * 20 + r) * SheetScale + dy;
                        const int left = (x + c) * SheetScale;
                        for (int dx = 0; dx < SheetScale; ++dx)
                            picture
                                .pixels[static_cast<std::size_t>(y * picture.width + left + dx)] =
                                1;
                    }
                }
            }
            x += spaceAfter[i] ? 34 : 18;
        }
    }
    const std::string error = png::Write(out, picture);
    if (!error.empty()) {
        std::fprintf(stderr, "kuvo_composedhex: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "--sheet") {
        try {
            return Sheet(argv[2], argv[3], argv[4],
                         std::vector<const char*>(argv + 5, argv + argc));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "kuvo_composedhex: %s\n", error.what());
            return 1;
        }
    }
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: kuvo_composedhex GHan10.Fnt > syllables.hex\n"
                     "       kuvo_composedhex --sheet OUT.png TEXT SOURCE.hex GHan10.Fnt...\n");
        return 2;
    }
    static ComponentGlyphs components{};
    if (!ReadComponents(argv[1], components)) return 1;
    for (int s = 0; s < SyllableCount; ++s) {
        std::printf("%04X:", static_cast<unsigned>(FirstSyllableCode) + static_cast<unsigned>(s));
        for (const std::uint16_t row : ComposeSyllable(components, s)) std::printf("%04X", row);
        std::printf("\n");
    }
    return std::ferror(stdout) ? 1 : 0;
}
