// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/fontgen/ComponentFit.h"

#include <bit>
#include <cstddef>
#include <random>
#include <utility>

namespace {

struct Problem {
    std::vector<std::array<int, 3>> parts;  // per syllable, NoGlyph where absent
    std::vector<std::vector<int>> users;    // per component, the syllables using it
};

Problem BuildProblem() {
    Problem problem;
    problem.parts.resize(SyllableCount);
    problem.users.resize(HangulComponentCount);
    for (int s = 0; s < SyllableCount; ++s) {
        const SyllableGlyphs g = GlyphsOfSyllableIndex(s);
        problem.parts[static_cast<std::size_t>(s)] = {g.initial, g.medial, g.final};
        for (const int part : {g.initial, g.medial, g.final}) {
            if (part != NoGlyph) problem.users[static_cast<std::size_t>(part)].push_back(s);
        }
    }
    return problem;
}

// One pixel position: target[s] is the wanted bit of syllable s, on[g] the bit of component g.
class PixelFit {
  public:
    PixelFit(const Problem& shared, std::vector<char> wanted)
        : problem(shared), target(std::move(wanted)) {}

    // Wrong pixels first; among equally good fits the one with less ink, which keeps shared
    // strokes in the component they belong to rather than copied into every partner.
    std::pair<long long, long long> Cost(const std::vector<char>& on) const {
        long long wrong = 0;
        for (std::size_t s = 0; s < target.size(); ++s) wrong += Composed(on, s) != target[s];
        long long ink = 0;
        for (const char bit : on) ink += bit;
        return {wrong, ink};
    }

    // Sets each component to its better value given the others until nothing changes; a
    // component that makes no difference is left blank.
    void Descend(std::vector<char>& on) const {
        for (int pass = 0; pass < 100; ++pass) {
            bool changed = false;
            for (std::size_t g = 0; g < on.size(); ++g) {
                long long costOn = 0;
                long long costOff = 0;
                for (const int s : problem.users[g]) {
                    const auto si = static_cast<std::size_t>(s);
                    costOn += target[si] == 0;
                    costOff += ComposedWithout(on, si, static_cast<int>(g)) != target[si];
                }
                const char want = costOn < costOff ? 1 : 0;
                if (want != on[g]) {
                    on[g] = want;
                    changed = true;
                }
            }
            if (!changed) return;
        }
    }

    // Ink where most of a component's syllables have ink.
    std::vector<char> MajorityStart() const {
        std::vector<char> on(HangulComponentCount, 0);
        for (std::size_t g = 0; g < on.size(); ++g) {
            std::size_t ink = 0;
            for (const int s : problem.users[g]) ink += target[static_cast<std::size_t>(s)] != 0;
            on[g] = 2 * ink > problem.users[g].size();
        }
        return on;
    }

    // Ink only where every syllable of the component has ink.
    std::vector<char> UnanimousStart() const {
        std::vector<char> on(HangulComponentCount, 0);
        for (std::size_t g = 0; g < on.size(); ++g) {
            bool all = !problem.users[g].empty();
            for (const int s : problem.users[g]) all = all && target[static_cast<std::size_t>(s)];
            on[g] = all;
        }
        return on;
    }

  private:
    char Composed(const std::vector<char>& on, std::size_t s) const {
        for (const int part : problem.parts[s]) {
            if (part != NoGlyph && on[static_cast<std::size_t>(part)]) return 1;
        }
        return 0;
    }
    char ComposedWithout(const std::vector<char>& on, std::size_t s, int skip) const {
        for (const int part : problem.parts[s]) {
            if (part != NoGlyph && part != skip && on[static_cast<std::size_t>(part)]) return 1;
        }
        return 0;
    }

