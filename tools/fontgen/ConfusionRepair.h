// SPDX-License-Identifier: GPL-2.0-or-later
// After the fit: single-pixel changes to the component glyphs that leave fewer syllables
// confused, and pixels moved from a vowel glyph into the initials it meets where that does. The
// fit's objective counts pixels; a syllable is confused by where its wrong pixels lie (nearer
// another syllable than its own), which only a look at the neighbours can tell.
#pragma once

#include <vector>

#include "tools/fontgen/ComponentFit.h"

struct RepairLimits {
    std::array<Bitmap16, HangulComponentCount> zones{};  // pixels a component may not ink
    FixedGlyphs fixed;                                   // glyphs left as drawn
    std::vector<ComponentGlyphs> alternatives;           // other fits to take glyphs from
};

// judged: the syllables whose confusion counts; game: syllables that may never become confused
// nor drift further from the source. Returns the number of pixel changes made.
int RepairConfusion(ComponentGlyphs& components, const SyllableTargets& targets,
                    const std::vector<bool>& judged, const std::vector<int>& game,
                    const RepairLimits& limits);
