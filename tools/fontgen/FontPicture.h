// SPDX-License-Identifier: GPL-2.0-or-later
// The overview picture of the generated fonts: every component glyph by set, the game's texts
// composed by the game's own rules beside the source font's glyphs, and the syllables that read
// worst, each beside the source's own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Png.h"
#include "tools/fontgen/ComponentFit.h"

using AsciiFont = std::array<std::array<std::uint8_t, 16>, 96>;

struct SampleLine {
    std::string johab;                    // the text as the game stores it
    std::vector<UnifontGlyph> reference;  // the source font's own glyph per character
};

struct WorstSyllable {
    int syllable = 0;
    int agreementPercent = 0;
    bool confused = false;
};

png::IndexedPicture DrawFontPicture(const ComponentGlyphs& components, const AsciiFont& ascii,
                                    const std::vector<SampleLine>& samples,
                                    const SyllableTargets& targets,
                                    const std::vector<WorstSyllable>& worst,
                                    const std::string& sourceName);
