// SPDX-License-Identifier: GPL-2.0-or-later
// Fits the Hangul component glyphs to precomposed syllables: the composition ORs an initial, a
// medial and an optional final glyph, so each pixel position is a separate binary problem over
// the 344 components, solved by coordinate descent from several starts.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "text/JohabComposition.h"
#include "tools/fontgen/UnifontHex.h"

constexpr int SyllableCount = InitialJamoCount * MedialJamoCount * (FinalJamoCount + 1);  // 11172

using ComponentGlyphs = std::array<Bitmap16, HangulComponentCount>;

// Components of syllable index (L * 21 + V) * 28 + T in Unicode order. The standard jamo orders
// of Unicode and of Johab agree, so jamo numbers are L + 1, V + 1 and T (0 for no final).
SyllableGlyphs GlyphsOfSyllableIndex(int syllableIndex);

Bitmap16 Compose(const ComponentGlyphs& components, const SyllableGlyphs& glyphs);

// targets: SyllableCount bitmaps in Unicode order.
ComponentGlyphs FitComponents(const std::vector<Bitmap16>& targets);

struct FitFigures {
    long long inkBoth = 0;    // pixels that are ink in the target and in the composition
    long long inkEither = 0;  // pixels that are ink in at least one of them
    long long wrongPixels = 0;
    int exactSyllables = 0;
    double InkAgreement() const {
        return inkEither == 0 ? 1.0 : static_cast<double>(inkBoth) / static_cast<double>(inkEither);
    }
};
FitFigures MeasureFit(const ComponentGlyphs& components, const std::vector<Bitmap16>& targets);
