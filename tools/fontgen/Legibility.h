// SPDX-License-Identifier: GPL-2.0-or-later
// How well the composed syllables read against the source font's own. A syllable is confused
// when its composition is as near (in differing pixels) or nearer to another of the source's
// syllables than to its own: a reader could take it for that one.
#pragma once

#include <string>
#include <vector>

#include "tools/fontgen/ComponentFit.h"

struct SyllableScore {
    int wrongPixels = 0;
    int inkBoth = 0;    // pixels that are ink in the source and in the composition
    int inkEither = 0;  // pixels that are ink in at least one of them
    bool confused = false;
    int nearest = -1;  // when confused, the syllable it is as near or nearer to
    double InkAgreement() const {
        return inkEither == 0 ? 1.0 : static_cast<double>(inkBoth) / inkEither;
    }
};

// Scores of every syllable the source has (absent ones stay default). Confusion is judged for
// the syllables marked in checkConfusion, against all the source's syllables.
std::vector<SyllableScore> ScoreSyllables(const ComponentGlyphs& components,
                                          const SyllableTargets& targets,
                                          const std::vector<bool>& checkConfusion);

struct LegibilityFigures {
    double inkAgreementAll = 0;   // pooled over every syllable of the source
    double inkAgreementKs = 0;    // pooled over the source's KS X 1001 syllables
    double minimumAgreement = 0;  // the worst single syllable
    int worstSyllable = -1;
    double shareUnder80 = 0;      // syllables under 80 % agreement, as a share of all
    int syllables = 0;            // the source's syllables
    std::vector<int> confusedKs;  // KS X 1001 syllables confused
    int gameSyllables = 0;        // distinct syllables of the game's texts
    int gameExact = 0;
    std::vector<int> gameConfused;
    int gameWorstPixels = 0;  // the most pixels any game syllable is off
};

LegibilityFigures SumUp(const std::vector<SyllableScore>& scores, const SyllableTargets& targets,
                        const std::vector<bool>& ksX1001, const std::vector<int>& gameSyllables);

// The figures in full, several lines with every confused syllable named.
std::string DescribeFigures(const LegibilityFigures& figures, const std::string& sourceName);
// The same figures on one line, the confused syllables counted, for a build's log.
std::string SummariseFigures(const LegibilityFigures& figures, const std::string& sourceName);

// The syllables of the set that read worst, confused ones first, then by ink agreement.
std::vector<int> LeastLegible(const std::vector<SyllableScore>& scores,
                              const SyllableTargets& targets, const std::vector<bool>& among,
                              std::size_t count);
