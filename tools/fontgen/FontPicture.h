// SPDX-License-Identifier: GPL-2.0-or-later
// The overview picture of the generated fonts: every component glyph by set, and sample lines
// composed by the game's own rules beside Unifont's precomposed syllables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/fontgen/ComponentFit.h"
#include "tools/fontgen/PngWriter.h"

using AsciiFont = std::array<std::array<std::uint8_t, 16>, 96>;

struct SampleLine {
    std::string johab;                    // the text as the game stores it
    std::vector<UnifontGlyph> reference;  // Unifont's own glyph per character
};

PaletteImage DrawFontPicture(const ComponentGlyphs& components, const AsciiFont& ascii,
                             const std::vector<SampleLine>& samples);
