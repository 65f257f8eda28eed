// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/fontgen/SourceFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "common/InputFile.h"

namespace {

class HexFont final : public SourceFont {
  public:
    HexFont(const std::string& name, const std::string& text) : SourceFont(name), hex(name, text) {}
    std::optional<UnifontGlyph> Glyph(char32_t codePoint) const override {
        return hex.Glyph(static_cast<std::uint32_t>(codePoint));
    }

  private:
    UnifontHex hex;
};

// Code point -> the font's own code, for the character sets Korean bitmap fonts use.
class CodeMap {
  public:
    // Compares in upper case and only the start of the name, so "ksc5601.1987-0" matches too. For
    // ISO10646 no converter is opened, and Code then passes code points through.
    explicit CodeMap(const std::string& registry) {
        std::string upper = registry;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper.starts_with("ISO10646")) return;
        // KS C 5601 fonts index by the two 7-bit bytes (0x2121..0x7E7E): EUC-KR less 0x8080.
        if (upper.starts_with("KSC5601.1987") || upper.starts_with("KSX1001")) {
            Open("EUC-KR");
            // For example, U+AC00 is 0xB0A1 in EUC-KR, and the font holds it at 0x3021.
            offset = 0x8080;
        } else if (upper.starts_with("KSC5601.1992") || upper.starts_with("JOHAB")) {
            // These fonts are indexed by the two-byte Johab code itself, so offset stays 0.
            Open("JOHAB");
        } else {
            throw std::runtime_error("character set " + registry +
                                     " is not one of ISO10646, KSC5601.1987 or KSC5601.1992 "
                                     "(Johab)");
        }
    }
    ~CodeMap() {
        if (converter != Closed()) iconv_close(converter);
    }
    // A copy would close the same converter a second time.
    CodeMap(const CodeMap&) = delete;
    CodeMap& operator=(const CodeMap&) = delete;

    // The font code, or nothing when the set has no such character.
    std::optional<unsigned long> Code(char32_t codePoint) const {
        if (converter == Closed()) return codePoint;
        if (codePoint < 0x80) return std::nullopt;  // double-byte sets hold no ASCII here
        // UCS-4BE wants the most significant byte first: U+AC00 goes in as 00 00 AC 00.
        char in[4] = {static_cast<char>(codePoint >> 24), static_cast<char>(codePoint >> 16),
                      static_cast<char>(codePoint >> 8), static_cast<char>(codePoint)};
        char out[8] = {};
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = sizeof in;
        std::size_t outLeft = sizeof out;
        // Puts the converter back to its initial state, so that an earlier failed lookup cannot
        // affect this one.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
            outPtr - out != 2) {
            return std::nullopt;
        }
        const unsigned long code =
            static_cast<unsigned char>(out[0]) << 8 | static_cast<unsigned char>(out[1]);
        return code - offset;
    }

  private:
    static iconv_t Closed() { return reinterpret_cast<iconv_t>(-1); }
    void Open(const char* set) {
        converter = iconv_open(set, "UCS-4BE");
        if (converter == Closed()) throw std::runtime_error(std::string("iconv lacks ") + set);
    }

    iconv_t converter = Closed();
    unsigned long offset = 0;
};

