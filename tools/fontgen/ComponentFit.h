// SPDX-License-Identifier: GPL-2.0-or-later
// Fits the Hangul component glyphs to a font's precomposed syllables. The composition ORs an
// initial, a medial and an optional final glyph, so each pixel position is a separate binary
// problem over the 344 components, solved by coordinate descent from several starts.
//
// What is fitted is legibility rather than ink: each syllable carries a weight (how often a
// player sees it), a pixel the source inks and the composition leaves blank costs more than a
// stray one, and a component may only hold ink in its own zone (see ZoneLimits).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "text/JohabComposition.h"
#include "tools/fontgen/Syllables.h"
#include "tools/fontgen/UnifontHex.h"

using ComponentGlyphs = std::array<Bitmap16, HangulComponentCount>;

// Components of syllable index (L * 21 + V) * 28 + T in Unicode order. The standard jamo orders
// of Unicode and of Johab agree, so jamo numbers are L + 1, V + 1 and T (0 for no final).
SyllableGlyphs GlyphsOfSyllableIndex(int syllableIndex);

Bitmap16 Compose(const ComponentGlyphs& components, const SyllableGlyphs& glyphs);
inline Bitmap16 ComposeSyllable(const ComponentGlyphs& components, int syllable) {
    return Compose(components, GlyphsOfSyllableIndex(syllable));
}

// The source's syllables: a bitmap for each of the SyllableCount in Unicode order, and whether
// the source has it at all (a missing one is left out of the fit and of every figure).
struct SyllableTargets {
    std::vector<Bitmap16> glyphs = std::vector<Bitmap16>(SyllableCount);
    std::vector<bool> present = std::vector<bool>(SyllableCount, false);
};

struct FitCosts {
    std::int64_t missingInk = 2;  // per weight unit: source ink the composition leaves out
    std::int64_t extraInk = 1;    // per weight unit: composed ink the source does not have
    bool zones = true;            // keep vowel strokes out of initials and finals
};

// Glyphs drawn by hand: the fit takes them as they are and fits the others around them.
using FixedGlyphs = std::array<std::optional<Bitmap16>, HangulComponentCount>;

// weights: one per syllable, 0 for syllables the fit ignores (missing ones always are).
ComponentGlyphs FitComponents(const SyllableTargets& targets, const std::vector<int>& weights,
                              const FitCosts& costs = {}, const FixedGlyphs& fixed = {});

// Pixels each component may not ink. A pixel of a syllable is the vowel's when nearly all the
// syllables that differ from it only in the consonant (initial for an initial's glyph, final
// for a final's) ink it too; an initial or final glyph whose syllables mostly see vowel ink at
// a pixel leaves it to the vowel. A copy of a vowel stroke in a consonant's glyph would
// otherwise double the stroke wherever that glyph meets another vowel of its set.
std::array<Bitmap16, HangulComponentCount> ZoneLimits(const SyllableTargets& targets);
