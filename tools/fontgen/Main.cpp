// SPDX-License-Identifier: GPL-2.0-or-later
// Builds the game's two font files from GNU Unifont:
//   Ascii.Fnt   96 glyphs of 8 x 16: a box for control bytes, then characters 32..126;
//   GHan10.Fnt  the 344 Hangul component glyphs of 16 x 16, fitted so that composing them
//               reproduces Unifont's precomposed syllables as closely as possible;
// plus FONTS-LICENSE (Unifont's terms travel with glyphs derived from it) and an overview picture.
//
// Usage: kuvo_fontgen UNIFONT_HEX UNIFONT_COPYRIGHT OUTPUT_DIR PICTURE_PNG

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/fontgen/ComponentFit.h"
#include "tools/fontgen/FontPicture.h"
#include "tools/fontgen/JohabText.h"
#include "tools/fontgen/PngWriter.h"
#include "tools/fontgen/UnifontHex.h"

namespace {

constexpr char32_t FirstSyllable = 0xAC00;

AsciiFont BuildAscii(const UnifontHex& unifont) {
    AsciiFont font{};
    // Slot 0 stands for every control byte: an open box, so stray control codes are visible.
    font[0][2] = 0x7E;
    for (std::size_t r = 3; r <= 12; ++r) font[0][r] = 0x42;
    font[0][13] = 0x7E;
    for (std::uint32_t code = 32; code <= 126; ++code) {
        const auto& glyph = unifont.Glyph(code);
        if (!glyph || glyph->width != 8)
            throw std::runtime_error("Unifont lacks an 8x16 ASCII glyph");
        for (std::size_t r = 0; r < 16; ++r) {
            font[code - 31][r] = static_cast<std::uint8_t>(glyph->rows[r] >> 8);
        }
    }
    return font;
}

std::vector<Bitmap16> SyllableTargets(const UnifontHex& unifont) {
    std::vector<Bitmap16> targets;
    for (int s = 0; s < SyllableCount; ++s) {
        const auto& glyph = unifont.Glyph(static_cast<std::uint32_t>(FirstSyllable) +
                                          static_cast<std::uint32_t>(s));
        if (!glyph || glyph->width != 16)
            throw std::runtime_error("Unifont lacks a 16x16 Hangul syllable");
        targets.push_back(glyph->rows);
    }
    return targets;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteFontFiles(const std::filesystem::path& dir, const AsciiFont& ascii,
                    const ComponentGlyphs& components) {
    std::vector<std::uint8_t> asciiBytes;
    for (const auto& glyph : ascii) asciiBytes.insert(asciiBytes.end(), glyph.begin(), glyph.end());
    WriteBytes(dir / "Ascii.Fnt", asciiBytes);

    std::vector<std::uint8_t> hangulBytes;
    for (const Bitmap16& glyph : components) {
        for (const std::uint16_t row : glyph) {
            hangulBytes.push_back(static_cast<std::uint8_t>(row >> 8));    // columns 0..7
            hangulBytes.push_back(static_cast<std::uint8_t>(row & 0xFF));  // columns 8..15
        }
    }
    WriteBytes(dir / "GHan10.Fnt", hangulBytes);
}

void WriteLicence(const std::filesystem::path& dir, const std::string& copyrightPath) {
    std::ifstream in(copyrightPath, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + copyrightPath);
    std::ostringstream text;
    text << "Ascii.Fnt and GHan10.Fnt are derived from the glyphs of GNU Unifont: the ASCII\n"
            "glyphs are copied, the Hangul component glyphs are fitted to Unifont's precomposed\n"
            "syllables. Unifont's copyright and licence terms follow and apply to these files.\n\n"
         << in.rdbuf();
    const std::string body = text.str();
    WriteBytes(dir / "FONTS-LICENSE", std::vector<std::uint8_t>(body.begin(), body.end()));
}

std::vector<SampleLine> Samples(const UnifontHex& unifont) {
    // The command menu, the about box, the status labels and a pangram.
    const char* const lines[] = {
        " 이 게임은 뭘까 ",  " 능력치를  보자 ",  " 옵션을  바꾸자 ",
        " 시점을  바꾼다 ",  " 게임을  끝낸다 ",  "< 베사 모드 쿼터뷰 롤플레잉 스크롤 >",
        "이    름 : ",       "체    력 :   100%", "마    력 :    50%",
        "레    벨 :     10", "경 험 치 :   5000", "다람쥐 헌 쳇바퀴에 타고파",
    };
    std::vector<SampleLine> samples;
    for (const char* line : lines) {
        SampleLine sample;
        sample.johab = Utf8ToJohab(line);
        // The reference shows Unifont's glyph for each character, one per code point.
        const std::string utf8 = line;
        for (std::size_t at = 0; at < utf8.size();) {
            const auto lead = static_cast<unsigned char>(utf8[at]);
            char32_t code = lead;
            if (lead >= 0xE0) {
                code = ((lead & 0x0Fu) << 12) |
                       ((static_cast<unsigned char>(utf8[at + 1]) & 0x3Fu) << 6) |
                       (static_cast<unsigned char>(utf8[at + 2]) & 0x3Fu);
                at += 3;
            } else {
                at += 1;
            }
            const auto& glyph = unifont.Glyph(static_cast<std::uint32_t>(code));
            sample.reference.push_back(glyph ? *glyph : UnifontGlyph{});
        }
        samples.push_back(std::move(sample));
    }
    return samples;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s UNIFONT_HEX UNIFONT_COPYRIGHT OUTPUT_DIR PICTURE_PNG\n",
                     argv[0]);
        return 2;
    }
    try {
        const UnifontHex unifont(argv[1]);
        const std::filesystem::path outDir = argv[3];
        const std::filesystem::path picture = argv[4];
        std::filesystem::create_directories(outDir);
        if (picture.has_parent_path()) std::filesystem::create_directories(picture.parent_path());

        const AsciiFont ascii = BuildAscii(unifont);
        const std::vector<Bitmap16> targets = SyllableTargets(unifont);
        const ComponentGlyphs components = FitComponents(targets);
        const FitFigures fit = MeasureFit(components, targets);

        WriteFontFiles(outDir, ascii, components);
        WriteLicence(outDir, argv[2]);
        WritePng(picture.string(), DrawFontPicture(components, ascii, Samples(unifont)));

        const double allPixels = 256.0 * SyllableCount;
        std::printf(
            "fontgen: %d syllables composed against Unifont: ink agreement %.2f %% (pixels inked "
            "in both / inked in either: %lld / %lld); %lld wrong pixels (%.2f %% of all agree); "
            "%d syllables pixel-exact (%.1f %%)\n",
            SyllableCount, 100.0 * fit.InkAgreement(), fit.inkBoth, fit.inkEither, fit.wrongPixels,
            100.0 * (1.0 - static_cast<double>(fit.wrongPixels) / allPixels), fit.exactSyllables,
            100.0 * fit.exactSyllables / SyllableCount);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "fontgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