// Owns the library and the face opened from it, and releases the face first. Prepare must have run
// before Glyph, which relies on the chosen strike, the code map and the baseline.
class FreeTypeFont final : public SourceFont {
  public:
    // FreeType reads the face from `bytes`, which the font keeps for as long as it lives.
    FreeTypeFont(const std::string& file, std::string bytes)
        : SourceFont(file), data(std::move(bytes)) {
        if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType does not start");
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()),
                               static_cast<FT_Long>(data.size()), 0, &face) != 0) {
            FT_Done_FreeType(library);
            throw std::runtime_error("cannot read " + file + " as a font");
        }
        // A constructor that throws gets no destructor call, so the face and the library have to
        // be released here.
        try {
            Prepare();
        } catch (...) {
            FT_Done_Face(face);
            FT_Done_FreeType(library);
            throw;
        }
    }
    ~FreeTypeFont() override {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;

    // Returns nothing when the font has no such character, but throws when it has one that cannot
    // be used. Each load overwrites the face's single glyph slot, so the pixels are copied into a
    // glyph of their own.
    std::optional<UnifontGlyph> Glyph(char32_t codePoint) const override {
        const auto code = codes->Code(codePoint);
        if (!code) return std::nullopt;
        const FT_UInt index = FT_Get_Char_Index(face, *code);
        // Index 0 is FreeType's missing glyph; without this test an absent character would come
        // back as the font's placeholder.
        if (index == 0) return std::nullopt;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            return std::nullopt;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.rows > 0) {
            throw std::runtime_error(Path() + ": the glyph of U+" + Hex(codePoint) +
                                     " is not a one-bit bitmap");
        }
        // A BDF glyph without its BITMAP lines has a size and no pixels.
        if (bitmap.buffer == nullptr && bitmap.rows > 0 && bitmap.width > 0) {
            throw std::runtime_error(Path() + ": the glyph of U+" + Hex(codePoint) +
                                     " has no bitmap");
        }
        UnifontGlyph glyph;
        // The advance is in 64ths of a pixel: 1024 >> 6 is 16 and gives a wide cell, while 8
        // pixels or fewer give a narrow one.
        glyph.width = (slot->advance.x >> 6) > 8 ? 16 : 8;
        // bitmap_top counts upwards from the baseline and rows count downwards: with baseline 14
        // and bitmap_top 13 the bitmap starts in row 1.
        const int top = baseline - slot->bitmap_top;
        for (unsigned r = 0; r < bitmap.rows; ++r) {
            for (unsigned c = 0; c < bitmap.width; ++c) {
                // Rows lie `pitch` bytes apart, which can include padding. The leftmost pixel is
                // the highest bit, so column 10 is bit 5 of byte 1.
                const unsigned char byte =
                    bitmap.buffer[r * static_cast<unsigned>(bitmap.pitch) + c / 8];
                // Blank pixels are skipped before the range test, so an empty margin may reach
                // outside the cell.
                if ((byte >> (7 - c % 8) & 1) == 0) continue;
                const int y = top + static_cast<int>(r);
                const int x = slot->bitmap_left + static_cast<int>(c);
                if (y < 0 || y >= 16 || x < 0 || x >= glyph.width) {
                    throw std::runtime_error(Path() + ": the glyph of U+" + Hex(codePoint) +
                                             " does not fit a 16 x 16 cell");
                }
                glyph.rows[static_cast<std::size_t>(y)] |= static_cast<std::uint16_t>(0x8000u >> x);
            }
        }
        return glyph;
    }

  private:
    static std::string Hex(char32_t c) {
        char text[12];
        std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(c));
        return text;
    }

    // The order matters: the strike must be selected before its metrics are read, and the code map
    // must exist before the syllables are measured.
    void Prepare() {
        // The strike of 16 pixels, centred in the 16 rows by its ascent and descent, or by the
        // reach of its glyphs where some rise above the ascent or drop below the descent.
        int strike = -1;
        for (int i = 0; i < face->num_fixed_sizes; ++i) {
            const FT_Bitmap_Size& size = face->available_sizes[i];
            // y_ppem is in 64ths of a pixel, height in whole ones. Where several strikes match,
            // the last is used.
            if (size.height == 16 || (size.y_ppem >> 6) == 16) strike = i;
        }
        if (strike < 0) throw std::runtime_error(Path() + " has no 16-pixel bitmap strike");
        if (FT_Select_Size(face, strike) != 0)
            throw std::runtime_error(Path() + ": cannot select the 16-pixel strike");
        // FreeType selects a charmap by itself only if there is a Unicode one. With none selected,
        // FT_Get_Char_Index would return 0 for every code.
        if (face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
        const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
        // The descender is negative below the baseline, so -128 gives a descent of 2.
        const int descent = static_cast<int>(-face->size->metrics.descender >> 6);
        // Half of the spare rows go on top: ascent 12 and descent 2 leave 2 rows, which puts the
        // baseline at 13.
        baseline = ascent + std::max(0, 16 - ascent - descent) / 2;

        const char* encoding = nullptr;
        const char* registry = nullptr;
        // Remains in force for a font that does not name its character set.
        std::string set = "ISO10646";
        // X fonts name the set by registry and encoding, e.g. "KSC5601.1987" and "0".
        if (FT_Get_BDF_Charset_ID(face, &encoding, &registry) == 0 && registry != nullptr)
            set = std::string(registry) + "-" + (encoding != nullptr ? encoding : "");
        codes = std::make_unique<CodeMap>(set);
        int highest = ascent;
        int lowest = -descent;
        // The reach of the Hangul syllables decides: the glyphs this tool is for.
        for (char32_t c = 0xAC00; c <= 0xD7A3; ++c) {
            const auto code = codes->Code(c);
            const FT_UInt index = code ? FT_Get_Char_Index(face, *code) : 0;
            if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;
            highest = std::max(highest, face->glyph->bitmap_top);
            // The lower edge relative to the baseline: a bitmap_top of 13 with 16 rows reaches
            // down to -3.
            lowest = std::min(lowest,
                              face->glyph->bitmap_top - static_cast<int>(face->glyph->bitmap.rows));
        }
        if (highest - lowest > 16) {
            throw std::runtime_error(Path() + ": its Hangul glyphs span " +
                                     std::to_string(highest - lowest) +
                                     " rows; a 16 x 16 font is needed");
        }
        // Only when a syllable goes beyond the ascent or descent. With a reach from 13 to -2, one
        // row is spare, half of it is cut to 0, and the baseline is 13.
        if (highest > ascent || lowest < -descent)
            baseline = highest + (16 - (highest - lowest)) / 2;
    }

    std::string data;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int baseline = 14;
    std::unique_ptr<CodeMap> codes;
};

}  // namespace

std::unique_ptr<SourceFont> OpenSourceFont(const std::string& path) {
    std::string bytes;
    if (std::string fault = files::ReadInputFile(path, files::MaxFontSourceBytes, bytes);
        !fault.empty())
        throw std::runtime_error(fault);
    return OpenSourceFont(path, std::move(bytes));
}

// The ending is compared with case, so "FONT.HEX" goes to FreeType. That reader takes over the
// bytes, because its face keeps reading from them.
std::unique_ptr<SourceFont> OpenSourceFont(const std::string& name, std::string bytes) {
    if (std::string_view(name).ends_with(".hex")) return std::make_unique<HexFont>(name, bytes);
    return std::make_unique<FreeTypeFont>(name, std::move(bytes));
}
