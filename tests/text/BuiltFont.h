// SPDX-License-Identifier: GPL-2.0-or-later
// The GHan10.Fnt the build made, beside Unifont's own syllables, for the tests that judge it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/fontgen/ComponentFile.h"
#include "tools/fontgen/Legibility.h"
#include "tools/fontgen/SourceFont.h"

struct BuiltFont {
    ComponentGlyphs components{};
    SyllableTargets targets;
    std::vector<bool> ks = KsX1001Syllables();
    std::vector<SyllableScore> scores;
};

// The static local is built on the first call and shared by const reference afterwards, so the
// font is read and scored once per process. A failed expectation inside shows up in whichever test
// asks first.
inline const BuiltFont& Built() {
    static const BuiltFont fixture = [] {
        BuiltFont f;
        const std::string error =
            ReadComponentFile(std::string(KUVO_RUN_DIR) + "/GHan10.Fnt", f.components);
        EXPECT_EQ(error, "");
        const auto unifont = OpenSourceFont("/usr/share/unifont/unifont.hex");
        for (int s = 0; s < SyllableCount; ++s) {
            const auto glyph = unifont->Glyph(FirstSyllableCode + static_cast<char32_t>(s));
            f.targets.glyphs[static_cast<std::size_t>(s)] = glyph->rows;
            f.targets.present[static_cast<std::size_t>(s)] = true;
        }
        // A copy, so that ks keeps the KS X 1001 set alone while the scoring also covers the
        // syllables the game uses. A syllable in both sets is simply marked twice.
        std::vector<bool> judged = f.ks;
        for (const int s : GameSyllables()) judged[static_cast<std::size_t>(s)] = true;
        f.scores = ScoreSyllables(f.components, f.targets, judged);
        return f;
    }();
    return fixture;
}
