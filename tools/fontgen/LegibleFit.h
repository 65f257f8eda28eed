// SPDX-License-Identifier: GPL-2.0-or-later
// The fit the font tool runs: weights by how much a player sees a syllable, then a few rounds
// that weigh the syllables still confused more heavily, keeping the round that reads best.
#pragma once

#include <vector>

#include "tools/fontgen/Legibility.h"

struct LegibleWeights {
    int rest = 1;
    int ksX1001 = 100;
    int game = 5000;
    int confusedFactor = 2;  // each round multiplies a confused syllable's weight by this
    int rounds = 3;
    FitCosts costs;
    FixedGlyphs fixed;   // drawn by hand
    bool repair = true;  // pixel changes against the remaining confusions
};

struct LegibleFit {
    ComponentGlyphs components{};
    int rounds = 0;  // rounds run
    int bestRound = 0;
    int repairs = 0;  // pixels the repair changed
};

LegibleFit FitForLegibility(const SyllableTargets& targets, const std::vector<bool>& ksX1001,
                            const std::vector<int>& gameSyllables, const LegibleWeights& plan = {});
