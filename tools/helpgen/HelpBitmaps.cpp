// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/helpgen/HelpBitmaps.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "platform/DataFiles.h"
#include "platform/HeadlessHost.h"
#include "platform/HelpText.h"
#include "text/Fonts.h"
#include "text/JohabComposition.h"
#include "text/JohabLiteral.h"
#include "text/TextDrawing.h"

namespace helpgen {
namespace {

// Composes the line character by character as DrawText does, and keeps the ink.
LineBitmap Compose(std::string_view utf8) {
    // Converted first, because the line's width and the size of `rows` both follow from the number
    // of Johab bytes.
    std::string johabText;
    johab::Convert(utf8, [&](char byte) { johabText.push_back(byte); });
    LineBitmap line;
    line.utf8 = std::string(utf8);
    // Two syllables and a space are 2 + 2 + 1 = 5 bytes, so 40 pixels across and 5 * 16 = 80 bytes
    // of rows.
    line.width = static_cast<int>(johabText.size()) * 8;
    const std::size_t pitch = johabText.size();
    line.rows.assign(pitch * 16, 0);
    // Both drawing calls leave their glyph in the shared GlyphBuffer, so it must be copied out
    // before the next character overwrites it.
    ForEachCharacter(johabText,
                     [&](std::size_t p, std::uint8_t first, std::uint8_t second, bool twoByte) {
                         if (twoByte) {
                             ComposeHangul(first, second);
                         } else {
                             PlaceSingleByte(first);
                         }
                         const std::size_t cells = twoByte ? 2 : 1;
                         // GlyphBuffer has two bytes a row, of which a single-byte character uses
                         // the left one. `p` counts from 1, hence p - 1.
                         for (std::size_t r = 0; r < 16; ++r)
                             for (std::size_t c = 0; c < cells; ++c)
                                 line.rows[r * pitch + (p - 1) + c] = GlyphBuffer[2 * r + c];
                     });
    return line;
}

}  // namespace

HelpBitmaps DrawHelpTexts(const std::string& fontDir) {
    // The font reader runs as part of the program, on a machine: its errors end the program.
    platform::HeadlessHost host;
    // The host, data folder and heap budget must be in place before LoadFonts, and the fonts
    // loaded before AsciiGlyphs is read or Compose is called.
    platform::SetDataFolders({fontDir});
    platform::SetHeapBudget(platform::ConventionalHeapBytes);
    try {
        LoadFonts();
    } catch (const platform::ProgramExit& exit) {
        // The host is still alive here, so what the font reader printed can go into the message.
        throw std::runtime_error("the fonts in " + fontDir + " could not be read (" +
                                 host.StandardOutput() + ", exit code " +
                                 std::to_string(exit.code) + ")");
    }
    HelpBitmaps bitmaps;
    for (std::size_t c = 0; c < bitmaps.ascii.size(); ++c) {
        // Entry 0 is the space, character 32. A character without a glyph keeps its zeroed rows
        // and so is blank.
        const AsciiGlyph* glyph =
            AsciiGlyphs[AsciiGlyphNumber(static_cast<std::uint8_t>(32 + c))].get();
        if (glyph != nullptr) std::copy(glyph->begin(), glyph->end(), bitmaps.ascii[c].begin());
    }
    // Sections are flattened into one list, so a reader must walk the gloss in the same order to
    // match lines to bitmaps.
    for (const auto& section : platform::help::Gloss())
        for (const auto& line : section.lines) bitmaps.korean.push_back(Compose(line.korean));
    return bitmaps;
}

}  // namespace helpgen
