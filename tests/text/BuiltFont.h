// SPDX-License-Identifier: GPL-2.0-or-later
// The GHan10.Fnt the build made, beside Unifont's own syllables, for the tests that judge it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tools/fontgen/Legibility.h"
#include "tools/fontgen/SourceFont.h"

struct BuiltFont {
    ComponentGlyphs components{};
    SyllableTargets targets;
    std::vector<bool> ks = KsX1001Syllables();
    std::vector<SyllableScore> scores;
};

inline const BuiltFont& Built() {
    static const BuiltFont fixture = [] {
        BuiltFont f;
        std::ifstream in(std::string(KUVO_RUN_DIR) + "/GHan10.Fnt", std::ios::binary);
        for (Bitmap16& glyph : f.components) {
            for (std::uint16_t& row : glyph) {
                unsigned char bytes[2] = {};
                in.read(reinterpret_cast<char*>(bytes), 2);
                row = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
            }
        }
        EXPECT_TRUE(in.good()) << "GHan10.Fnt short";
        const auto unifont = OpenSourceFont("/usr/share/unifont/unifont.hex");
        for (int s = 0; s < SyllableCount; ++s) {
            const auto glyph = unifont->Glyph(FirstSyllableCode + static_cast<char32_t>(s));
            f.targets.glyphs[static_cast<std::size_t>(s)] = glyph->rows;
            f.targets.present[static_cast<std::size_t>(s)] = true;
        }
        std::vector<bool> judged = f.ks;
        for (const int s : GameSyllables()) judged[static_cast<std::size_t>(s)] = true;
        f.scores = ScoreSyllables(f.components, f.targets, judged);
        return f;
    }();
    return fixture;
}
