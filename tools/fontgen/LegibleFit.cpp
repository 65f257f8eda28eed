// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/fontgen/LegibleFit.h"

#include <algorithm>
#include <tuple>

#include "tools/fontgen/ConfusionRepair.h"

namespace {

constexpr int MaxWeight = 1000000;

// Vowels whose syllables share shape sets with syllables of another layout: the compounds
// built on ㅗ or ㅡ, those built on ㅜ, and the plain vertical vowels.
const std::vector<std::vector<int>> LayoutFamilies = {
    {9, 10, 11, 19},               // ㅘ ㅙ ㅚ ㅢ
    {14, 15, 16},                  // ㅝ ㅞ ㅟ
    {0, 1, 2, 3, 4, 5, 6, 7, 20},  // ㅏ ㅐ ㅑ ㅒ ㅓ ㅔ ㅕ ㅖ ㅣ
};

// One fit per family, each without that family's syllables, so that every shared glyph also
// comes in the shape the other layouts alone would give it.
std::vector<ComponentGlyphs> FamilyFits(const SyllableTargets& targets,
                                        const std::vector<int>& weights,
                                        const LegibleWeights& plan) {
    std::vector<ComponentGlyphs> fits;
    for (const std::vector<int>& family : LayoutFamilies) {
        std::vector<int> without = weights;
        for (int s = 0; s < SyllableCount; ++s) {
            const int v = s / (FinalJamoCount + 1) % MedialJamoCount;
            if (std::find(family.begin(), family.end(), v) != family.end())
                without[static_cast<std::size_t>(s)] = 0;
        }
        fits.push_back(FitComponents(targets, without, plan.costs, plan.fixed));
    }
    return fits;
}

}  // namespace

LegibleFit FitForLegibility(const SyllableTargets& targets, const std::vector<bool>& ksX1001,
                            const std::vector<int>& gameSyllables, const LegibleWeights& plan) {
    std::vector<int> weights(SyllableCount, plan.rest);
    std::vector<bool> judged = ksX1001;
    for (int s = 0; s < SyllableCount; ++s) {
        if (ksX1001[static_cast<std::size_t>(s)])
            weights[static_cast<std::size_t>(s)] = plan.ksX1001;
    }
    for (const int s : gameSyllables) {
        weights[static_cast<std::size_t>(s)] = plan.game;
        judged[static_cast<std::size_t>(s)] = true;
    }

    LegibleFit best;
    std::vector<int> bestWeights = weights;
    // Game syllables confused, then KS X 1001 syllables confused, then the pixels the game's
    // texts are off by.
    std::tuple<std::size_t, std::size_t, int> bestRank{SIZE_MAX, SIZE_MAX, 0};
    for (int round = 1; round <= plan.rounds; ++round) {
        const ComponentGlyphs components = FitComponents(targets, weights, plan.costs, plan.fixed);
        const std::vector<SyllableScore> scores = ScoreSyllables(components, targets, judged);
        const LegibilityFigures figures = SumUp(scores, targets, ksX1001, gameSyllables);
        const auto rank = std::make_tuple(figures.gameConfused.size(), figures.confusedKs.size(),
                                          figures.gameWorstPixels);
        best.rounds = round;
        if (rank < bestRank) {
            bestRank = rank;
            best.components = components;
            best.bestRound = round;
            bestWeights = weights;
        }
        if (figures.gameConfused.empty() && figures.confusedKs.empty()) break;
        for (int s = 0; s < SyllableCount; ++s) {
            auto& weight = weights[static_cast<std::size_t>(s)];
            if (scores[static_cast<std::size_t>(s)].confused)
                weight = std::min(MaxWeight, weight * plan.confusedFactor);
        }
    }
    if (plan.repair) {
        RepairLimits limits;
        limits.zones = plan.costs.zones ? ZoneLimits(targets) : limits.zones;
        limits.fixed = plan.fixed;
        limits.alternatives = FamilyFits(targets, bestWeights, plan);
        best.repairs = RepairConfusion(best.components, targets, judged, gameSyllables, limits);
    }
    return best;
}