    const Problem& problem;
    std::vector<char> target;
};

// A component that no syllable uses borrows the same jamo from another set of its kind.
void FillUnused(const Problem& problem, ComponentGlyphs& components) {
    struct Range {
        int first;
        int sets;
        int count;
    };
    for (const Range range : {Range{0, InitialSetCount, InitialJamoCount},
                              Range{FirstMedialGlyph, MedialSetCount, MedialJamoCount},
                              Range{FirstFinalGlyph, FinalSetCount, FinalJamoCount}}) {
        for (int set = 0; set < range.sets; ++set) {
            for (int jamo = 0; jamo < range.count; ++jamo) {
                const int g = range.first + set * range.count + jamo;
                if (!problem.users[static_cast<std::size_t>(g)].empty()) continue;
                for (int other = 0; other < range.sets; ++other) {
                    const int donor = range.first + other * range.count + jamo;
                    if (!problem.users[static_cast<std::size_t>(donor)].empty()) {
                        components[static_cast<std::size_t>(g)] =
                            components[static_cast<std::size_t>(donor)];
                        break;
                    }
                }
            }
        }
    }
}

constexpr int ShakeRounds = 8;

}  // namespace

SyllableGlyphs GlyphsOfSyllableIndex(int syllableIndex) {
    const int t = syllableIndex % (FinalJamoCount + 1);
    const int v = (syllableIndex / (FinalJamoCount + 1)) % MedialJamoCount;
    const int l = syllableIndex / ((FinalJamoCount + 1) * MedialJamoCount);
    return GlyphsOfJamo(l + 1, v + 1, t);
}

Bitmap16 Compose(const ComponentGlyphs& components, const SyllableGlyphs& glyphs) {
    Bitmap16 out{};
    for (const int part : {glyphs.initial, glyphs.medial, glyphs.final}) {
        if (part == NoGlyph) continue;
        for (std::size_t r = 0; r < out.size(); ++r) {
            out[r] =
                static_cast<std::uint16_t>(out[r] | components[static_cast<std::size_t>(part)][r]);
        }
    }
    return out;
}

ComponentGlyphs FitComponents(const std::vector<Bitmap16>& targets) {
    const Problem problem = BuildProblem();
    ComponentGlyphs components{};
    for (std::size_t row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            const auto mask = static_cast<std::uint16_t>(0x8000u >> column);
            std::vector<char> target(SyllableCount);
            for (std::size_t s = 0; s < target.size(); ++s)
                target[s] = (targets[s][row] & mask) != 0;
            const PixelFit fit(problem, std::move(target));

            // Descent from three starts, then from random shakes of the best fit found; the
            // seed is fixed so that every build writes the same fonts.
            std::vector<char> best = fit.MajorityStart();
            fit.Descend(best);
            auto bestCost = fit.Cost(best);
            const auto consider = [&](std::vector<char> start) {
                fit.Descend(start);
                const auto cost = fit.Cost(start);
                if (cost < bestCost) {
                    bestCost = cost;
                    best = std::move(start);
                }
            };
            consider(fit.UnanimousStart());
            consider(std::vector<char>(HangulComponentCount, 0));
            std::mt19937 shake(static_cast<unsigned>(row * 16 + static_cast<std::size_t>(column)));
            for (int round = 0; round < ShakeRounds; ++round) {
                std::vector<char> start = best;
                for (char& bit : start) bit = static_cast<char>(bit ^ (shake() % 8 == 0));
                consider(std::move(start));
            }
            for (std::size_t g = 0; g < best.size(); ++g) {
                if (best[g])
                    components[g][row] = static_cast<std::uint16_t>(components[g][row] | mask);
            }
        }
    }
    FillUnused(problem, components);
    return components;
}

FitFigures MeasureFit(const ComponentGlyphs& components, const std::vector<Bitmap16>& targets) {
    FitFigures figures;
    for (int s = 0; s < SyllableCount; ++s) {
        const Bitmap16 made = Compose(components, GlyphsOfSyllableIndex(s));
        const Bitmap16& want = targets[static_cast<std::size_t>(s)];
        int wrong = 0;
        for (std::size_t r = 0; r < 16; ++r) {
            figures.inkBoth += std::popcount(static_cast<unsigned>(made[r] & want[r]));
            figures.inkEither += std::popcount(static_cast<unsigned>(made[r] | want[r]));
            wrong += std::popcount(static_cast<unsigned>(made[r] ^ want[r]));
        }
        figures.wrongPixels += wrong;
        figures.exactSyllables += wrong == 0;
    }
    return figures;
}
