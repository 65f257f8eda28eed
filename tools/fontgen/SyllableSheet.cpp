// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/fontgen/SyllableSheet.h"

#include <algorithm>
#include <optional>

#include "text/JohabLiteral.h"
#include "tools/fontgen/Syllables.h"

namespace {

// Lays a text out as lines of glyphs, then paints them into a two-colour picture. Each part
// between slashes gives one Line per font, holding a label and a list of optional glyphs. Painting
// waits until every line is built, because the picture's size depends on the longest label and the
// longest line. Positions are worked out in font pixels, and `scale` comes in only for the
// picture's size and when a pixel is written.
constexpr int Advance = 18;  // a glyph and a gap of two pixels
constexpr int LineHeight = 20;
constexpr int Margin = 2;

struct Line {
    std::string label;
    std::vector<std::optional<Bitmap16>> glyphs;  // empty for a space
};

// An empty text still gives one empty part, and "a//b" gives three with the middle one empty.
// Splitting by bytes cannot cut a UTF-8 character, since all bytes of a multi-byte character are
// 0x80 or above.
std::vector<std::string> Parts(const std::string& text) {
    std::vector<std::string> parts(1);
    for (const char ch : text) {
        if (ch == '/') {
            parts.emplace_back();
        } else {
            parts.back() += ch;
        }
    }
    return parts;
}

}  // namespace

png::IndexedPicture DrawSyllableSheet(const std::string& text, const std::vector<SheetFont>& fonts,
                                      const SourceFont& ascii, int scale) {
    std::vector<Line> lines;
    std::size_t labelWidth = 0;
    for (const std::string& part : Parts(text)) {
        for (const SheetFont& font : fonts) {
            Line& line = lines.emplace_back();
            line.label = font.label;
            labelWidth = std::max(labelWidth, font.label.size());
            std::size_t at = 0;
            // The loop has no step of its own: it ends because NextCodePoint moves `at` past what
            // it read.
            while (at < part.size()) {
                const char32_t code = johab::NextCodePoint(part, at);
                // Everything that is not a syllable, not just a space, becomes an empty entry one
                // Advance wide, so columns stay aligned between fonts.
                if (code < FirstSyllableCode || code >= FirstSyllableCode + SyllableCount) {
                    line.glyphs.emplace_back();
                } else {
                    line.glyphs.emplace_back(
                        font.syllable(static_cast<int>(code - FirstSyllableCode)));
                }
            }
        }
        // The last part gets one too: two parts in three fonts make 2 * (3 + 1) = 8 lines.
        lines.emplace_back();  // a blank line between the parts
    }
    // With a longest label of 5 characters the glyphs start at 2 + 40 + 8 = 50, the last 8 being
    // one empty character cell.
    const int glyphsLeft = Margin + 8 * static_cast<int>(labelWidth) + 8;
    std::size_t longest = 0;
    for (const Line& line : lines) longest = std::max(longest, line.glyphs.size());

    png::IndexedPicture picture;
    picture.width = (glyphsLeft + static_cast<int>(longest) * Advance + Margin) * scale;
    picture.height = (static_cast<int>(lines.size()) * LineHeight) * scale;
    picture.palette = {{255, 255, 255}, {0, 0, 0}};
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, 0);
    const auto draw = [&](int left, int top, const Bitmap16& glyph, int width) {
        for (int r = 0; r < 16; ++r) {
            for (int c = 0; c < width; ++c) {
                // Column 0 is bit 15, so a label glyph drawn with width 8 uses only the high byte
                // of each row.
                if (((glyph[static_cast<std::size_t>(r)] >> (15 - c)) & 1) == 0) continue;
                for (int dy = 0; dy < scale; ++dy) {
                    const auto row =
                        static_cast<std::size_t>(((top + r) * scale + dy) * picture.width);
                    for (int dx = 0; dx < scale; ++dx)
                        picture.pixels[row + static_cast<std::size_t>((left + c) * scale + dx)] = 1;
                }
            }
        }
    };
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const int top = Margin + static_cast<int>(n) * LineHeight;
        for (std::size_t i = 0; i < lines[n].label.size(); ++i) {
            // The cast keeps bytes from 0x80 up from turning into huge code points through a
            // negative char. A character without a glyph leaves its cell blank.
            const auto glyph = ascii.Glyph(static_cast<unsigned char>(lines[n].label[i]));
            if (glyph) draw(Margin + 8 * static_cast<int>(i), top, glyph->rows, 8);
        }
        for (std::size_t i = 0; i < lines[n].glyphs.size(); ++i) {
            if (lines[n].glyphs[i])
                draw(glyphsLeft + static_cast<int>(i) * Advance, top, *lines[n].glyphs[i], 16);
        }
    }
    return picture;
}
