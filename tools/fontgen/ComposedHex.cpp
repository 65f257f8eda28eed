// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the 11,172 Hangul syllables as the game composes them from a GHan10.Fnt, in Unifont's
// .hex form (U+AC00 on), so that anything that reads a bitmap font (a picture, a text
// recogniser) sees exactly what the game draws and can set it beside the source font. With
// --sheet it draws a text instead, a line per font: the source font's own syllables, then each
// GHan10.Fnt's compositions, to set versions of the glyphs side by side.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/fontgen/ComponentFile.h"
#include "tools/fontgen/SyllableSheet.h"

namespace {

constexpr int SheetScale = 4;

// LABEL=PATH, or PATH labelled with its file name.
std::pair<std::string, std::string> Labelled(const std::string& argument) {
    const std::size_t equals = argument.find('=');
    if (equals != std::string::npos)
        return {argument.substr(0, equals), argument.substr(equals + 1)};
    return {std::filesystem::path(argument).filename().string(), argument};
}

int Sheet(const std::string& out, const std::string& text, const std::string& source,
          const std::vector<std::string>& fonts) {
    const auto [sourceLabel, sourcePath] = Labelled(source);
    const auto sourceFont = OpenSourceFont(sourcePath);
    std::vector<SheetFont> lines;
    lines.push_back({sourceLabel, [&](int s) {
                         const auto glyph =
                             sourceFont->Glyph(FirstSyllableCode + static_cast<char32_t>(s));
                         return glyph ? glyph->rows : Bitmap16{};
                     }});
    std::vector<ComponentGlyphs> sets(fonts.size());
    for (std::size_t n = 0; n < fonts.size(); ++n) {
        const auto [label, path] = Labelled(fonts[n]);
        const std::string error = ReadComponentFile(path, sets[n]);
        if (!error.empty()) throw std::runtime_error(error);
        const ComponentGlyphs& set = sets[n];
        lines.push_back({label, [&set](int s) { return ComposeSyllable(set, s); }});
    }
    const std::string error =
        png::Write(out, DrawSyllableSheet(text, lines, *sourceFont, SheetScale));
    if (!error.empty()) throw std::runtime_error(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() >= 4 && args[0] == "--sheet") {
            return Sheet(args[1], args[2], args[3],
                         std::vector<std::string>(args.begin() + 4, args.end()));
        }
        if (args.size() != 1) {
            std::fprintf(stderr,
                         "usage: kuvo_composedhex GHan10.Fnt > syllables.hex\n"
                         "       kuvo_composedhex --sheet OUT.png TEXT [LABEL=]SOURCE "
                         "[LABEL=]GHan10.Fnt...\n");
            return 2;
        }
        static ComponentGlyphs components{};
        const std::string error = ReadComponentFile(args[0], components);
        if (!error.empty()) throw std::runtime_error(error);
        for (int s = 0; s < SyllableCount; ++s) {
            std::printf("%04X:",
                        static_cast<unsigned>(FirstSyllableCode) + static_cast<unsigned>(s));
            for (const std::uint16_t row : ComposeSyllable(components, s)) std::printf("%04X", row);
            std::printf("\n");
        }
        return std::ferror(stdout) ? 1 : 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kuvo_composedhex: %s\n", error.what());
        return 1;
    }
}
