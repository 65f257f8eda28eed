// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/fontgen/Legibility.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>

#include "tools/fontgen/PackedGlyph.h"

namespace {

using Packed = PackedGlyph;

// Takes a share from 0 to 1: 0.875 becomes "87.50 %".
std::string Percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f %%", 100.0 * share);
    return text;
}

}  // namespace

// The source glyphs are packed once up front, then each present syllable is composed, counted
// against its own source glyph and, if marked, compared with the other packed ones. That last scan
// can run through all the source syllables for each one marked, so the cost grows with the number
// of marks. The result is indexed by syllable number.
std::vector<SyllableScore> ScoreSyllables(const ComponentGlyphs& components,
                                          const SyllableTargets& targets,
                                          const std::vector<bool>& checkConfusion) {
    std::vector<Packed> sources;
    // Parallel to sources: sourceSyllable[i] is the syllable number of sources[i], since absent
    // syllables leave no slot.
    std::vector<int> sourceSyllable;
    for (int s = 0; s < SyllableCount; ++s) {
        if (!targets.present[static_cast<std::size_t>(s)]) continue;
        sources.push_back(Pack(targets.glyphs[static_cast<std::size_t>(s)]));
        sourceSyllable.push_back(s);
    }
    std::vector<SyllableScore> scores(SyllableCount);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const int s = sourceSyllable[i];
        SyllableScore& score = scores[static_cast<std::size_t>(s)];
        const Bitmap16 made = ComposeSyllable(components, s);
        const Bitmap16& want = targets.glyphs[static_cast<std::size_t>(s)];
        for (std::size_t r = 0; r < 16; ++r) {
            // For a row made as 0xF000 and wanted as 0x7800, 3 pixels are in both, 5 in either and
            // 2 wrong. The wrong count must be complete over all 16 rows before the confusion test
            // uses it.
            score.inkBoth += std::popcount(static_cast<unsigned>(made[r] & want[r]));
            score.inkEither += std::popcount(static_cast<unsigned>(made[r] | want[r]));
            score.wrongPixels += std::popcount(static_cast<unsigned>(made[r] ^ want[r]));
        }
        if (!checkConfusion[static_cast<std::size_t>(s)]) continue;
        const Packed packed = Pack(made);
        for (std::size_t j = 0; j < sources.size(); ++j) {
            // wrongPixels is the distance to the syllable's own glyph, so a tie with another
            // already counts as confused. Even an exact composition is confused if another source
            // glyph is identical. The scan stops at the first match in syllable order, so nearest
            // need not be the closest one.
            if (j != i && Distance(packed, sources[j]) <= score.wrongPixels) {
                score.confused = true;
                score.nearest = sourceSyllable[j];
                break;
            }
        }
    }
    return scores;
}

// A syllable can be counted as confused here only if it was marked when the scores were made, so
// the checkConfusion given to ScoreSyllables has to cover both ksX1001 and gameSyllables.
LegibilityFigures SumUp(const std::vector<SyllableScore>& scores, const SyllableTargets& targets,
                        const std::vector<bool>& ksX1001, const std::vector<int>& gameSyllables) {
    LegibilityFigures figures;
    long long bothAll = 0, eitherAll = 0, bothKs = 0, eitherKs = 0;
    int under80 = 0;
    // Starts at full agreement, and the comparison below is strict: worstSyllable stays -1 when no
    // syllable falls short, and the lowest number wins a tie.
    figures.minimumAgreement = 1.0;
    for (int s = 0; s < SyllableCount; ++s) {
        const auto si = static_cast<std::size_t>(s);
        if (!targets.present[si]) continue;
        const SyllableScore& score = scores[si];
        ++figures.syllables;
        // Summing pixels before dividing weights syllables by their ink: 90 of 100 and 10 of 20
        // pool to 83.33 %, where the mean of the two shares would be 70 %.
        bothAll += score.inkBoth;
        eitherAll += score.inkEither;
        if (ksX1001[si]) {
            bothKs += score.inkBoth;
            eitherKs += score.inkEither;
            if (score.confused) figures.confusedKs.push_back(s);
        }
        under80 += score.InkAgreement() < 0.8;
        if (score.InkAgreement() < figures.minimumAgreement) {
            figures.minimumAgreement = score.InkAgreement();
            figures.worstSyllable = s;
        }
    }
    const auto share = [](long long a, long long b) {
        return b == 0 ? 1.0 : double(a) / double(b);
    };
    figures.inkAgreementAll = share(bothAll, eitherAll);
    figures.inkAgreementKs = share(bothKs, eitherKs);
    figures.shareUnder80 = share(under80, figures.syllables);
    // Each entry is counted, so a syllable listed twice would count twice.
    for (const int s : gameSyllables) {
        const SyllableScore& score = scores[static_cast<std::size_t>(s)];
        ++figures.gameSyllables;
        figures.gameExact += score.wrongPixels == 0;
        figures.gameWorstPixels = std::max(figures.gameWorstPixels, score.wrongPixels);
        if (score.confused) figures.gameConfused.push_back(s);
    }
    return figures;
}

std::string DescribeFigures(const LegibilityFigures& figures, const std::string& sourceName) {
    const auto names = [](const std::vector<int>& syllables) {
        std::string text;
        // Each name brings its own leading space, so an empty list adds nothing after the count.
        for (const int s : syllables) text += " " + SyllableUtf8(s);
        return text;
    };
    std::string text = "fontgen: " + std::to_string(figures.syllables) +
                       " syllables composed against " + sourceName + "\n";
    text +=
        "  ink agreement (inked in both / inked in either): " + Percent(figures.inkAgreementAll) +
        " over all, " + Percent(figures.inkAgreementKs) + " over KS X 1001\n";
    // worstSyllable is -1 when no syllable fell short of full agreement, and then no name is
    // printed.
    text += "  per syllable: minimum " + Percent(figures.minimumAgreement) +
            (figures.worstSyllable >= 0 ? " (" + SyllableUtf8(figures.worstSyllable) + ")" : "") +
            ", " + Percent(figures.shareUnder80) + " under 80 %\n";
    text += "  game texts: " + std::to_string(figures.gameExact) + " of " +
            std::to_string(figures.gameSyllables) + " syllables exact, at most " +
            std::to_string(figures.gameWorstPixels) + " pixels off, " +
            std::to_string(figures.gameConfused.size()) + " confused" +
            names(figures.gameConfused) + "\n";
    text += "  confused KS X 1001 syllables: " + std::to_string(figures.confusedKs.size()) +
            names(figures.confusedKs) + "\n";
    return text;
}

std::string SummariseFigures(const LegibilityFigures& figures, const std::string& sourceName) {
    return "fontgen: " + std::to_string(figures.syllables) + " syllables against " + sourceName +
           ": ink agreement " + Percent(figures.inkAgreementAll) + " (KS X 1001 " +
           Percent(figures.inkAgreementKs) + "), minimum " + Percent(figures.minimumAgreement) +
           ", " + Percent(figures.shareUnder80) + " under 80 %; game texts " +
           std::to_string(figures.gameExact) + " of " + std::to_string(figures.gameSyllables) +
           " exact, " + std::to_string(figures.gameConfused.size()) + " confused; " +
           std::to_string(figures.confusedKs.size()) + " KS X 1001 syllables confused\n";
}

std::vector<int> LeastLegible(const std::vector<SyllableScore>& scores,
                              const SyllableTargets& targets, const std::vector<bool>& among,
                              std::size_t count) {
    std::vector<int> order;
    for (int s = 0; s < SyllableCount; ++s) {
        if (targets.present[static_cast<std::size_t>(s)] && among[static_cast<std::size_t>(s)])
            order.push_back(s);
    }
    // The syllable number as last key leaves no ties, so equal scores come out in a fixed order
    // although partial_sort is not stable.
    const auto worse = [&](int a, int b) {
        const SyllableScore& x = scores[static_cast<std::size_t>(a)];
        const SyllableScore& y = scores[static_cast<std::size_t>(b)];
        if (x.confused != y.confused) return x.confused;
        if (x.InkAgreement() != y.InkAgreement()) return x.InkAgreement() < y.InkAgreement();
        return a < b;
    };
    // partial_sort needs its middle within the range, so count is capped at the number of
    // candidates.
    const std::size_t n = std::min(count, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n), order.end(),
                      worse);
    order.resize(n);
    return order;
}
